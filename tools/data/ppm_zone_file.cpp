/*
 * Builds the contents of a zone's two files in memory. The index and the data must come from the
 * same stars in the same ascending order, since the index refers to records by position alone.
 */
#include "data/ppm_zone_file.hpp"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace zelmar::data {

ZoneIndex build_zone_index(const std::vector<long>& ra_ms) {
    if (ra_ms.empty()) throw std::invalid_argument("a zone needs at least one star");
    constexpr long kMsPerDegree = 4 * 60 * 1000;  // one degree is four minutes of time
    const long last_record = static_cast<long>(ra_ms.size()) + 1;
    ZoneIndex index{};
    for (int k = 1; k <= 360; ++k) {
        const auto first = std::lower_bound(ra_ms.begin(), ra_ms.end(), (k - 1) * kMsPerDegree);
        // The + 2 is for records counting from 1 and the header taking the first. With stars at 0,
        // 300000 and 500000 ms, k = 2 looks for 240000 and gives record 3; k = 4 finds none, and 5
        // is cut to the last record, 4.
        index[k - 1] = std::min(last_record, static_cast<long>(first - ra_ms.begin()) + 2);
    }
    index[360] = last_record;
    return index;
}

std::string zone_header(long first_number, long last_number) {
    std::string text = std::to_string(first_number) + "," + std::to_string(last_number);
    // At least one blank must end the second number for a reader that takes numbers from text.
    if (text.size() > 13) throw std::invalid_argument("zone header too long: " + text);
    text.resize(14, ' ');
    return text;
}

std::string zone_index_text(const ZoneIndex& index) {
    std::string text;
    text.reserve(8 * kZoneIndexLines);
    char line[16];
    for (long record : index) {
        std::snprintf(line, sizeof line, "%6ld\r\n", record);
        text += line;
    }
    return text;
}

std::string zone_data_bytes(long first_number, const std::vector<PpmRecord>& records) {
    std::string bytes = zone_header(first_number, first_number + static_cast<long>(records.size()) - 1);
    bytes.reserve(14 * (records.size() + 1));
    for (const auto& r : records) bytes.append(reinterpret_cast<const char*>(r.data()), r.size());
    return bytes;
}

}  // namespace zelmar::data
