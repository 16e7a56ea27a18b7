/*
 * Stateless angle arithmetic: the three functions do not call one another, and only reduce_degrees
 * takes degrees.
 */
#include "ephemeris/angles.hpp"

#include <cmath>

#include "time/angle_constants.hpp"

namespace zelmar::ephemeris {

using time::kDegreesPerRadian15Figures;
using time::kPi;
using time::kTwoPi;

// floor rounds towards minus infinity, so -30 becomes 330 before the division.
double reduce_degrees(double x_deg) { return (x_deg - 360.0 * std::floor(x_deg / 360.0)) / kDegreesPerRadian15Figures; }

Vec3 ecliptic_to_equatorial(double longitude_rad, double latitude_rad, double radius_au, double obliquity_rad) {
    const double cl = std::cos(longitude_rad), sl = std::sin(longitude_rad);
    const double cb = std::cos(latitude_rad), sb = std::sin(latitude_rad);
    const double ce = std::cos(obliquity_rad), se = std::sin(obliquity_rad);
    return {radius_au * cl * cb, radius_au * (sl * cb * ce - sb * se), radius_au * (sl * cb * se + sb * ce)};
}

double angle_of(double y, double x) {
    double a = std::atan(y / x);
    // The quotient loses the signs: (y, x) = (-1, -1) gives pi/4, moved here to 5 pi/4, while (-1,
    // 1) gives -pi/4, which the next step lifts to 7 pi/4.
    if (x < 0) a += kPi;
    if (a < 0) a += kTwoPi;
    return a;
}

}  // namespace zelmar::ephemeris
