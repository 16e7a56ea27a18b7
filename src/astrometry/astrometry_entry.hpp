#pragma once
// The astrometry entry of the review menu: positions of the asteroid and of the star measured
// shortly before an occultation, picked line by line from a file of observations in the
// 80-column layout or typed by hand, saved in the two astrometry files of the occultation
// date; positions of both taken at the same instant are then marked as a simultaneous pair.
#include <string>
#include <string_view>

#include "platform/platform.hpp"

namespace zelmar::astrometry {

// The whole entry screen, until the user answers "n" to another input (or leaves the first
// field backwards); then the pairing pass. The date typed is checked against the events of
// the asteroid in OCCELMNT of the extension: one with none is said.
void enter_astrometry(platform::Platform& p, std::string_view occelmnt_extension);

// The pairing pass over the two files of one date: for each star record in turn, the first
// asteroid record whose 8-character day text is the same gets weight "5", and so does the star
// record. Nothing is done unless both files hold a record; an empty date name does nothing.
// Answers a failed read or write (the files are then as they were).
[[nodiscard]] platform::Failure pair_simultaneous_positions(platform::Files& files, const std::string& date_name);

}  // namespace zelmar::astrometry
