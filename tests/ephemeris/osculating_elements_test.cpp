/*
 * Checks the conversions between orbital elements, state vectors and geocentric places. The first
 * two tests are round trips: two_body_orbit and kepler_state turn known elements into a state, and
 * osculating_elements must recover them or lead to the right perihelion date. The geocentric place
 * starts instead from hand-made vectors whose answer can be worked out on paper, first without
 * motion and then with it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "ephemeris/osculating_elements.hpp"
#include "time/angle_constants.hpp"

namespace zelmar::ephemeris {
namespace {

constexpr double kDeg = time::kDegreesPerRadian;

// Wraps the difference into -pi to pi, so that angles on either side of the 0 to 2 pi seam compare
// as close: 359.9 degrees against 0.1 gives the equivalent of -0.2 degrees, not 359.8.
double angle_difference(double a, double b) { return std::remainder(a - b, time::kTwoPi); }

TEST(OsculatingElements, GiveBackTheElementsTheStateWasMadeFrom) {
    const struct { double a, e, m, w, node, inc; } cases[] = {
        {2.7666, 0.0786, 334.33, 73.53, 80.27, 10.59},  // a main-belt orbit
        {1.458, 0.223, 12.0, 178.9, 304.3, 10.83},
        {5.2, 0.6, 181.0, 0.5, 359.5, 2.0},
        {3.0, 0.3, 90.0, 250.0, 20.0, 135.0},   // retrograde
        {17.8, 0.85, 300.0, 111.0, 58.0, 162.2},
    };
    for (const auto& c : cases) {
        const TwoBodyOrbit orbit =
            two_body_orbit(2451545.0, c.a, c.e, c.m / kDeg, c.w / kDeg, c.node / kDeg, c.inc / kDeg);
        // The state is taken at the epoch of the orbit itself, so the mean anomaly must come back
        // as it was put in.
        const OsculatingElements el = osculating_elements(kepler_state(orbit, 2451545.0));
        EXPECT_NEAR(el.semimajor_axis_au, c.a, 1e-10 * c.a) << c.a;
        EXPECT_NEAR(el.eccentricity, c.e, 1e-11) << c.a;
        EXPECT_NEAR(angle_difference(el.mean_anomaly_rad, c.m / kDeg), 0, 1e-9) << c.a;
        EXPECT_NEAR(angle_difference(el.arg_perihelion_rad, c.w / kDeg), 0, 1e-9) << c.a;
        EXPECT_NEAR(angle_difference(el.node_rad, c.node / kDeg), 0, 1e-9) << c.a;
        EXPECT_NEAR(el.inclination_rad, c.inc / kDeg, 1e-10) << c.a;
        EXPECT_NEAR(el.mean_motion_deg_per_day, 0.985607668601426 / std::pow(c.a, 1.5), 1e-9) << c.a;
        // Angles lie in [0, 2 pi).
        for (double angle : {el.mean_anomaly_rad, el.arg_perihelion_rad, el.node_rad}) {
            EXPECT_GE(angle, 0);
            EXPECT_LT(angle, time::kTwoPi);
        }
    }
}

TEST(OsculatingElements, PerihelionDateIsTheNearerPerihelion) {
    const TwoBodyOrbit orbit = two_body_orbit(2451545.0, 2.5, 0.1, 0, 1, 2, 0.3);
    // For a = 2.5 the motion is about 0.2493 degrees a day and the period about 1443.8 days. Half
    // of that is 721.9, so 10, 300 and 700 days expect the perihelion just passed and 1000 days
    // the next one.
    const double period = 360 / (0.985607668601426 / std::pow(2.5, 1.5));
    for (double days : {10.0, 300.0, 700.0, 1000.0}) {
        const OsculatingElements el = osculating_elements(kepler_state(orbit, 2451545.0 + days));
        const double expected = days < period / 2 ? 2451545.0 : 2451545.0 + period;
        EXPECT_NEAR(perihelion_date(2451545.0 + days, el), expected, 1e-5) << days;
    }
}

TEST(GeocentricPlace, GivesRightAscensionInZeroTo24AndTheGeometricDistance) {
    const Vec3 earth{0.3, -0.9, 0.1};
    const struct { Vec3 rho; double ra, dec; } cases[] = {
        {{1, 0, 0}, 0, 0}, {{0, 1, 0}, 6, 0}, {{-1, 0, 0}, 12, 0}, {{0, -1, 0}, 18, 0},
        {{1, 1, 1.41421356237309505}, 3, 45}, {{-1, -1, -1.41421356237309505}, 15, -45},
    };
    for (const auto& c : cases) {
        // At rest, with the Earth at rest too: no light-time shift.
        OrbitState asteroid;
        asteroid.position = earth + c.rho;
        const GeocentricPlace place = geocentric_place(asteroid, earth, earth, earth);
        EXPECT_NEAR(place.ra_hours, c.ra, 1e-12) << c.ra;
        EXPECT_NEAR(place.dec_degrees, c.dec, 1e-12) << c.ra;
        EXPECT_DOUBLE_EQ(place.distance_au, norm(c.rho));
    }
}

TEST(GeocentricPlace, TakesAwayTheMotionsTimesTheLightTime) {
    // 1 AU away along X, moving along +Y at 0.01 AU per Gaussian unit, the Earth moving at
    // 0.0172 AU per day along +Y (the table gives it 10 days either side).
    OrbitState asteroid;
    asteroid.position = {1, 0, 0};
    asteroid.velocity = {0, 0.01, 0};
    const Vec3 earth{0, 0, 0}, before{0, -0.172, 0}, after{0, 0.172, 0};
    const GeocentricPlace place = geocentric_place(asteroid, earth, before, after);
    const float tau = static_cast<float>(0.00009935244740213367);
    // Before minus after is -0.344 AU over 20 days, or -0.0172 a day; adding 0.01 leaves -0.0072,
    // so y is about 7.2e-7 AU.
    const double y = -(static_cast<float>(-0.344 / 20) + 0.01) * tau;
    ASSERT_GT(y, 0);  // the Earth term, per day, outweighs the asteroid's own motion here
    EXPECT_NEAR(place.ra_hours, std::atan(y) * kDeg / 15, 1e-12);
    // The distance must be the one before the shift: the shifted vector is longer by y * y / 2,
    // about 2.6e-13, which this exact comparison would catch.
    EXPECT_EQ(place.distance_au, 1);
}

}  // namespace
}  // namespace zelmar::ephemeris
