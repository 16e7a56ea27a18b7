#pragma once
// The suite's defaults file \zelmar\defaults.dat: lines of text shared by the programs of the
// suite. Lines 15 to 19 hold the review menu's default criteria, line 20 the default source
// file of the astrometry entry; lines 1 to 14 belong to other programs.
#include <optional>
#include <string>

#include "platform/files.hpp"
#include "events/review_values.hpp"

namespace zelmar::review {

inline constexpr const char* kDefaultsFile = "\\zelmar\\defaults.dat";

// Line n (1-based) of the defaults file, taken whole; nothing when the file is missing or ends
// before it.
std::optional<std::string> read_defaults_line(platform::Files& files, int n);

// The criteria a visit of the review menu starts with: the initial texts, then lines 15 to 19
// of the defaults file for the longitude, latitude, duration, distance and magnitude drop (in
// that order: the distance comes before the drop), a line missing at the end of the file
// leaving its initial text, and the values of the texts taken. A missing file keeps every
// initial text. A site of lines 15 and 16 that is no place on Earth (a longitude outside
// -180 to 360, a latitude outside -90 to 90) is not taken: both keep their blank texts.
events::ReviewCriteria starting_criteria(platform::Files& files);

// What is wrong with the site of lines 15 and 16 when it is no place on Earth, stated as
// "longitude -9999 (line 15)", "latitude 95 (line 16)" or both joined by ", "; nothing when
// it is one (or blank, or not in the file).
[[nodiscard]] platform::Failure defaults_site_fault(platform::Files& files);

}  // namespace zelmar::review
