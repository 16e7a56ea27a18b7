#pragma once
// Delta T (TT - UT, seconds) for a year, looked up in the text of \zelmar\deltat.dat: a
// stream of numbers in pairs, a year and its Delta T, separated by commas, blanks or line
// ends ("1998, 63" and "1998 63" read alike), in any order, with no header.
#include <string>
#include <string_view>

namespace zelmar::time {

// The largest Delta T taken from the file, seconds. Over the years a search accepts Delta T
// stays within a few hours; a value beyond a day is a damaged file, not a clock correction.
inline constexpr double kMaxPlausibleDeltaTSeconds = 86400;

struct DeltaTLookup {
    bool  read_past_end;  // the text ended inside a pair (an empty text included): the read fails
    bool  found;          // a pair with the wanted year was read
    float delta_t_s;      // Delta T of that pair, seconds; 0 when none was found
    // Empty, or what is wrong with the text where the reading stopped, beginning with its line
    // ("line 225: ..."): a word that is no number, a year that is no whole number, a Delta T
    // that is not finite or beyond kMaxPlausibleDeltaTSeconds, or a year left without its value
    // (its pair would take the next line's year). The wanted year is then not found.
    std::string bad_data;
};

// Reads pairs, at least one, until a year equals `year` exactly (the first such pair wins)
// or the text ends; the end is tested after each pair, and a text holding nothing but
// separators after a pair has ended. Numbers are kept at 32-bit precision. A Ctrl-Z
// (character 26) ends the text, as on DOS. The reading stops at the first bad pair.
DeltaTLookup lookup_delta_t(std::string_view file_text, float year);

}  // namespace zelmar::time
