#pragma once
// Reads the Minor Planet Center's orbit file MPCORB.DAT (one orbit per line in fixed columns,
// numbers and epochs in the MPC's packed forms) for its numbered asteroids.
#include <istream>
#include <optional>
#include <string_view>
#include <vector>

#include "data/asteroid_record.hpp"

namespace zelmar::data {

// A packed number of columns 1-5: "00001" is 1, "A0000" 100000 (letters A-Z and a-z
// continue the first digit from 10 to 61), "~0000" 620000 (then four base-62 digits).
std::optional<long> unpack_mpc_number(std::string_view packed);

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
    std::vector<AsteroidElements> numbered;  // those whose number the elements file can hold
    long lines = 0;
    long beyond_number_field = 0;            // numbered above kLargestAsteroidNumber, not kept
};

// The whole file holds over a million orbits; only those that can be written are kept.
MpcorbOrbits read_mpcorb(std::istream& in);

}  // namespace zelmar::data
