#pragma once
// Delta T (TT - UT, seconds) for a year, looked up in the text of \zelmar\deltat.dat: a
// stream of numbers in pairs, a year and its Delta T, separated by commas, blanks or line
// ends ("1998, 63" and "1998 63" read alike), in any order, with no header.
#include <string_view>

namespace zelmar::time {

struct DeltaTLookup {
    bool  read_past_end;  // the text ended inside a pair (an empty text included): the read fails
    bool  found;          // a pair with the wanted year was read
    float delta_t_s;      // Delta T of that pair, seconds; 0 when none was found
};

// Reads pairs, at least one, until a year equals `year` exactly (the first such pair wins)
// or the text ends; the end is tested after each pair, and a text holding nothing but
// separators after a pair has ended. Numbers are read as typed fields are (a word that is
// no number reads as 0) and kept at 32-bit precision. A Ctrl-Z (character 26) ends the text,
// as on DOS.
DeltaTLookup lookup_delta_t(std::string_view file_text, float year);

}  // namespace zelmar::time
