#pragma once
// The precession of the mean equator and equinox (IAU 1976, Lieske's angles): the rotation that
// carries a direction given in the mean frame of J2000.0 into the mean frame of a date.
#include <array>

#include "ephemeris/vec3.hpp"

namespace zelmar::ephemeris {

using Matrix3 = std::array<Vec3, 3>;

// jd: Julian date (dynamical time; U.T. serves, the precession moving 0.00004" a minute).
Matrix3 precession_from_j2000(double jd);

inline Vec3 rotate(const Matrix3& m, const Vec3& v) { return {dot(m[0], v), dot(m[1], v), dot(m[2], v)}; }

// A unit vector from right ascension and declination (radians), and back.
Vec3 direction(double ra, double dec);
struct RaDec {
    double ra = 0;   // radians, -pi to pi
    double dec = 0;  // radians
};
RaDec ra_dec(const Vec3& direction);

}  // namespace zelmar::ephemeris
