#pragma once
// Reads the asteroid orbits of kstars-data's asteroids.dat: a JSON export of the JPL
// small-body database, {"fields": [...], "data": [[...], ...]}, every value a string or null.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "data/asteroid_record.hpp"

namespace zelmar::data {

inline const std::filesystem::path kKstarsAsteroids = "/usr/share/kstars/asteroids.dat";

struct KstarsAsteroids {
    std::vector<AsteroidElements> numbered;  // in the order of the file
    long rows = 0;                           // objects in the file
    long unnumbered = 0;                     // objects with only a provisional designation
    long incomplete = 0;                     // numbered objects lacking an element
};

// Number and name from a full name such as "     1 Ceres (A801 AA)"; an unnamed numbered
// asteroid ("  5011 (6743 P-L)") is named by its designation. Nothing for an unnumbered one.
std::optional<std::pair<long, std::string>> split_full_name(std::string_view full_name);

// A number of an export, written as a JSON number or quoted ("2.766", ".0786"); nothing for
// null, other values or a text that is not wholly a number.
std::optional<double> json_number(const nlohmann::json& value);

// Throws std::runtime_error when the text is not such a file.
KstarsAsteroids read_kstars_asteroids(std::string_view json_text);

}  // namespace zelmar::data
