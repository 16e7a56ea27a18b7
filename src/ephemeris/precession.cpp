/*
 * Turns a date into a precession matrix and converts between right ascension with declination and
 * unit vectors, so that a place can be made a vector, rotated and read back as angles.
 */
#include "ephemeris/precession.hpp"

#include <cmath>

#include "time/angle_constants.hpp"

namespace zelmar::ephemeris {

using time::kDegreesPerRadian;

Matrix3 precession_from_j2000(double jd) {
    constexpr double kArcsecond = 1 / 3600.0 / kDegreesPerRadian;
    const double t = (jd - 2451545.0) / 36525;  // Julian centuries from J2000.0
    const double zeta = (2306.2181 * t + 0.30188 * t * t + 0.017998 * t * t * t) * kArcsecond;
    const double z = (2306.2181 * t + 1.09468 * t * t + 0.018203 * t * t * t) * kArcsecond;
    const double theta = (2004.3109 * t - 0.42665 * t * t - 0.041833 * t * t * t) * kArcsecond;
    const double cz = std::cos(zeta), sz = std::sin(zeta), cZ = std::cos(z), sZ = std::sin(z);
    const double ct = std::cos(theta), st = std::sin(theta);
    // Each Vec3 is a row, as rotate expects. At jd 2451545.0 all three angles are 0 and this is
    // the identity.
    return {Vec3{cZ * ct * cz - sZ * sz, -cZ * ct * sz - sZ * cz, -cZ * st},
            Vec3{sZ * ct * cz + cZ * sz, -sZ * ct * sz + cZ * cz, -sZ * st},
            Vec3{st * cz, -st * sz, ct}};
}

Vec3 direction(double ra, double dec) {
    return {std::cos(dec) * std::cos(ra), std::cos(dec) * std::sin(ra), std::sin(dec)};
}

// The vector need not have unit length, since atan2 depends only on the ratio.
RaDec ra_dec(const Vec3& d) { return {std::atan2(d[1], d[0]), std::atan2(d[2], std::hypot(d[0], d[1]))}; }

}  // namespace zelmar::ephemeris
