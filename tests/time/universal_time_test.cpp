#include "time/universal_time.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace zelmar::time {
namespace {

TEST(UniversalTime, TheDateRollsWithDeltaT) {
    const double jd = 2451544.5;
    const struct { float t, delta_t; double jd0; float t0; } cases[] = {
        {23.95f, 0.02f, jd, 23.93f},
        {0.01f, 0.02f, jd - 1, 23.99f},
        {24.5f, 0.02f, jd + 1, 0.48f},
        {12.0f, 0.0f, jd, 12.0f},
    };
    for (const auto& c : cases) {
        const UniversalTime ut = universal_time(jd, c.t, c.delta_t);
        EXPECT_EQ(ut.jd0, c.jd0) << c.t;
        EXPECT_NEAR(ut.t0, c.t0, 1e-5) << c.t;
    }
}

// A typed Delta T of any size ends at once (a loop of 24 h steps never ends on 1e20 s) and
// gives an hour within the day.
TEST(UniversalTime, AnyDeltaTEndsWithAnHourOfTheDay) {
    const double jd = 2451544.5;
    const struct { float delta_t; double jd0; } cases[] = {
        {1e20f / 3600, 0},  // days beyond what the hour holds: any day, but an hour in [0, 24)
        {-1e20f / 3600, 0},
        {3e38f, 0},
        {100.25f, jd - 4},  // 12 h - 100.25 h = 4 days earlier at 7.75 h
    };
    for (const auto& c : cases) {
        const UniversalTime ut = universal_time(jd, 12, c.delta_t);
        EXPECT_GE(ut.t0, 0) << c.delta_t;
        EXPECT_LT(ut.t0, 24) << c.delta_t;
        if (c.jd0 != 0) {
            EXPECT_EQ(ut.jd0, c.jd0) << c.delta_t;
        }
    }
    EXPECT_FLOAT_EQ(universal_time(jd, 12, 100.25f).t0, 7.75f);
    EXPECT_TRUE(std::isnan(universal_time(jd, 12, std::nanf("")).t0));
}

TEST(SiderealTime, AgreesWithTheIauExpression) {
    // GMST = 280.46061837 + 360.98564736629 (JD - 2451545) degrees, good to far better than
    // the 0.01 degree asked of it here.
    for (double jd0 : {2451544.5, 2415020.5, 2460389.5, 2469807.5}) {
        for (float t0 : {0.0f, 6.5f, 23.9f}) {
            const double jd = jd0 + t0 / 24.0;
            double iau = std::fmod(280.46061837 + 360.98564736629 * (jd - 2451545), 360.0);
            if (iau < 0) iau += 360;
            double diff = greenwich_sidereal_degrees(jd0, t0) - iau;
            diff -= 360 * std::round(diff / 360);
            EXPECT_NEAR(diff, 0, 0.01) << jd0 << " " << t0;
            EXPECT_GE(greenwich_sidereal_degrees(jd0, t0), 0);
            EXPECT_LT(greenwich_sidereal_degrees(jd0, t0), 360);
        }
    }
}

}  // namespace
}  // namespace zelmar::time
