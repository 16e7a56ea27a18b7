#pragma once
// The Minor Planet Center's orbit files that users keep, for --mpcorb: MPCORB.DAT and
// NumObs.txt (one orbit a line in MPCORB's columns; NumObs.txt holds the numbered objects
// only), either of them gzip-compressed (.gz, read as it is), and the JSON export of the same
// orbits (mpcorb_extended.json, plain or .gz). The kind is told by the content, not the name.
#include <filesystem>
#include <istream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "data/asteroid_record.hpp"

namespace zelmar::data {

struct OrbitFile {
    std::vector<AsteroidElements> numbered;  // every numbered asteroid, in the order of the file
                                             // (a number given again: its later orbit)
    long entries = 0;                        // lines (MPCORB columns) or objects (JSON) read
    std::string kind;                        // what was read, for the report: "MPCORB lines, gzip"
    RefusedOrbits refused;                   // numbered orbits left out as impossible
};

// An input stream over a file that is read through zlib: gzip-compressed or plain alike.
std::unique_ptr<std::istream> open_maybe_gzipped(const std::filesystem::path& path);

// Reads the file; throws std::runtime_error naming the file when it cannot be read or is none
// of the kinds above.
OrbitFile read_orbit_file(const std::filesystem::path& path);

// One object of the JSON export: "Number" "(136199)", "Name", "Principal_desig", "Epoch"
// (Julian Day, TT), "M", "Peri", "Node", "i", "e", "a", "H", "G" (angles in degrees, ecliptic
// and equinox J2000). Nothing for an unnumbered object, one lacking an element or one whose
// epoch lies outside the years 1000 to 3000.
std::optional<AsteroidElements> parse_mpc_json_orbit(const nlohmann::json& object);

// The JSON export read from a stream object by object (the whole export is several gigabytes).
OrbitFile read_mpc_json(std::istream& in);

}  // namespace zelmar::data
