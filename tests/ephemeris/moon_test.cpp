#include <gtest/gtest.h>

#include <cmath>

#include "ephemeris/moon.hpp"
#include "test_support/swiss_reference.hpp"
#include "time/angle_constants.hpp"

namespace zelmar::ephemeris {
namespace {

constexpr float kPi = time::kPiF;
constexpr double kDeg = time::kDegreesPerRadian;

TEST(MoonSeparation, IsZeroAtTheMoonAndHalfACircleOpposite) {
    for (double jd = 2451000.5; jd < 2452000; jd += 37.7) {
        const SunMoonPlaces places = sun_and_moon_places(jd);
        EXPECT_NEAR(moon_separation_and_phase(jd, places.moon_ra, places.moon_dec).distance_deg, 0, 0.05) << jd;
        const float anti_ra = places.moon_ra + kPi, anti_dec = -places.moon_dec;
        EXPECT_NEAR(moon_separation_and_phase(jd, anti_ra, anti_dec).distance_deg, 180, 0.05) << jd;
    }
}

// Over two lunations, against the Swiss Ephemeris (DE431): the distance from a star at the
// Moon's apparent place and from one at the Sun's, and the illuminated fraction of the Moon.
TEST(MoonPhase, AgreesWithTheSwissEphemerisOverTwoLunations) {
    if (const std::string missing = test_support::SwissReference::missing(); !missing.empty()) GTEST_SKIP() << missing;
    const std::string dates = " -bj2451000.5 -s1.37 -n44";
    const auto moon = test_support::SwissReference::rows("-p1 -fJad-" + dates);
    const auto sun = test_support::SwissReference::rows("-p0 -fJad" + dates);
    ASSERT_EQ(moon.size(), 44u);
    ASSERT_EQ(sun.size(), 44u);
    for (size_t k = 0; k < moon.size(); ++k) {
        const double jd = moon[k][0];
        const auto rad = [](double deg) { return static_cast<float>(deg / kDeg); };
        const float moon_ra = rad(moon[k][1]), moon_dec = rad(moon[k][2]), sun_ra = rad(sun[k][1]), sun_dec = rad(sun[k][2]);
        const double elongation =
            std::acos(std::sin(moon_dec) * std::sin(sun_dec) + std::cos(moon_dec) * std::cos(sun_dec) * std::cos(moon_ra - sun_ra)) * kDeg;
        // A star where the Moon is, a star where the Sun is.
        const MoonSeparation at_moon = moon_separation_and_phase(jd, moon_ra, moon_dec);
        const MoonSeparation at_sun = moon_separation_and_phase(jd, sun_ra, sun_dec);
        // The low-precision Moon stays within 0.14 degrees of DE431 here, its phase within
        // 0.18 per cent.
        EXPECT_LT(at_moon.distance_deg, 0.25) << jd;
        EXPECT_NEAR(at_sun.distance_deg, elongation, 0.25) << jd;
        EXPECT_NEAR(at_sun.illuminated_percent, 100 * moon[k][3], 0.3) << jd;
        EXPECT_NEAR(at_moon.illuminated_percent, at_sun.illuminated_percent, 1e-4) << jd << ": the phase is the Moon's own";
    }
}

TEST(MoonPhase, FullAndNewMoonsOf2000) {
    const struct { double jd; float low, high; } cases[] = {
        {2451564.69, 99.5f, 100},  // full moon, 2000 January 21 4:40 UT (a total eclipse)
        {2451550.26, 0, 0.5f},     // new moon, 2000 January 6 18:14 UT
        {2451557.5, 40, 60},       // first quarter, 2000 January 14
    };
    for (const auto& c : cases) {
        const float lit = moon_separation_and_phase(c.jd, 0, 0).illuminated_percent;
        EXPECT_GE(lit, c.low) << c.jd;
        EXPECT_LE(lit, c.high) << c.jd;
    }
}

}  // namespace
}  // namespace zelmar::ephemeris
