#include "catalogue/zone_files.hpp"

#include <array>

#include <algorithm>
#include <cmath>

#include "ui/number_text.hpp"

namespace zelmar::catalogue {

namespace {

constexpr std::string_view kStarcats = "\\zelmar\\starcats\\ppm";

// The tens digit of a declination's size: the middle digit of the whole part of 100 + |d|.
// Past a pole it would name a zone 9, which does not exist: the polar zone 8 runs to the pole.
char tens_digit(double size_deg) {
    const long whole = static_cast<long>(std::floor(100 + size_deg));
    const int digit = static_cast<int>((whole / 10) % 10);
    return static_cast<char>('0' + std::min(digit, 8));
}

// The whole number a text field reads as (the suite's rule for numbers in text).
// A value no record number can reach (a damaged file) reads as 0.
long whole_number(std::string_view text) {
    const double v = ui::read_number(text);
    return std::abs(v) < 1e15 ? static_cast<long>(v) : 0;
}

// Which zone primary_zone_name and supplement_zone_name give (-1: none), without making the
// name: the zone list looks every 0.1 degree and makes a name only where the zone changes.
int primary_zone_key(double dec_deg) {
    if (dec_deg > 0) return tens_digit(dec_deg) - '0';
    if (dec_deg > -10) return dec_deg > -2.2 ? 10 : 11;
    return 20 + (tens_digit(-dec_deg) - '0');
}

int supplement_zone_key(double dec_deg) {
    if (dec_deg > 0 && dec_deg < 10) return 1;
    if (dec_deg < 0) return 30 + (tens_digit(-dec_deg) - '0');
    return -1;
}

}  // namespace

std::string primary_zone_name(double dec_deg) {
    std::string name(kStarcats);
    if (dec_deg > 0) return name + tens_digit(dec_deg) + "0";
    if (dec_deg > -10) return name + (dec_deg > -2.2 ? "-00N" : "-00S");
    return name + "-" + tens_digit(-dec_deg) + "0";
}

std::string supplement_zone_name(double dec_deg) {
    std::string name(kStarcats);
    if (dec_deg > 0 && dec_deg < 10) return name + "700";
    if (dec_deg < 0) return name + "7-" + tens_digit(-dec_deg) + "0";
    return {};
}

ZoneIndex load_zone_index(platform::Files& files, std::string_view zone) {
    ZoneIndex index;
    platform::RecordFile file;
    const std::string name = std::string(zone) + ".inx";
    auto damaged = [](std::string fault) {
        ZoneIndex none;
        none.fault = std::move(fault);
        return none;
    };
    // Opening for fixed records would create a missing index; a search never makes catalogue files.
    if (!files.exists(name)) {
        ZoneIndex none = damaged("is missing");
        none.missing = true;
        return none;
    }
    if (files.open_record_file(name, kZoneIndexLineBytes, file)) return damaged("cannot be read");
    if (file.length_bytes() < static_cast<long>(kZoneIndexLines) * kZoneIndexLineBytes - 2)
        return damaged("holds " + std::to_string(file.length_bytes() / kZoneIndexLineBytes) + " of its " +
                       std::to_string(kZoneIndexLines) + " lines");
    std::string line;
    for (int k = 1; k <= kZoneIndexLines; ++k) {
        if (file.read(k, line)) return damaged("cannot be read");
        const std::string_view field = std::string_view(line).substr(0, 6);
        const size_t digits = field.find_first_not_of(' ');
        if (digits == std::string_view::npos || field.find_first_not_of("0123456789", digits) != std::string_view::npos)
            return damaged("line " + std::to_string(k) + " holds no record number");
        const long record = whole_number(field);
        // Lines 1 to 360 give the first record at or past each degree, in order; line 361
        // the last record, which is one less when no star lies in the last degree.
        const long before = k > 1 ? index.lines[static_cast<size_t>(k - 2)] : 0;
        if (record < (k == kZoneIndexLines ? before - 1 : before))
            return damaged("line " + std::to_string(k) + " goes back from record " + std::to_string(before) + " to " +
                           std::to_string(record));
        index.lines[static_cast<size_t>(k - 1)] = record;
    }
    index.complete = true;
    return index;
}

long read_zone_index(platform::Files& files, std::string_view zone, int line) {
    return load_zone_index(files, zone).line(line);
}

std::string read_zone_data(platform::Files& files, std::string_view zone) {
    platform::TextInput input;
    if (files.open_input(std::string(zone) + ".dat", input)) return {};
    return input.contents();
}

long zone_header_number(std::string_view header) {
    // The header is text in record 1: the numbers are separated by commas or blanks.
    header = header.substr(0, std::min<size_t>(header.size(), kStarRecordBytes));
    const size_t end = header.find_first_of(",\r\n");
    return whole_number(header.substr(0, end));
}

platform::Failure zone_header_fault(std::string_view header) {
    header = header.substr(0, std::min<size_t>(header.size(), kStarRecordBytes));
    // The first number: after any blanks, up to a comma, blank or line end.
    const size_t start = header.find_first_not_of(' ');
    const std::string_view rest = header.substr(std::min(start, header.size()));
    const std::string_view first = rest.substr(0, rest.find_first_of(", \r\n"));
    if (first.empty() || first.find_first_not_of("0123456789") != std::string_view::npos)
        return platform::Failure::stated("its header holds no catalogue number");
    return {};
}

void require_sound_index(const ZoneIndex& index, std::string_view zone) {
    if (index.complete) return;
    const int code = index.missing ? platform::err::kFileNotFound : platform::err::kInputPastEnd;
    throw platform::FatalError(platform::Failure::file(code, std::string(zone) + ".inx"),
                               "read the index " + std::string(zone) + ".inx (it " + index.fault + ")");
}

platform::Failure zone_data_fault(std::string_view data, const ZoneIndex& index) {
    if (data.size() % kStarRecordBytes != 0)
        return platform::Failure::stated("its length of " + std::to_string(data.size()) +
                                         " bytes is not a whole number of " + std::to_string(kStarRecordBytes) +
                                         "-byte records");
    const long records = static_cast<long>(data.size() / kStarRecordBytes);
    const long last = index.line(kZoneIndexLines);
    if (index.complete && last > records)
        return platform::Failure::stated("it holds " + std::to_string(records) + (records == 1 ? " record" : " records") +
                                         ", its index goes up to record " + std::to_string(last));
    return {};
}

long read_zone_header(platform::Files& files, std::string_view zone) {
    return zone_header_number(read_zone_data(files, zone));
}

StarBytes zone_record(std::string_view data, long r) {
    const long records = static_cast<long>(data.size()) / kStarRecordBytes;
    if (r < 1 || r > records) return StarBytes{};
    return star_bytes(data.substr(static_cast<size_t>(r - 1) * kStarRecordBytes, kStarRecordBytes));
}

std::vector<StarRecord> decode_star_run(std::string_view data, long first, long last, long n0) {
    std::vector<StarRecord> stars;
    if (first == 0) first = 1;
    const long records = static_cast<long>(data.size()) / kStarRecordBytes;
    last = std::min(last, records);
    if (first < 1 || last < first) return stars;
    stars.reserve(static_cast<size_t>(last - first + 1));
    for (long r = first; r <= last; ++r) {
        StarRecord s = decode_star(zone_record(data, r));
        s.number = r - 2 + n0;
        stars.push_back(s);
    }
    return stars;
}

std::vector<StarRecord> read_star_run(platform::Files& files, std::string_view zone, long first, long last) {
    const std::string data = read_zone_data(files, zone);
    return decode_star_run(data, first, last, zone_header_number(data));
}

std::vector<std::string> zones_between(double low_deg, double high_deg) {
    // The zones of the two ends, as the search always read them, and those of any band lying
    // wholly between them: a fast body near the equator can cross all of ppm-00N (2.2 degrees)
    // in one day, and its stars must not be passed over. The narrowest band is 2.2 degrees,
    // so looking every 0.1 degree meets every zone.
    std::vector<std::string> primaries, supplements;
    if (!std::isfinite(low_deg) || !std::isfinite(high_deg)) return primaries;  // no place, no stars
    if (low_deg > high_deg) std::swap(low_deg, high_deg);
    auto add = [](std::vector<std::string>& list, std::string zone) {
        if (!zone.empty() && std::find(list.begin(), list.end(), zone) == list.end()) list.push_back(std::move(zone));
    };
    int primary_key = -2, supplement_key = -2;  // the zones of the last step
    for (double dec = low_deg;; dec += 0.1) {
        const double at = std::min(dec, high_deg);
        if (const int key = primary_zone_key(at); key != primary_key) {
            add(primaries, primary_zone_name(at));
            primary_key = key;
        }
        if (const int key = supplement_zone_key(at); key != supplement_key) {
            add(supplements, supplement_zone_name(at));
            supplement_key = key;
        }
        if (at >= high_deg) break;
    }
    primaries.insert(primaries.end(), supplements.begin(), supplements.end());
    return primaries;
}

}  // namespace zelmar::catalogue
