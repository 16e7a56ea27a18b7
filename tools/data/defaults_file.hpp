#pragma once
// \zelmar\defaults.dat, the suite's file of defaults: the review menu reads lines 15 to 19
// as its initial criteria, the astrometry entry line 20 as its default source file.
#include <string>
#include <vector>

namespace zelmar::data {

// The twenty lines, without line ends. Lines 1-14 belong to the suite's other programs and are
// left empty. The observer's longitude and latitude are as many blanks as their fields are
// wide (4 and 3), so that those criteria start blank; duration, distance and magnitude drop
// (in that order) are the menu's own initial texts; no default astrometry source, so the
// entry starts with manual input.
std::vector<std::string> default_lines();

// The lines joined with carriage return and line feed, as the suite writes its text files.
std::string defaults_file_text();

}  // namespace zelmar::data
