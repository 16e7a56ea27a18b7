#pragma once
// Angle reductions and the turn from ecliptic to equatorial coordinates shared by the
// planetary theory, the tables and the integration driver.
#include "ephemeris/vec3.hpp"

namespace zelmar::ephemeris {

// The obliquity of the ecliptic at J2000.0 (23.4392911 degrees), radians.
inline constexpr double kJ2000ObliquityRad = 0.4090928040284036;

// x degrees reduced to [0, 360) and turned into radians: [0, 2 pi).
double reduce_degrees(double x_deg);

// Rectangular X, Y, Z from ecliptic longitude and latitude (radians), radius (AU) and the
// obliquity of the equator the result is referred to (radians).
Vec3 ecliptic_to_equatorial(double longitude_rad, double latitude_rad, double radius_au, double obliquity_rad);

// The angle whose tangent is y / x in the quadrant of (x, y): [0, 2 pi). Computed as
// arctan(y / x) with the quadrant added afterwards, as every routine of the module does.
double angle_of(double y, double x);

}  // namespace zelmar::ephemeris
