#pragma once
// The planetary coordinate tables a search run reads, checked before it starts: a run of two
// thousand asteroids over a period without its tables would otherwise skip them one by one.
#include <optional>
#include <string>

#include "ephemeris/tree_ephemeris.hpp"
#include "search/asteroid_search.hpp"

namespace zelmar::search {

struct MissingTable {
    long block = 0;        // the table's first Julian Day / 10000
    std::string file;      // its DOS path, \zelmar\planets\NNNNNNN.xyz
    bool present = false;  // there, but shorter than its 1,000 records
    std::string period;    // the dates it covers, "1940 Mar 6 to 1967 Jul 12"
    std::string fault;     // a table of full length whose places are damaged: why (planet_table_fault)
};

// The first table that one of the run's qualifying asteroids needs from the epoch of its
// elements to the end of the period and that is not complete; empty when all are there.
// Elements the integration passes over (not of equinox 2000, nearly parabolic, or no orbit
// at all) need none.
std::optional<MissingTable> missing_planet_table(ephemeris::TreeEphemeris& files, const SearchRun& run);

}  // namespace zelmar::search
