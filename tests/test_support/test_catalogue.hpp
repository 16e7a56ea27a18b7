#pragma once
// A star catalogue a test makes for itself: every zone a search can name, each with one
// filler star at 12h (which no test's track comes near), and the stars the test places,
// each in the main zone of its declination.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "data/ppm_record.hpp"
#include "data/ppm_zone_file.hpp"
#include "time/angle_constants.hpp"

namespace zelmar::test_support {

struct PlacedStar {
    double ra_rad = 0, dec_rad = 0;  // J2000.0
    double magnitude = 9.0;
};

// Writes the zone files into starcats (created when missing) and returns the catalogue
// numbers of the placed stars, in their order.
inline std::vector<long> write_test_catalogue(const std::filesystem::path& starcats, const std::vector<PlacedStar>& placed) {
    constexpr double kDeg = time::kDegreesPerRadian;
    std::filesystem::create_directories(starcats);
    std::set<std::string> zones = {"ppm400"};
    for (double dec = -89.9; dec <= 89.9; dec += 0.1) {
        zones.insert(data::primary_zone_of(dec));
        if (const auto s = data::supplement_zone_of(dec); !s.empty()) zones.insert(s);
    }
    std::vector<long> numbers(placed.size(), 0);
    long n0 = 1000;
    for (const auto& zone : zones) {
        struct Entry {
            data::PpmStar star;
            long placed_index;
        };
        std::vector<Entry> entries;
        for (size_t i = 0; i < placed.size(); ++i)
            if (data::primary_zone_of(placed[i].dec_rad * kDeg) == zone)
                entries.push_back({data::ppm_star_from(placed[i].ra_rad, placed[i].dec_rad, 0, 0, placed[i].magnitude, 'K').star,
                                   static_cast<long>(i)});
        data::PpmStar filler;
        filler.ra_ms = 12L * 3600 * 1000;
        filler.magnitude_code = 190;
        entries.push_back({filler, -1});
        std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.star.ra_ms < b.star.ra_ms; });
        std::vector<long> ra;
        std::vector<data::PpmRecord> records;
        for (size_t r = 0; r < entries.size(); ++r) {
            ra.push_back(entries[r].star.ra_ms);
            records.push_back(data::encode_ppm_record(entries[r].star));
            if (entries[r].placed_index >= 0) numbers[static_cast<size_t>(entries[r].placed_index)] = n0 + static_cast<long>(r);
        }
        std::ofstream(starcats / (zone + ".dat"), std::ios::binary) << data::zone_data_bytes(n0, records);
        std::ofstream(starcats / (zone + ".inx"), std::ios::binary) << data::zone_index_text(data::build_zone_index(ra));
        n0 += 1000;
    }
    return numbers;
}

}  // namespace zelmar::test_support
