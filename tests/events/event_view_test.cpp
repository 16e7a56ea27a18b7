#include <gtest/gtest.h>

#include <cmath>

#include "events/event_view.hpp"
#include "events/projection.hpp"
#include "review/review_fixture.hpp"
#include "time/angle_constants.hpp"

namespace zelmar::events {
namespace {

TEST(ProjectPoint, AgreesWithTheSphereInClosedForm) {
    // On the equator the geocentric latitude is the geodetic one; at the poles too.
    const struct { float lon, lat, centre_lon, centre_lat; float x, y, z; } cases[] = {
        {10, 0, 10, 0, 0, 0, 1},       // the sub-point sees the star in the zenith
        {100, 0, 10, 0, 1, 0, 0},      // 90 degrees east: on the eastern limb
        {-80, 0, 10, 0, -1, 0, 0},     // 90 degrees west
        {190, 0, 10, 0, 0, 0, -1},     // opposite: the star in the nadir
        {0, 90, 0, 0, 0, 1, 0},        // the north pole on the northern limb
        {37, 90, 0, 90, 0, 0, 1},      // a star at the pole stands in the zenith of the pole
        {0, 0, 0, 90, 0, -1, 0},       // and on the horizon of the equator
    };
    for (const auto& c : cases) {
        const ProjectedPoint p = project_point(c.lon, c.lat, c.centre_lon, c.centre_lat, 1);
        EXPECT_NEAR(p.x, c.x, 2e-6) << c.lon << " " << c.lat;
        EXPECT_NEAR(p.y, c.y, 2e-6) << c.lon << " " << c.lat;
        EXPECT_NEAR(p.z, c.z, 2e-6) << c.lon << " " << c.lat;
    }
}

TEST(ProjectPoint, TakesTheGeocentricLatitudeOfAMiddleLatitude) {
    // The geocentric latitude of 45 degrees on the WGS84 ellipsoid is 44.8075768 degrees (PROJ:
    // cs2cs +proj=longlat +ellps=WGS84 +to +proj=longlat +geoc +ellps=WGS84). z is the sine
    // of the star's altitude for a star on the equator on the place's meridian.
    const ProjectedPoint p = project_point(0, 45, 0, 0, 2);
    EXPECT_NEAR(p.z, 2 * std::cos(44.8075768 / time::kDegreesPerRadian), 1e-5);
    EXPECT_NEAR(p.y, 2 * std::sin(44.8075768 / time::kDegreesPerRadian), 1e-5);
    EXPECT_NEAR(p.x, 0, 1e-6);
}

TEST(EventView, SunElongationSetsTheFaintestStarWorthShowing) {
    const struct { float elongation; float limit; } cases[] = {
        {30, 16}, {19.9f, 9}, {15, 9}, {14.9f, 8}, {13, 8}, {11.9f, 7}, {9.9f, 5}, {0.5f, 5},
    };
    for (const auto& c : cases) {
        // The Sun on the equator c.elongation degrees east of the star on the equator.
        const float e = sun_elongation(0, 0, c.elongation, 0);
        EXPECT_NEAR(e, c.elongation, 2e-3) << c.elongation;
        EXPECT_EQ(star_mag_limit(c.elongation), c.limit) << c.elongation;
    }
    EXPECT_NEAR(sun_elongation(0, 0, 180, 0), 180, 0.01);
    EXPECT_NEAR(sun_elongation(10, 30, 100, -30), 104.4775, 0.01);  // cos = -1/4
}

TEST(EventView, MagnitudeDropOfTwoLightsAddedTogether) {
    const struct { float star, object, drop; } cases[] = {
        {10, 10, 0.7526f},  // equal lights: 2.5 log10 2
        {10, 15, 5.0108f},  // a faint asteroid: nearly its whole difference
        {8, -2.5f, 0.0001f},
    };
    for (const auto& c : cases) EXPECT_NEAR(mag_drop(c.star, c.object), c.drop, 2e-4) << c.star << " " << c.object;
}

TEST(EventView, QuadrantFromTheSideThePathRunsOn) {
    const struct { float x, y, dx, dy; int quadrant; } cases[] = {
        {0, 0.5f, 1, 1, 2},    // same signs, q = y - x dy/dx > 0
        {0, -0.5f, 1, 1, 1},   // same signs, q < 0
        {0, 0.5f, 1, -1, 0},   // opposite signs, q > 0
        {0, -0.5f, 1, -1, 3},  // opposite signs, q < 0
        {1, 0.5f, 1, 0, 0},    // dy 0 has its own sign: opposite to dx
        {1, 0, -1, -2, 1},     // q = 0 - 1 x 2 = -2
    };
    for (const auto& c : cases) EXPECT_EQ(path_quadrant(c.x, c.y, c.dx, c.dy), c.quadrant) << c.x << " " << c.y;
}

TEST(EventView, LoadsTheRecordWithTheStarsPlaceAndThePathShift) {
    ReviewValues v;
    v.path_shift_x = 0.25f;
    v.path_shift_y = -0.5f;
    // At the catalogue's epoch, where the ground geometry is carried into the date's frame as it is.
    events::EventRecord r = review::test::at_j2000(review::test::asteroid_event());
    r.dx_per_hour = 0;
    const EventView e = review::test::view_of(r, v);
    EXPECT_EQ(e.star_ra_text, " 5 12 03.456");
    EXPECT_EQ(e.star_dec_text, "-12 34 56.78");
    EXPECT_NEAR(e.star_ra_rad, (5 + 12 / 60.0 + 3.4 / 3600) * 15 / time::kDegreesPerRadian, 1e-6);
    EXPECT_NEAR(e.star_dec_rad, -(12 + 34 / 60.0 + 56.7 / 3600) / time::kDegreesPerRadian, 1e-6);
    EXPECT_FLOAT_EQ(e.x, 0.25f);
    EXPECT_FLOAT_EQ(e.y, 0.1f - 0.5f);
    EXPECT_FLOAT_EQ(e.dx_per_hour, 0.0001f);  // a rate of exactly 0 would divide by zero
    // 2000 Jan 1 at 0 h is JD 2451544.5, and the time text's whole hours are 12.
    EXPECT_DOUBLE_EQ(e.event_jd, 2451544.5 + 12.0 / 24);
    EXPECT_FALSE(e.is_planet);
    EXPECT_TRUE(review::test::view_of(review::test::planet_event()).is_planet);
}

TEST(EventView, ObserverDistanceFromTheCentreLine) {
    // The centre line runs 0.1 Earth radius north of the observer at (0, 0); 0.1 / 1 AU x
    // 8.794 = 0.88 arc second. A shadow at X = 0.3 moving east at 1 Earth radius an hour is
    // abeam the observer's place of T0 0.3 h before T0; but the observer turns east with the
    // Earth, so the shadow is abeam it when 0.3 + t = sin(0.2625161 t) (t in hours, the star on
    // the equator): later than -0.3 h, the Earth having carried the observer towards it.
    EventView e = review::test::view_of([] {
        auto r = review::test::at_j2000(review::test::asteroid_event());
        r.x0 = 0.3;
        return r;
    }());
    double lo = -1, hi = 0;
    for (int i = 0; i < 60; ++i) {
        const double t = (lo + hi) / 2;
        (0.3 + t - std::sin(0.2625161 * t) > 0 ? hi : lo) = t;
    }
    const double t = (lo + hi) / 2;
    observer_geometry(e, 0, 0);
    EXPECT_TRUE(e.closest_approach_settled);
    EXPECT_NEAR(e.closest_approach_shift, t * 15, 0.01 / 3600 * 15);
    EXPECT_NEAR(e.observer_xi, std::sin(0.2625161 * t), 1e-5);
    EXPECT_NEAR(e.observer_zeta, std::cos(0.2625161 * t), 1e-5);
    EXPECT_NEAR(e.sun_zeta, -std::cos(0.2625161 * t), 1e-5);
    EXPECT_NEAR(e.path_distance_er, -0.1, 1e-6);
    EXPECT_EQ(e.path_distance_text, "  0.9 ");
    // 30 degrees west along the equator, with the shadow abeam at T0, the star stands 60 degrees
    // high and the observer's time is T0 itself.
    e = review::test::view_of([] {
        auto r = review::test::at_j2000(review::test::asteroid_event());
        r.x0 = -0.5;
        return r;
    }());
    observer_geometry(e, -30, 0);
    EXPECT_NEAR(e.closest_approach_shift, 0, 1e-5);
    EXPECT_NEAR(e.observer_zeta, 0.8660254, 1e-6);
    EXPECT_NEAR(e.observer_xi, -0.5, 1e-6);
}

TEST(EventView, ObserverDistanceWithTheEarthTurningUnderASlantedPath) {
    // A path running north-east across the disc. The distance of the observer's place from the
    // centre line is measured at the observer's own time: against a brute-force search for the
    // instant the shadow is abeam the turned place (its along-track offset is zero).
    const struct {
        float longitude, latitude, star_dec;
    } cases[] = {{0, 0, 0}, {40, 30, 20}, {-60, -35, -25}, {75, 10, 5}};
    for (const auto& c : cases) {
        EventView e = review::test::view_of([&] {
            auto r = review::test::at_j2000(review::test::asteroid_event());
            r.x0 = 0.2;
            r.y0 = -0.3;
            r.dx_per_hour = 0.6;
            r.dy_per_hour = 0.35;
            r.star_dec_deg = c.star_dec;
            return r;
        }());
        observer_geometry(e, c.longitude, c.latitude);
        ASSERT_TRUE(e.closest_approach_settled);
        const double vx = 0.6, vy = 0.35, v = std::hypot(vx, vy);
        double best_t = 0, best_along = 1e9;
        for (double t = -3; t <= 3; t += 1e-5) {
            const ProjectedPoint p = project_point(c.longitude, c.latitude,
                                                   static_cast<float>(-0.2625161 * time::kDegreesPerRadian * t), c.star_dec, 1);
            const double along = std::fabs(((0.2 - p.x) * vx + (-0.3 - p.y) * vy) / v - (-t * v));
            if (along < best_along) best_along = along, best_t = t;
        }
        const ProjectedPoint p = project_point(c.longitude, c.latitude,
                                               static_cast<float>(-0.2625161 * time::kDegreesPerRadian * best_t), c.star_dec, 1);
        const double distance = ((0.2 - p.x) * vy - (-0.3 - p.y) * vx) / v;
        EXPECT_NEAR(e.closest_approach_shift / 15, best_t, 2e-5) << c.longitude << " " << c.latitude;
        EXPECT_NEAR(e.path_distance_er, distance, 2e-5) << c.longitude << " " << c.latitude;
        EXPECT_NEAR(e.observer_zeta, p.z, 2e-5);
    }
}

}  // namespace
}  // namespace zelmar::events
