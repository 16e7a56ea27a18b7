#include <gtest/gtest.h>

#include <cmath>

#include "search/asteroid_search.hpp"
#include "search/shadow.hpp"
#include "time/angle_constants.hpp"

namespace zelmar::search {
namespace {

constexpr double kDeg = time::kDegreesPerRadian;
constexpr double kS = kEarthRadiusAu;  // Earth radius seen from 1 AU, radians

TEST(ShadowCoordinates, HandMadeGeometry) {
    const struct { const char* name; double ra_b, ra_s, dec_b, dec_s; float dist; float x, y; } cases[] = {
        {"body on the star", 1.0, 1.0, 0.3, 0.3, 2.0f, 0, 0},
        {"north of the star on the equator", 2.0, 2.0, std::asin(3 * kS), 0, 1.0f, 0, 3},
        {"east of the star on the equator", 2.0 + std::asin(2 * kS), 2.0, 0, 0, 1.0f, 2, 0},
        {"twice as far, twice the offset", 2.0 + std::asin(2 * kS), 2.0, 0, 0, 2.0f, 4, 0},
        {"west and south", 2.0 - std::asin(kS), 2.0, -std::asin(kS), 0, 1.0f, -1, -1},
    };
    for (const auto& c : cases) {
        const ShadowPoint p = shadow_coordinates(c.ra_b, c.ra_s, c.dec_b, c.dec_s, c.dist);
        EXPECT_NEAR(p.x, c.x, 1e-4) << c.name;
        EXPECT_NEAR(p.y, c.y, 1e-4) << c.name;
    }
}

TEST(Track, DistanceAndFractionOfClosestApproach) {
    const struct { ShadowPoint a, b; float d, f, n; } cases[] = {
        {{-10, 1}, {10, 1}, -1, 0.5f, 20},     // eastwards north of the centre: D negative
        {{10, 1}, {-10, 1}, 1, 0.5f, 20},      // westwards: D changes sign
        {{0, -5}, {0, 15}, 0, 0.25f, 20},      // through the centre a quarter of the way
        {{3, 4}, {6, 8}, 0, -1.0f, 5},         // moving away: the closest approach lies before
    };
    for (const auto& c : cases) {
        const Track t = track_between(c.a, c.b);
        EXPECT_NEAR(t.d, c.d, 1e-6);
        EXPECT_NEAR(t.f, c.f, 1e-6);
        EXPECT_NEAR(t.n, c.n, 1e-6);
    }
}

TEST(DayTables, QuadraticThroughThreeSamplesTenDaysApart) {
    auto y = [](double t) { return 3 + 2 * t + 0.5 * t * t; };
    const Quadratic q = quadratic_through(y(0), y(10), y(20));
    EXPECT_DOUBLE_EQ(q.a2, 0.5);
    EXPECT_DOUBLE_EQ(q.a1, 2);
    for (double t : {0.0, 3.5, 10.0, 17.0}) EXPECT_NEAR(q.at(t), y(t), 1e-12);
}

TEST(ZoneSources, BandsReadTheirZonesAndTheBrightStars) {
    const struct { double lo, hi; std::vector<std::string> zones; } cases[] = {
        {-1.2, -0.8, {"ppm-00N", "ppm7-00", "ppm400"}},
        {-8.0, -4.0, {"ppm-00S", "ppm7-00", "ppm400"}},
        {21.0, 25.0, {"ppm20", "ppm400"}},
        {20.0, 25.0, {"ppm10", "ppm20", "ppm400"}},  // 0.7 degrees of margin reach the zone below
        {9.5, 9.8, {"ppm00", "ppm10", "ppm700", "ppm400"}},
        {-25.5, -24.0, {"ppm-20", "ppm7-20", "ppm400"}},
        {-20.5, -19.0, {"ppm-20", "ppm-10", "ppm7-20", "ppm7-10", "ppm400"}},
        {89.0, 89.6, {"ppm80", "ppm400"}},  // past the pole: the polar zone
        // A fast body crossing the whole of ppm-00N in a day: its stars are read too.
        {-1.9, 0.4, {"ppm-00S", "ppm-00N", "ppm00", "ppm7-00", "ppm700", "ppm400"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> names;
        for (const auto& z : zone_sources(c.lo, c.hi)) names.push_back(z.substr(z.find_last_of('\\') + 1));
        EXPECT_EQ(names, c.zones) << c.lo << " .. " << c.hi;
    }
}

TEST(IndexLines, WindowsAndTheirEdges) {
    const struct { double lo, hi; int line_lo, line_hi; } cases[] = {
        {10.3, 12.7, 11, 14},
        {0.01, 2.0, 1, 3},       // before the first line: from line 1
        {359.5, 361.5, 360, 3},  // across 0h: the upper line comes round
        {362.0, 364.0, 361, 5},  // carried wholly past 0h: from the last line, so the scan wraps
    };
    for (const auto& c : cases) {
        const IndexLines l = index_lines(c.lo, c.hi);
        EXPECT_EQ(l.lo, c.line_lo) << c.lo;
        EXPECT_EQ(l.hi, c.line_hi) << c.hi;
    }
}

// An asteroid at 1 AU moving east along a parallel of declination: its shadow runs along
// Y = miss (Earth radii) and crosses X = 0 at the given hour of the day.
struct StraightPass {
    double star_ra = 1.0;
    double miss = 0;
    double hour = 7.25;
    double jd_i = 2460000.5;
    double rate = 40 * kS;  // radians per day: 40 Earth radii a day
    double dec() const { return std::asin(miss * kS); }
    catalogue::ApparentPlace operator()(double jd, float) const {
        catalogue::ApparentPlace a;
        const double ra = star_ra + rate * (jd - jd_i - hour / 24) / std::cos(dec());
        a.ra_hours = ra * kDeg / 15;
        a.dec_degrees = dec() * kDeg;
        a.distance_au = 1;
        return a;
    }
};

TEST(FinalHour, ClosestApproachAndTheStrictLimit) {
    const struct { double miss; bool event; } cases[] = {{1.29, true}, {1.3, false}, {0.0, true}, {-1.29, true}, {-1.31, false}};
    for (const auto& c : cases) {
        StraightPass pass;
        pass.miss = c.miss;
        const auto fh = narrow_to_final_hour(pass.jd_i, {pass.star_ra, 0}, pass);
        ASSERT_TRUE(fh) << c.miss;
        EXPECT_EQ(fh->m, 7) << c.miss;
        EXPECT_NEAR(fh->t_hours, 7.25, 1e-4) << c.miss;
        EXPECT_NEAR(std::fabs(fh->track.d), std::fabs(c.miss), 1e-5) << c.miss;
        EXPECT_EQ(fh->is_event(), c.event) << c.miss;
    }
}

TEST(FinalHour, TheStagesRejectDistantTracks) {
    StraightPass pass;
    pass.miss = 9;  // beyond the daily limit of 8
    EXPECT_FALSE(narrow_to_final_hour(pass.jd_i, {pass.star_ra, 0}, pass));
    pass.miss = 5;  // inside the daily limit, beyond the hourly limit of 4
    EXPECT_FALSE(narrow_to_final_hour(pass.jd_i, {pass.star_ra, 0}, pass));
    pass.miss = 3.9;
    EXPECT_TRUE(narrow_to_final_hour(pass.jd_i, {pass.star_ra, 0}, pass));
}

TEST(InterpolatedTrack, FifteenEarthRadiiOnTheDailyTables) {
    for (const auto& [miss, passes] : std::vector<std::pair<double, bool>>{{14.5, true}, {15.5, false}}) {
        StraightPass pass;
        pass.miss = miss;
        DayTables day;
        auto ra_at = [&](double t) { return pass(pass.jd_i + t, 0).ra_hours * 15 / kDeg; };
        day.ra = quadratic_through(ra_at(0), ra_at(10), ra_at(20));
        day.dec = quadratic_through(pass.dec(), pass.dec(), pass.dec());
        day.distance = quadratic_through(1, 1, 1);
        for (int i = 0; i <= 10; ++i) {
            day.ra_i[static_cast<size_t>(i)] = day.ra.at(i);
            day.dec_i[static_cast<size_t>(i)] = day.dec.at(i);
            day.distance_i[static_cast<size_t>(i)] = 1;
        }
        EXPECT_EQ(passes_interpolated_track(day, 0, {pass.star_ra, 0}), passes) << miss;
    }
}

}  // namespace
}  // namespace zelmar::search
