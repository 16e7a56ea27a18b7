/*
 * Checks the angle helpers: degrees reduced to radians within one turn, the angle of a point from
 * its y and x, and the turn from ecliptic to equatorial coordinates. Results are compared within
 * small tolerances, since the last digits depend on rounding.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "ephemeris/angles.hpp"
#include "time/angle_constants.hpp"

namespace zelmar::ephemeris {
namespace {

constexpr double kPi = time::kPi;

TEST(ReduceDegrees, GivesRadiansInZeroToTwoPi) {
    // Negative angles wrap upwards: -10 and -370 both become 350 degrees. The expected values
    // divide by the 15-figure constant rather than use kPi.
    const struct { double deg; double rad; } cases[] = {
        {-10, 350 / time::kDegreesPerRadian15Figures}, {720, 0}, {360, 0}, {0, 0}, {90, 90 / time::kDegreesPerRadian15Figures},
        {-370, 350 / time::kDegreesPerRadian15Figures}, {1e6 + 45, std::fmod(1e6 + 45, 360) / time::kDegreesPerRadian15Figures},
    };
    for (const auto& c : cases) EXPECT_NEAR(reduce_degrees(c.deg), c.rad, 1e-12) << c.deg;
    for (double x = -1000; x < 1000; x += 7.3) {
        EXPECT_GE(reduce_degrees(x), 0) << x;
        // Strictly below: a full turn must come out as 0.
        EXPECT_LT(reduce_degrees(x), 2 * kPi) << x;
    }
}

TEST(AngleOf, PutsTheAngleInTheQuadrantOfXAndY) {
    // y comes first, as in atan2, but the result is never negative: (-1, 1) gives 7 pi / 4, not
    // -pi / 4.
    const struct { double y, x, angle; } cases[] = {
        {1, 1, kPi / 4}, {1, -1, 3 * kPi / 4}, {-1, -1, 5 * kPi / 4}, {-1, 1, 7 * kPi / 4},
        {0, 1, 0}, {0, -1, kPi}, {1, 0, kPi / 2}, {-1, 0, 3 * kPi / 2},
    };
    for (const auto& c : cases) EXPECT_NEAR(angle_of(c.y, c.x), c.angle, 1e-15) << c.y << " " << c.x;
}

TEST(EclipticToEquatorial, TurnsAboutTheXAxisByTheObliquity) {
    const double eps = kJ2000ObliquityRad;
    // The ecliptic pole goes to (0, -sin eps, cos eps); the point at 90 degrees of longitude
    // rises out of the equator by eps.
    const Vec3 pole = ecliptic_to_equatorial(0, kPi / 2, 2, eps);
    // Latitude pi / 2 at distance 2, so each component is twice that of the unit pole.
    EXPECT_NEAR(pole[0], 0, 1e-15);
    EXPECT_NEAR(pole[1], -2 * std::sin(eps), 1e-15);
    EXPECT_NEAR(pole[2], 2 * std::cos(eps), 1e-15);
    const Vec3 solstice = ecliptic_to_equatorial(kPi / 2, 0, 1, eps);
    EXPECT_NEAR(solstice[1], std::cos(eps), 1e-15);
    EXPECT_NEAR(solstice[2], std::sin(eps), 1e-15);
    // Lengths are kept.
    const Vec3 v = ecliptic_to_equatorial(4, -0.3, 39.5, eps);
    EXPECT_NEAR(norm(v), 39.5, 1e-12);
}

}  // namespace
}  // namespace zelmar::ephemeris
