#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "ephemeris/tree_ephemeris.hpp"
#include "planets/planet_place.hpp"
#include "test_support/real_tree.hpp"
#include "test_support/scripted_platform.hpp"
#include "test_support/swiss_reference.hpp"
#include "time/angle_constants.hpp"

namespace zelmar::planets {
namespace {

constexpr double kDeg = time::kDegreesPerRadian;

// The last-place values of a planet at (ra, dec) degrees, with the Sun at (sun_ra, sun_dec)
// and the three distances.
LastPlace place(double ra, double dec, double sun_ra, double sun_dec, double delta, double r_earth, double r_planet) {
    LastPlace last;
    last.ra = static_cast<float>(ra / kDeg);
    last.dec = static_cast<float>(dec / kDeg);
    last.sun_ra = static_cast<float>(sun_ra / kDeg);
    last.sun_dec = static_cast<float>(sun_dec / kDeg);
    last.distance_au = delta;
    last.earth_sun_au = r_earth;
    last.planet_sun_au = r_planet;
    return last;
}

TEST(PlanetPhysicalData, TheSunsSideOfTheDiskIsItsPositionAngle) {
    // The Sun a little way off the planet in each direction: north is 0, east 90.
    const struct { double sun_ra, sun_dec; double angle; } cases[] = {
        {100, 12, 0}, {102, 10, 90}, {100, 8, 180}, {98, 10, 270}, {102, 12, 44.3}, {98, 12, 315.7},
    };
    for (const auto& c : cases) {
        const PhysicalData d = planet_physical_data(4, place(100, 10, c.sun_ra, c.sun_dec, 1, 1, 1.5));
        EXPECT_NEAR(d.sun_position_angle, c.angle, 0.3) << c.sun_ra << " " << c.sun_dec;
    }
    // Whatever the geometry, the angle is reported in [0, 360).
    for (double sun_ra = 0; sun_ra < 360; sun_ra += 7.5)
        for (double sun_dec = -23; sun_dec <= 23; sun_dec += 11.5) {
            const double a = planet_physical_data(5, place(200, -15, sun_ra, sun_dec, 5, 1, 5.2)).sun_position_angle;
            EXPECT_GE(a, 0);
            EXPECT_LT(a, 360);
        }
}

TEST(PlanetPhysicalData, PhaseAngleFromOppositionToInferiorConjunction) {
    // Mars at opposition: the Sun opposite, r = R + Delta: phase 0 and the bare law.
    const LastPlace opposition = place(190, -5, 10, 5.01, 0.6, 1, 1.6);
    const PhysicalData mars = planet_physical_data(4, opposition);
    EXPECT_NEAR(mars.phase_angle, 0, 0.05);
    // The magnitude is the planet's law for these distances and this phase (the laws are
    // checked against real apparitions below).
    EXPECT_NEAR(mars.magnitude, planet_magnitude(4, 1.6, 0.6, mars.phase_angle, 0), 1e-12);
    // Venus between the Sun and the Earth, half a degree from the Sun: the phase is near 180,
    // and the thin crescent is fainter than the disc at the same distances by 4 magnitudes.
    const PhysicalData venus = planet_physical_data(2, place(100, 20, 100.5, 20, 0.27, 1.0, 0.73));
    EXPECT_GT(venus.phase_angle, 175);
    EXPECT_LE(venus.phase_angle, 180);
    EXPECT_NEAR(venus.magnitude, planet_magnitude(2, 0.73, 0.27, venus.phase_angle, 0), 1e-12);
    EXPECT_GT(venus.magnitude - planet_magnitude(2, 0.73, 0.27, 0, 0), 3.5);
    // Quadrature of Jupiter: elongation 90 degrees, phase angle atan(R / Delta).
    const PhysicalData jupiter = planet_physical_data(5, place(0, 0, 90, 0, 5.1, 1.0, std::hypot(5.1, 1.0)));
    EXPECT_NEAR(jupiter.phase_angle, std::atan(1 / 5.1) * kDeg, 0.01);
}

TEST(PlanetPhysicalData, SaturnEdgeOnHasNoRingTerm) {
    // The Earth in Saturn's equator plane: the planet's direction at right angles to its pole
    // (pole 40.66, 83.52), here on the equator at RA 130.66.
    const LastPlace edge_on = place(130.66, 0, 310, 0, 9, 1, 10);
    const PhysicalData edge = planet_physical_data(6, edge_on);
    EXPECT_NEAR(edge.earth_latitude_b, 0, 1e-4);
    EXPECT_NEAR(edge.magnitude, planet_magnitude(6, 10, 9, edge.phase_angle, 0), 1e-4);
    // Seen from 20 degrees above the ring plane the rings brighten the planet.
    const PhysicalData open = planet_physical_data(6, place(130.66, 20, 310, -20, 9, 1, 10));
    EXPECT_NEAR(std::fabs(open.earth_latitude_b), 20, 0.5);
    EXPECT_LT(open.magnitude, edge.magnitude - 0.5);
    // The pole's position angle may be negative (it is not reduced to [0, 360)).
    bool negative = false;
    for (double ra = 0; ra < 360; ra += 15) {
        const double a = planet_physical_data(8, place(ra, 0, ra + 90, 0, 30, 1, 30)).pole_position_angle;
        EXPECT_GE(a, -90);
        EXPECT_LT(a, 270);
        negative = negative || a < 0;
    }
    EXPECT_TRUE(negative);
}

TEST(PlanetMagnitude, TheLawsGiveTheBrightnessOfRealApparitions) {
    // r, Delta in AU, phase and B in degrees; the magnitudes as the almanacs print them.
    const struct { int planet; double r, delta, phase, b, magnitude; const char* when; } cases[] = {
        {5, 4.96, 3.98, 1.0, 0, -2.9, "Jupiter at opposition, 2023 Nov 3"},
        {2, 0.72, 0.40, 118, 0, -4.7, "Venus at greatest brilliancy"},
        {6, 9.05, 8.07, 0.2, -26, -0.5, "Saturn at opposition with the rings open, 2003 Dec 31"},
        {6, 9.33, 8.35, 0.5, -2.9, 0.5, "Saturn at opposition with the rings nearly edge-on, 2009 Mar 8"},
        {4, 1.38, 0.38, 1.0, 0, -2.8, "Mars at a perihelic opposition, 2003 Aug 28"},
        {8, 29.9, 28.9, 0.0, 0, 7.8, "Neptune at opposition, 2020"},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(planet_magnitude(c.planet, c.r, c.delta, c.phase, c.b), c.magnitude, 0.25) << c.when;
}

// The phase angle and the magnitude of real apparitions against the Swiss Ephemeris (DE431
// places, and its magnitude laws, which are newer than the program's): the geometry of the day
// from swetest is given to the planet's physical data as the search's last place gives it.
TEST(PlanetPhysicalData, AgreesWithTheSwissEphemerisOnRealApparitions) {
    if (const std::string missing = test_support::SwissReference::missing(); !missing.empty()) GTEST_SKIP() << missing;
    // The laws part by a constant a planet: some hundredths, 0.15 for Neptune (brighter since
    // the 1980s) and 0.25 for Venus. The change from one apparition of a planet to the next,
    // which the phase and ring terms make, agrees within 0.05.
    const struct { int planet; double jd; double tolerance; const char* when; } cases[] = {
        {1, 2458889.5, 0.05, "Mercury at greatest eastern elongation, 2020 Feb 10"},
        {2, 2458967.5, 0.25, "Venus at greatest brilliancy, 2020 Apr 28"},
        {2, 2458999.5, 0.25, "Venus a thin crescent before inferior conjunction, 2020 May 30"},
        {4, 2452879.5, 0.08, "Mars at a perihelic opposition, 2003 Aug 28"},
        {4, 2459062.5, 0.08, "Mars at a phase angle of 43 degrees, 2020 Aug 1"},
        {5, 2460251.5, 0.05, "Jupiter at opposition, 2023 Nov 3"},
        {5, 2460341.5, 0.05, "Jupiter near quadrature, 2024 Feb 1"},
        {6, 2453004.5, 0.08, "Saturn at opposition with the rings open, 2003 Dec 31"},
        {6, 2455078.5, 0.08, "Saturn with the rings edge-on to the Earth, 2009 Sep 4"},
        {6, 2457919.5, 0.08, "Saturn at opposition with the rings open the other way, 2017 Jun 15"},
        {7, 2459153.5, 0.05, "Uranus at opposition, 2020 Oct 31"},
        {8, 2459103.5, 0.15, "Neptune at opposition, 2020 Sep 11"},
    };
    // swetest's bodies: 0 the Sun, 2 Mercury, 3 Venus, 4 Mars ... 8 Neptune.
    const auto body = [](int planet) { return std::to_string(planet == 1 ? 2 : planet == 2 ? 3 : planet); };
    const auto place_of = [](const std::string& b, double jd) {
        const auto rows = test_support::SwissReference::rows("-p" + b + " -j2000 -noaberr -nodefl -fJadR -bj" + std::to_string(jd) + " -n1");
        return rows.size() == 1 ? rows[0] : std::vector<double>{};
    };
    int last_planet = 0;
    double last_ours = 0, last_reference = 0;
    for (const auto& c : cases) {
        const std::vector<double> planet = place_of(body(c.planet), c.jd), sun = place_of("0", c.jd);
        const auto helio = test_support::SwissReference::rows("-p" + body(c.planet) + " -hel -fJR -bj" + std::to_string(c.jd) + " -n1");
        ASSERT_EQ(planet.size(), 4u) << c.when;
        ASSERT_EQ(sun.size(), 4u) << c.when;
        ASSERT_EQ(helio.size(), 1u) << c.when;
        const double delta = planet[3], big_r = sun[3], r = helio[0][1];
        const PhysicalData d = planet_physical_data(c.planet, place(planet[1], planet[2], sun[1], sun[2], delta, big_r, r));
        // The angle at the planet of the triangle that the three distances make.
        const double phase = std::acos((r * r + delta * delta - big_r * big_r) / (2 * r * delta)) * kDeg;
        EXPECT_NEAR(d.phase_angle, phase, 0.01) << c.when;
        const double magnitude = test_support::SwissReference::magnitude(body(c.planet), c.jd);
        ASSERT_FALSE(std::isnan(magnitude)) << c.when;
        EXPECT_NEAR(d.magnitude, magnitude, c.tolerance) << c.when << ": phase angle " << phase;
        if (c.planet == last_planet) {
            EXPECT_NEAR(d.magnitude - last_ours, magnitude - last_reference, 0.05) << c.when << ": the change from the one before";
        }
        last_planet = c.planet;
        last_ours = d.magnitude;
        last_reference = magnitude;
    }
}

TEST(PlanetData, TheTableOfThePlanets) {
    EXPECT_EQ(planet_data(1).name, "Mercury");
    EXPECT_EQ(planet_data(8).name, "Neptune");
    EXPECT_EQ(planet_data(9).name, "Pluto  ");
    EXPECT_FLOAT_EQ(planet_data(5).radius_er, 11.1942f);
    EXPECT_FALSE(planet_data(9).has_pole);
    EXPECT_EQ(planet_data(3).radius_er, 0);
}

TEST(PlanetApparentPosition, AgreesWithAnIndependentEphemeris) {
    std::string why_not;
    const auto tree = test_support::real_tree(why_not);
    if (tree.empty()) GTEST_SKIP() << why_not;
    if (const std::string missing = test_support::SwissReference::missing(); !missing.empty()) GTEST_SKIP() << missing;
    // The places come from the tree's series alone: no platform, no console.
    platform::Files files(tree);
    ephemeris::TreeEphemeris eph(files);
    for (int planet : {1, 2, 4, 5, 6, 7, 8}) {
        // swetest: 2 Mercury, 3 Venus, 4 Mars ... 8 Neptune; astrometric places J2000.
        const auto rows = test_support::SwissReference::rows("-p" + std::to_string(planet == 1 ? 2 : planet == 2 ? 3 : planet) +
                                                             " -j2000 -noaberr -nodefl -fJadR -bj2436757.1 -s3652.5 -n9");
        ASSERT_EQ(rows.size(), 9u);
        // VSOP87 against DE431: a few hundredths of an arc second for the inner planets,
        // growing to one or two for Uranus and Neptune decades from 2000.
        const double limit_arcsec = planet <= 4 ? 0.1 : planet <= 6 ? 0.4 : 2.0;
        for (const auto& row : rows) {
            const PlanetPlace a = planet_apparent_position(eph, planet, row[0], 0);
            const double ra = row[1] / kDeg, dec = row[2] / kDeg;
            const double sep = std::acos(std::min(1.0, std::sin(dec) * std::sin(a.dec_rad) +
                                                           std::cos(dec) * std::cos(a.dec_rad) * std::cos(ra - a.ra_rad))) *
                               kDeg * 3600;
            EXPECT_LT(sep, limit_arcsec) << "planet " << planet << " JD " << row[0];
            EXPECT_NEAR(a.distance_au / row[3], 1, 3e-6) << "planet " << planet << " JD " << row[0];
            EXPECT_GE(a.ra_rad, 0);
            EXPECT_LT(a.ra_rad, time::kTwoPi);
            // The coarse places that steer the search are off by well under the 6.7 Earth radii
            // between the second stage's limit and an event, seen on the fundamental plane.
            const PlanetPlace coarse = planet_apparent_position(eph, planet, row[0], 0.00001f);
            const double off_rad = std::hypot((coarse.ra_rad - a.ra_rad) * std::cos(dec), coarse.dec_rad - a.dec_rad);
            EXPECT_LT(off_rad * a.distance_au / 4.26345e-5, 3.0) << "planet " << planet << " JD " << row[0];
            EXPECT_EQ(a.last.distance_au, a.distance_au);
            EXPECT_NEAR(a.last.earth_sun_au, 1, 0.0171);
        }
    }
}

}  // namespace
}  // namespace zelmar::planets
