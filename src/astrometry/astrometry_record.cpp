/*
 * Turns astrometry records into fixed-length text and back, and edits them inside a byte string
 * that holds a whole file. Encoding and decoding walk the same field list and width table, so a
 * change to either changes the stored layout. The files have no header: record numbers count from
 * 1 and come from the byte length alone. An append reads the file, finds the next number, puts the
 * record in memory and writes everything anew.
 */
#include "astrometry/astrometry_record.hpp"

#include <array>
#include <cmath>

#include "ui/formats.hpp"

namespace zelmar::astrometry {

namespace {

// The fields in record order with their widths; the first is 4 wide in the asteroid file and
// 6 in the star file.
constexpr std::array<int, 14> kWidths = {4, 4, 2, 8, 2, 2, 6, 3, 2, 5, 3, 1, 6, 6};

// The pointers must follow the order of kWidths, which is the order on disk, and are valid only
// while r lives.
std::array<std::string*, 14> fields(AstrometryRecord& r) {
    return {&r.object_number, &r.year,        &r.month,       &r.day,           &r.ra_hours,
            &r.ra_minutes,    &r.ra_seconds,  &r.dec_degrees, &r.dec_minutes,   &r.dec_seconds,
            &r.observatory_code, &r.weight,   &r.shift_east,  &r.shift_north};
}

int width(size_t field, AstrometryKind kind) {
    return field == 0 && kind == AstrometryKind::star ? 6 : kWidths[field];
}

std::string fitted(std::string_view text, int width) {
    std::string out(text.substr(0, static_cast<size_t>(width)));
    out.resize(static_cast<size_t>(width), ' ');
    return out;
}

std::string two_digits(std::string_view text) {
    std::string out = ui::without_blanks(text);
    if (out.size() == 1) out.insert(out.begin(), '0');
    return out;
}

}  // namespace

int record_bytes(AstrometryKind kind) {
    return kind == AstrometryKind::asteroid ? kAsteroidRecordBytes : kStarRecordBytes;
}

std::string encode_astrometry(const AstrometryRecord& record, AstrometryKind kind) {
    // fields() hands out pointers that can be written through, so the const record is copied
    // first.
    AstrometryRecord copy = record;
    std::string out;
    const auto f = fields(copy);
    for (size_t i = 0; i < f.size(); ++i) out += fitted(*f[i], width(i, kind));
    // The widths add up to 54 for an asteroid and 56 for a star; this byte makes the 55 and 57 of
    // record_bytes().
    out.push_back('\r');
    return out;
}

AstrometryRecord decode_astrometry(std::string_view bytes, AstrometryKind kind) {
    std::string padded(bytes.substr(0, static_cast<size_t>(record_bytes(kind))));
    padded.resize(static_cast<size_t>(record_bytes(kind)), '\0');
    AstrometryRecord r;
    const auto f = fields(r);
    size_t at = 0;
    // The widths stop short of the carriage return, which is thus dropped. Fields keep their
    // padding blanks.
    for (size_t i = 0; i < f.size(); ++i) {
        const auto w = static_cast<size_t>(width(i, kind));
        *f[i] = padded.substr(at, w);
        at += w;
    }
    return r;
}

std::string astrometry_date_name(std::string_view year, std::string_view month, std::string_view day) {
    return fitted(year, 4) + two_digits(month) + two_digits(day);
}

std::string astrometry_path(std::string_view date_name, AstrometryKind kind) {
    return "\\zelmar\\asteroid\\" + std::string(date_name) + (kind == AstrometryKind::asteroid ? ".ast" : ".str");
}

long next_record_number(long length_bytes, AstrometryKind kind) {
    // The added 1 lets a last record that lacks only its final byte count as whole: 54 asteroid
    // bytes give record 2, 53 give record 1.
    return (length_bytes + 1) / record_bytes(kind) + 1;
}

long rounded_record_count(long length_bytes, AstrometryKind kind) {
    // A tail of about half a record counts too: 82 asteroid bytes give 83 / 55 = 1.51, so 2
    // records, where whole_record_count() gives 1.
    return std::lround(static_cast<double>(length_bytes + 1) / record_bytes(kind));
}

long whole_record_count(long length_bytes, AstrometryKind kind) { return length_bytes / record_bytes(kind); }

std::string record_at(std::string_view file_bytes, long n, AstrometryKind kind) {
    const auto length = static_cast<size_t>(record_bytes(kind));
    const size_t start = static_cast<size_t>(n - 1) * length;
    std::string out;
    // n is tested first because the unsigned start wraps round when n is 0.
    if (n >= 1 && start < file_bytes.size()) out = std::string(file_bytes.substr(start, length));
    out.resize(length, '\0');
    return out;
}

void put_record(std::string& file_bytes, long n, AstrometryKind kind, const AstrometryRecord& record) {
    const auto length = static_cast<size_t>(record_bytes(kind));
    const size_t start = static_cast<size_t>(n - 1) * length;
    if (file_bytes.size() < start + length) file_bytes.resize(start + length, '\0');
    // The encoded text is exactly one record long, so the records behind it do not move.
    file_bytes.replace(start, length, encode_astrometry(record, kind));
}

platform::Failure read_astrometry_bytes(platform::Files& files, std::string_view dos_path, std::string& bytes) {
    bytes.clear();
    if (!files.exists(dos_path)) return {};
    platform::TextInput input;
    if (platform::Failure failure = files.open_input(dos_path, input)) return failure;
    bytes = input.contents();
    return {};
}

platform::Failure write_astrometry_bytes(platform::Files& files, std::string_view dos_path, std::string_view bytes) {
    return files.write_file_safely(dos_path, bytes);
}

platform::Failure append_astrometry_record(platform::Files& files, std::string_view dos_path, AstrometryKind kind,
                             const AstrometryRecord& record) {
    std::string bytes;
    if (platform::Failure failure = read_astrometry_bytes(files, dos_path, bytes)) return failure;
    const long n = next_record_number(static_cast<long>(bytes.size()), kind);
    // Brings the file to whole records before the new one: 54 asteroid bytes grow to 55 with a
    // NUL, 60 are cut to 55.
    bytes.resize(static_cast<size_t>(n - 1) * static_cast<size_t>(record_bytes(kind)), '\0');
    put_record(bytes, n, kind, record);
    return write_astrometry_bytes(files, dos_path, bytes);
}

}  // namespace zelmar::astrometry
