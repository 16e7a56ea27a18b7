#pragma once
// Which period the planetary coordinate tables cover, as the main menu shows it
// ("Coordinates exist for the period ... to ...").
#include <string>
#include <string_view>

#include "platform/files.hpp"

namespace zelmar::ephemeris {

class TreeEphemeris;

inline constexpr const char* kNoTablesText = " ---- --- --";

struct PlanetTableSpan {
    std::string first;  // date text of the first usable date, or " ---- --- --"
    std::string last;   // date text of the last usable date, or " ---- --- --"
};

// The text of "dir <directory>\<pattern>": the listing of the matching files as the DOS
// command shows it, names in capitals and 8.3 form ("2450000  XYZ"), lines ending in CR LF.
std::string directory_listing(platform::Files& files, std::string_view dos_directory, std::string_view pattern);

// Lists "\zelmar\planets\*.xyz" and reads the block numbers from the listing, as from the
// scratch listing xyz.dir, which is kept in memory. The span runs from 20 days after the first
// table's start to 20 days before the last table's final record; gaps between blocks are not
// looked for.
PlanetTableSpan list_planet_tables(TreeEphemeris& files);

}  // namespace zelmar::ephemeris
