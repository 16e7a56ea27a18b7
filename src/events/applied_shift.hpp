#pragma once
// A path correction kept for the commands without a screen: `zelmar3 correct --apply` writes
// it beside OCCELMNT as \zelmar\asteroid\pathshft. + extension, and `zelmar3 review` and
// `zelmar3 path` on that extension add it to the X and Y of the events it was worked out for:
// those of its asteroid on its date. The menu keeps its own shift for a visit and never reads
// the file. A text file of "name value" lines, CR LF:
//   asteroid 4
//   date  2023 Mar 7 
//   shift_x .123
//   shift_y -.045
//   sigma_x .045
//   sigma_y 1.25
// (the values as plain decimal text; files of earlier versions hold "+0.123" and ".0450", and
// "%1.2500" for a sigma of 1 or more, and are read as well).
#include <optional>
#include <string>
#include <string_view>

#include "platform/files.hpp"

namespace zelmar::events {

struct AppliedShift {
    long asteroid_number = 0;
    std::string date_text;  // the event's date text, line 1 of its OCCELMNT record
    float shift_x = 0, shift_y = 0;  // Earth radii, east and north
    float sigma_x = 0, sigma_y = 0;  // 95% half-widths, Earth radii
};

// "\zelmar\asteroid\pathshft." and the extension without its trailing blanks ("pathshft" alone
// for a blank extension).
std::string applied_shift_path(std::string_view extension);

// Written whole or not at all (Files::write_file_safely). Answers what the trap skipped.
[[nodiscard]] platform::Failure write_applied_shift(platform::Files& files, std::string_view extension,
                                                    const AppliedShift& shift);
// Nothing when there is no file, or when it does not hold an asteroid and a date.
std::optional<AppliedShift> read_applied_shift(platform::Files& files, std::string_view extension);
// Removes the file of the extension, if there is one.
[[nodiscard]] platform::Failure remove_applied_shift(platform::Files& files, std::string_view extension);

// True for an event of the shift's asteroid (the number of its object text, plain or packed)
// on its date (the date texts equal, leading and trailing blanks aside).
bool shift_applies_to(const AppliedShift& shift, std::string_view date_text, std::string_view object_text);

}  // namespace zelmar::events
