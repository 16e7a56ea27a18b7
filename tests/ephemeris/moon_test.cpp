#include <gtest/gtest.h>

#include <cmath>

#include "ephemeris/moon.hpp"

namespace zelmar::ephemeris {
namespace {

constexpr float kPi = 3.14159265f;

TEST(MoonSeparation, IsZeroAtTheMoonAndHalfACircleOpposite) {
    for (double jd = 2451000.5; jd < 2452000; jd += 37.7) {
        const SunMoonPlaces places = sun_and_moon_places(jd);
        EXPECT_NEAR(moon_separation_and_phase(jd, places.moon_ra, places.moon_dec).distance_deg, 0, 0.05) << jd;
        const float anti_ra = places.moon_ra + kPi, anti_dec = -places.moon_dec;
        EXPECT_NEAR(moon_separation_and_phase(jd, anti_ra, anti_dec).distance_deg, 180, 0.05) << jd;
    }
}

TEST(MoonPhase, FollowsTheElongationFromTheSun) {
    // With the star at the Sun's place the distance is the Moon's elongation, and the lit
    // fraction is 50 (1 - cos elongation).
    for (double jd = 2451000.5; jd < 2451060; jd += 2.3) {
        const SunMoonPlaces places = sun_and_moon_places(jd);
        const MoonSeparation m = moon_separation_and_phase(jd, places.sun_ra, places.sun_dec);
        EXPECT_NEAR(m.illuminated_percent, 50 * (1 - std::cos(m.distance_deg / 57.29578f)), 0.05) << jd;
        EXPECT_GE(m.illuminated_percent, 0);
        EXPECT_LE(m.illuminated_percent, 100);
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
