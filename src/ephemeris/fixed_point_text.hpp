#pragma once
// The fixed-point text of the integrator's files: "-" for a negative number, the integer
// part, "." and exactly 8 digits of the fraction, truncated, not rounded (2.5 gives
// "2.50000000", -0.125 gives "-0.12500000").
#include <string>

namespace zelmar::ephemeris {

std::string fixed_point_text(double x);

// The same, cut to a field of width characters (or padded with blanks when shorter).
std::string fixed_point_field(double x, size_t width);

}  // namespace zelmar::ephemeris
