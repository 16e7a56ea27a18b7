#pragma once
// The planetary-coordinates menu (F8 of Menu 3): computes one table of 10 000 days.
#include "platform/platform.hpp"

namespace zelmar::ephemeris {

class TreeEphemeris;

// Asks for the table's block (100 to 300), shows the period it covers, asks "Is data OK?"
// and then computes and writes the table. Leaving the first field backwards leaves without
// writing; once the answer is "y" the menu cannot be left until all 1 000 records are
// written, so that the file is never left half done. A damaged series or pluto.dat is
// named before the table is touched, and the menu is left after a key. `files` is the
// ephemeris of p's tree.
void build_planet_table(platform::Platform& p, TreeEphemeris& files);

}  // namespace zelmar::ephemeris
