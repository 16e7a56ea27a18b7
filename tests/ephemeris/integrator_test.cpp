#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ephemeris/integrator.hpp"
#include "ephemeris/osculating_elements.hpp"
#include "ephemeris_files.hpp"
#include "time/angle_constants.hpp"

namespace zelmar::ephemeris {
namespace {

constexpr double kDeg = time::kDegreesPerRadian;

// Planets on the synthetic circles, read straight from the formula (no table).
platform::Failure circle_planets(double jd, PlanetPositions& out) {
    out.position = testing::circle_places(jd);
    for (int p = 1; p <= 9; ++p) out.distance[p] = norm(out.position[p]);
    return {};
}

Integrator make_integrator(double step, bool planet_masses = true) {
    Integrator in;
    in.orbit = two_body_orbit(2451000.5, 2.5, 0.15, 40 / kDeg, 70 / kDeg, 100 / kDeg, 12 / kDeg);
    in.planets = circle_planets;
    in.step_days = step;
    if (!planet_masses)
        for (int p = 1; p <= 9; ++p) in.masses[p] = 0;
    return in;
}

// The sums and differences of the table agree with one another between rows first..last.
void expect_table_identities(const DifferenceTable& t, int first_row, int last_row, const std::string& when) {
    for (int c = 0; c < 3; ++c) {
        double size = 0;
        for (int r = 0; r <= 7; ++r) size = std::max({size, std::fabs(t(c, 0, r)), std::fabs(t(c, 1, r))});
        const double tol = size * 1e-14;
        for (int r = first_row; r <= std::min(last_row, 5); ++r)
            EXPECT_NEAR(t(c, 1, r) - t(c, 1, r + 1), t(c, 2, r), tol) << when << " c " << c << " r " << r;
        for (int r = first_row; r <= std::min(last_row, 6); ++r)
            EXPECT_NEAR(t(c, 0, r) - t(c, 0, r + 1), t(c, 1, r), tol) << when << " c " << c << " r " << r;
        for (int m = 1; m <= 6; ++m)
            for (int r = first_row; r <= std::min(last_row, 6 - m); ++r)
                EXPECT_NEAR(t(c, 2 + m, r), t(c, 1 + m, r) - t(c, 1 + m, r + 1), 1e-9 * std::fabs(t(c, 2, r)))
                    << when << " c " << c << " m " << m << " r " << r;
    }
}

TEST(Integrator, SunsScaledAccelerationAtOneAu) {
    Integrator in = make_integrator(10, false);
    in.x = {1, 0, 0};
    in.r = 1;
    ASSERT_TRUE(compute_accelerations(in, 2451000.5, false).ok());
    EXPECT_EQ(in.acceleration[0], -295912.21875);
    EXPECT_EQ(in.acceleration[1], 0);
    in.step_days = -10;  // s = h^2 / 100 whatever the direction
    ASSERT_TRUE(compute_accelerations(in, 2451000.5, false).ok());
    EXPECT_EQ(in.acceleration[0], -295912.21875);
}

// What Newton's law gives for the asteroid's acceleration about the Sun (the pull of a planet
// on the asteroid less its pull on the Sun), in two configurations solved by hand.
TEST(Integrator, PlanetsPullTheAsteroidAndTheSun) {
    constexpr float kJupiter = 282.5329f;
    PlanetPositions pl;
    ASSERT_TRUE(circle_planets(2451000.5, pl).ok());
    const Vec3 jupiter = pl.position[5];
    const double rj = pl.distance[5];
    {
        // Halfway between the Sun (without mass) and Jupiter: Jupiter pulls the asteroid with
        // m / (rj / 2)^2 and the Sun with m / rj^2, both towards itself; about the Sun that
        // leaves 3 m / rj^2 towards Jupiter.
        Integrator in = make_integrator(10);
        for (int p = 0; p <= 9; ++p) in.masses[p] = p == 5 ? kJupiter : 0;
        in.x = 0.5 * jupiter;
        in.r = norm(in.x);
        ASSERT_TRUE(compute_accelerations(in, 2451000.5, false).ok());
        for (int c = 0; c < 3; ++c) {
            const double expected = 3 * kJupiter / (rj * rj) * jupiter[c] / rj;
            EXPECT_NEAR(in.acceleration[c], expected, 1e-6 * std::fabs(expected) + 1e-12) << c;
        }
    }
    {
        // At a corner of the equilateral triangle with the Sun and Jupiter (Lagrange's point
        // L4), the planet's pull less the Sun's points at the Sun and is m / rj^2: the asteroid
        // moves as about one body of the two masses, -(M + m) x / rj^3.
        Integrator in = make_integrator(10);
        for (int p = 1; p <= 9; ++p) in.masses[p] = p == 5 ? kJupiter : 0;
        const Vec3 across = (1 / std::hypot(jupiter[0], jupiter[1])) * Vec3{-jupiter[1], jupiter[0], 0};
        in.x = 0.5 * jupiter + (std::sqrt(3.0) / 2 * rj) * across;
        in.r = norm(in.x);
        ASSERT_NEAR(in.r, rj, 1e-12);
        ASSERT_NEAR(norm(in.x - jupiter), rj, 1e-12);
        ASSERT_TRUE(compute_accelerations(in, 2451000.5, false).ok());
        const double both = double{in.masses[0]} + kJupiter;
        for (int c = 0; c < 3; ++c) {
            const double expected = -both * in.x[c] / (rj * rj * rj);
            EXPECT_NEAR(in.acceleration[c], expected, 1e-6 * std::fabs(both / (rj * rj))) << c;
        }
    }
}

TEST(Integrator, StartEvaluatesTheSevenPointsInTheDirectionOfIntegration) {
    for (double h : {10.0, -10.0}) {
        Integrator in = make_integrator(h);
        std::vector<double> dates;
        in.planets = [&](double jd, PlanetPositions& out) {
            dates.push_back(jd - in.orbit.epoch_jd);
            return circle_planets(jd, out);
        };
        ASSERT_TRUE(start_integration(in).ok());
        const std::vector<double> expected = h > 0 ? std::vector<double>{-30, -20, -10, 0, 10, 20, 30}
                                                   : std::vector<double>{30, 20, 10, 0, -10, -20, -30};
        EXPECT_EQ(dates, expected);
        EXPECT_EQ(in.t, 3 * h);
        ASSERT_TRUE(integration_step(in).ok());
        EXPECT_EQ(dates.back(), 4 * h);
    }
}

TEST(Integrator, DifferenceTableHoldsTogetherAfterTheStartAndEveryStep) {
    for (double h : {10.0, -10.0}) {
        Integrator in = make_integrator(h);
        ASSERT_TRUE(start_integration(in).ok());
        expect_table_identities(in.table, 0, 6, "start h " + std::to_string(h));
        for (int step = 1; step <= 30; ++step) {
            ASSERT_TRUE(integration_step(in).ok());
            expect_table_identities(in.table, 0, 0, "step " + std::to_string(step) + " h " + std::to_string(h));
        }
    }
}

// The two-body orbit that the integrator's own Sun follows from the state at the epoch: its
// single-precision mass 295912.21875 is k^2 * 1e9 to 3.5e-8, which alone moves an asteroid
// by about 1e-7 AU a year along its path. Velocities stay in the integrator's units.
struct SunOrbit {
    TwoBodyOrbit orbit;
    double velocity_factor;  // integrator velocity * factor = velocity for the Sun's mass
    OrbitState at(double jd) const {
        OrbitState s = kepler_state(orbit, jd);
        s.velocity = (1 / velocity_factor) * s.velocity;
        return s;
    }
};

SunOrbit sun_orbit(const Integrator& in) {
    const double gm = double{in.masses[0]} * 1e-9;  // AU^3 / day^2
    const double factor = kGaussK / std::sqrt(gm);
    OrbitState s0 = kepler_state(in.orbit, in.orbit.epoch_jd);
    s0.velocity = factor * s0.velocity;
    const OsculatingElements el = osculating_elements(s0);
    SunOrbit ref{two_body_orbit(in.orbit.epoch_jd, el.semimajor_axis_au, el.eccentricity, el.mean_anomaly_rad,
                                el.arg_perihelion_rad, el.node_rad, el.inclination_rad),
                 factor};
    ref.orbit.mean_motion_rad_per_day = std::sqrt(gm) * std::pow(el.semimajor_axis_au, -1.5);
    return ref;
}

TEST(Integrator, WithoutPlanetMassesTheCentreFollowsTwoBodyMotion) {
    for (double h : {10.0, -10.0}) {
        Integrator in = make_integrator(h, false);
        const SunOrbit exact = sun_orbit(in);
        ASSERT_TRUE(start_integration(in).ok());
        double worst_position = 0, worst_velocity = 0;
        for (int step = 1; step <= 40; ++step) {
            ASSERT_TRUE(integration_step(in).ok());
            const OrbitState centre = centre_state(in);
            const OrbitState two_body = exact.at(in.orbit.epoch_jd + in.t - 3 * h);
            worst_position = std::max(worst_position, norm(centre.position - two_body.position));
            worst_velocity = std::max(worst_velocity, norm(centre.velocity - two_body.velocity));
        }
        // Over 400 days the method alone stays within 1e-8 AU; the Sun's pull rounded to single
        // precision at every step (3e-8 of it) brings the difference to some 5e-8 AU.
        EXPECT_LT(worst_position, 1e-7) << h;
        EXPECT_LT(worst_velocity, 3e-8) << h;
    }
}

}  // namespace
}  // namespace zelmar::ephemeris
