#pragma once
// Reads the Minor Planet Center's orbit file MPCORB.DAT (one orbit per line in fixed columns,
// numbers and epochs in the MPC's packed forms) for its numbered asteroids.
#include <istream>
#include <optional>
#include <string_view>
#include <vector>

#include "data/asteroid_record.hpp"

namespace zelmar::data {

// A packed epoch of columns 21-25: "K2555" is 2025 May 5 (century I, J, K = 18, 19, 20;
// month and day digits 1-9 then A = 10 ... V = 31).
struct MpcDate {
    int year;
    int month;
    int day;
};
std::optional<MpcDate> unpack_mpc_epoch(std::string_view packed);

// The elements of one line of a numbered asteroid; nothing for a header line, a blank line,
// a line of an unnumbered object or one whose fields do not read.
std::optional<AsteroidElements> parse_mpcorb_line(std::string_view line);

struct MpcorbOrbits {
    std::vector<AsteroidElements> numbered;  // every numbered asteroid, in the order of the file
    long lines = 0;
};

// The whole file holds over a million orbits, of which the numbered ones are kept.
MpcorbOrbits read_mpcorb(std::istream& in);

}  // namespace zelmar::data
