#pragma once
// Lines of a source file of observations in the Minor Planet Center's 80-column layout, as
// the astrometry entry and the command-line correction read them.
#include <string>
#include <string_view>

#include "astrometry/astrometry_record.hpp"

namespace zelmar::astrometry {

// The values of one observation, each as wide as its field of the astrometry record.
struct SourceValues {
    std::string name;  // columns 1-10
    std::string year, month, day;
    std::string ra_hours, ra_minutes, ra_seconds;
    std::string dec_degrees, dec_minutes, dec_seconds;
    std::string observatory_code;
    std::string weight;
};

// A positive shift drops that many characters from the start of the line, a negative one puts
// that many blanks in front of it.
std::string shifted_line(std::string_view line, int shift);

// The values from their columns (counted from 1): year 16-19, month 21-22, day 24-31,
// right ascension 33-34, 36-37, 39-44, declination 45-47, 49-50, 52-56, observatory 78-80.
// A code whose value is 0 (blank or zeros, not a code with a letter such as J75) becomes
// default_code; the weight is "1".
SourceValues values_from_line(std::string_view line, std::string_view default_code);

// Empty when the line holds an observation in the 80-column layout (a four-digit year, a month
// of 1-12, a day, a right ascension and a signed declination in their columns, blanks between
// them); otherwise what is wrong with it. A line that is not an observation must never be
// read as one: its blank fields would read as zeros.
std::string layout_problem(std::string_view line);

// A record of the astrometry files made of the values and the header's object number.
AstrometryRecord record_from_values(const SourceValues& values, std::string_view object_number);

}  // namespace zelmar::astrometry
