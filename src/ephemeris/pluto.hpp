#pragma once
// Pluto from the 43 periodic terms of "\zelmar\planets\pluto.dat": a text file read as a
// stream of numbers separated by commas, blanks or line ends, nine numbers a term.
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.hpp"

namespace zelmar::ephemeris {

class TreeEphemeris;

inline constexpr int kPlutoTermCount = 43;
inline constexpr const char* kPlutoFile = "\\zelmar\\planets\\pluto.dat";

struct PlutoTerm {
    float j_mult, s_mult, p_mult;  // multipliers of the arguments J, S, P
    double lon_sin, lon_cos;       // longitude, 0.000001 degree
    double lat_sin, lat_cos;       // latitude, 0.000001 degree
    double rad_sin, rad_cos;       // radius, 0.0000001 AU
};

// The terms of a pluto.dat text; fewer than 43 full terms when the text is short.
std::vector<PlutoTerm> parse_pluto_terms(std::string_view text);

// What makes a pluto.dat text unusable, stated in words, or nothing: no numbers at all, a
// word that is not a number or a number that is not finite (with its line), other than 43
// terms of nine numbers, a multiplier that is not a whole number from -10 to 10, or
// amplitudes that could carry Pluto farther from its mean place than it ever goes (summed
// over the terms: more than 180 degrees of longitude, 90 of latitude or 30 AU of distance).
// A cut or random file would otherwise give made-up places.
[[nodiscard]] platform::Failure pluto_terms_fault(std::string_view text);

// The same for the tree's pluto.dat: nothing when it is sound or missing (a missing file goes
// to the trap where it is read), else the file damaged and why (its message
// "\zelmar\planets\pluto.dat is damaged: it is empty").
platform::Failure pluto_file_fault(platform::Files& files);

struct PlutoPosition {
    double longitude_rad;  // heliocentric ecliptic longitude, equinox J2000.0
    double latitude_rad;   // heliocentric ecliptic latitude
    double radius_au;
};

// Pluto from the given terms; days counted from JD 2415020.0.
PlutoPosition pluto_position(const std::vector<PlutoTerm>& terms, double days);

// Pluto from pluto.dat (read once and kept in `files`). A missing file goes to the trap as error 53, a
// short one as 62 (input past end); when the trap skips, the terms present are used.
PlutoPosition compute_pluto_position(TreeEphemeris& files, double days);

}  // namespace zelmar::ephemeris
