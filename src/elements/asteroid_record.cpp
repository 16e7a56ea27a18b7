/*
 * Converts asteroid records between 128 bytes of text and a structure of text fields, and counts,
 * reads, writes and searches them in the file. for_each_field gives the order and widths to both
 * encode_record and decode_record, so neither keeps a layout of its own. The functions that go
 * over many records open the file once and hand it to the read_record that takes an open file.
 * Records are indexed from 1.
 */
#include "elements/asteroid_record.hpp"

#include <cmath>

#include "elements/asteroid_number.hpp"
#include "ui/number_text.hpp"

namespace zelmar::elements {

namespace {

// Every field in file order, for encoding and decoding alike.
template <class Record, class F>
void for_each_field(Record& r, F&& f) {
    // The widths add up to 128, kAsteroidRecordLength. A field inserted, dropped or resized here
    // moves those after it, and files already written would be read wrongly.
    f(r.number, 5);
    f(r.name, 15);
    f(r.equinox, 8);
    f(r.mean_anomaly, 10);
    f(r.epoch_year, 4);
    f(r.epoch_month, 2);
    f(r.epoch_day, 8);
    f(r.arg_perihelion, 10);
    f(r.node, 10);
    f(r.inclination, 10);
    f(r.eccentricity, 10);
    f(r.semimajor_axis, 10);
    f(r.perihelion_distance, 10);
    f(r.mag_h, 4);
    f(r.mag_log_r_coeff, 4);
    f(r.mag_phase_coeff, 4);
    f(r.diameter_km, 3);
    f(r.record_end, 1);
}

platform::RecordFile open_elements(platform::Files& files) { return open_elements_file(files); }

}  // namespace

platform::RecordFile open_elements_file(platform::Files& files) {
    platform::RecordFile file;
    // The trap has had its say on an open it skipped; the closed file then reads as described.
    (void)files.open_record_file(kElementsFile, kAsteroidRecordLength, file);
    return file;
}

std::string fit_field(std::string_view text, size_t width) {
    std::string out(text.substr(0, width));
    out.resize(width, ' ');
    return out;
}

std::string encode_record(const AsteroidRecord& record) {
    std::string bytes;
    bytes.reserve(kAsteroidRecordLength);
    for_each_field(record, [&](const std::string& field, size_t width) { bytes += fit_field(field, width); });
    return bytes;
}

AsteroidRecord decode_record(std::string_view bytes) {
    AsteroidRecord record;
    // Made full length first, because substr throws when it starts past the end. Ten bytes give
    // the number, the first five characters of the name and blanks for the rest, record_end
    // included.
    std::string padded = fit_field(bytes, kAsteroidRecordLength);
    size_t at = 0;
    for_each_field(record, [&](std::string& field, size_t width) {
        field = padded.substr(at, width);
        at += width;
    });
    return record;
}

double field_value(std::string_view text) { return ui::read_number(text); }

double count_records(platform::Files& files) {
    platform::RecordFile file = open_elements(files);
    // An incomplete last record counts as a fraction: 192 bytes give 1.5.
    return static_cast<double>(file.length_bytes()) / kAsteroidRecordLength;
}

AsteroidRecord read_record(platform::RecordFile& file, long index) {
    std::string bytes;
    // A record the trap skipped reads as zero bytes: every field of it reads 0.
    (void)file.read(index, bytes);
    return decode_record(bytes);
}

AsteroidRecord read_record(platform::Files& files, long index) {
    platform::RecordFile file = open_elements(files);
    return read_record(file, index);
}

platform::Failure write_record(platform::Files& files, long index, const AsteroidRecord& record) {
    platform::RecordFile file;
    if (platform::Failure failure = files.open_record_file(kElementsFile, kAsteroidRecordLength, file)) return failure;
    return file.write(index, encode_record(record));
}

long find_record_by_number(platform::Files& files, double number) {
    platform::RecordFile file = open_elements(files);
    const double count = static_cast<double>(file.length_bytes()) / kAsteroidRecordLength;
    if (count < 1) return -1;
    double lo = 1, hi = count;
    long mid = 1;
    double found = 0;
    for (;;) {
        // (lo + hi) rounded to a whole number, then halved with the fraction dropped.
        mid = static_cast<long>(std::nearbyint(lo + hi)) / 2;
        // When record 1 is already too large, lo = 1 and hi = 0 give 1 / 2 = 0, but records start
        // at 1.
        if (mid == 0) mid = 1;
        found = asteroid_number_value(read_record(file, mid).number);
        // The range is tested after the read, so one more record is read once lo has passed hi.
        if (found == number || lo > hi) break;
        if (number > found) lo = static_cast<double>(mid + 1);
        else hi = static_cast<double>(mid - 1);
    }
    return found == number ? mid : -1;
}

long count_records_with_diameter_at_least(platform::Files& files, double minimum_km) {
    platform::RecordFile file = open_elements(files);
    const long count = file.record_count();
    // A blank diameter reads 0 and so counts only for a minimum of 0 or less.
    long qualifying = 0;
    for (long i = 1; i <= count; ++i)
        if (field_value(read_record(file, i).diameter_km) >= minimum_km) ++qualifying;
    return qualifying;
}

}  // namespace zelmar::elements
