#pragma once
// Reads the Minor Planet Center's orbit file MPCORB.DAT (one orbit per line in fixed columns,
// numbers and epochs in the MPC's packed forms) for its numbered asteroids.
#include <istream>
#include <optional>
#include <string_view>
#include <unordered_map>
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
    // Every numbered asteroid, in the order of the file; of a number given twice the later
    // orbit in the earlier's place.
    std::vector<AsteroidElements> numbered;
    long lines = 0;
    RefusedOrbits refused;  // numbered orbits left out as impossible
};

// The longest line read as a line of orbits (MPCORB's are 202 characters); a longer one is
// passed over without being held in memory.
inline constexpr size_t kLongestMpcorbLine = 1024;

// The whole file holds over a million orbits, of which the numbered ones are kept. It is read
// a line at a time, so memory holds the orbits kept and one line, whatever the file's size.
MpcorbOrbits read_mpcorb(std::istream& in);

// Orbits kept by number as a file is read: a number seen again takes its earlier place, so a
// file that gives the same orbits over and over holds memory for them once.
class NumberedOrbits {
public:
    void keep(AsteroidElements elements);
    std::vector<AsteroidElements> take() { return std::move(orbits_); }

private:
    std::vector<AsteroidElements> orbits_;
    std::unordered_map<long, size_t> place_;  // by number: its place in orbits_
};

}  // namespace zelmar::data
