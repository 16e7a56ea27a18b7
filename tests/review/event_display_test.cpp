#include <gtest/gtest.h>

#include <cmath>

#include "review/event_display.hpp"
#include "review/review_fixture.hpp"
#include "review/world_map.hpp"
#include "test_support/scripted_platform.hpp"
#include "test_support/temp_dir.hpp"

namespace zelmar::review {
namespace {

int count_colour(const platform::Canvas& c, int colour) {
    int n = 0;
    for (auto p : c.pixels()) n += p == colour;
    return n;
}

TEST(PlanetFigure, IsChosenByTheExactNameWithoutTrailingBlanks) {
    EXPECT_TRUE(planet_figure("Saturn "));
    EXPECT_FLOAT_EQ(planet_figure("Saturn ")->flattening, 0.10762f);
    EXPECT_EQ(planet_figure("Uranus")->ring_count, 10);
    EXPECT_FLOAT_EQ(planet_figure("Uranus")->ring_radius[10], 2.006f);
    EXPECT_FALSE(planet_figure(" Saturn"));
    EXPECT_FALSE(planet_figure("Pluto"));
    const PlanetAngles a = planet_angles("PL   82.6   15.7   -1.1    5.1");
    EXPECT_FLOAT_EQ(a.sun_position_angle, 82.6f);
    EXPECT_FLOAT_EQ(a.phase_angle, 15.7f);
    EXPECT_FLOAT_EQ(a.earth_latitude_b, -1.1f);
    EXPECT_FLOAT_EQ(a.pole_position_angle, 5.1f);
}

TEST(PlanetFigure, SaturnEdgeOnHasItsRingsOnALineThroughTheCentre) {
    platform::Canvas c;
    draw_planet_figure(c, *planet_figure("Saturn"), {0, 0, 0, 0}, 10, 320, 240);
    const float r = 9.4071f * 10;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            if (c.point(x, y) == 6 || c.point(x, y) == 1) {
                ASSERT_EQ(y, 240) << x;
            }
    EXPECT_EQ(c.point(static_cast<int>(std::lrint(320 + 2.269f * r)), 240), 6);  // the outer ring's end
    // The outline: the full ellipse of flattening 0.10762 (B = 0: seen in full).
    EXPECT_EQ(c.point(320, static_cast<int>(std::lrint(240 - r * (1 - 0.10762f)))), 15);
    EXPECT_EQ(c.point(320, static_cast<int>(std::lrint(240 + r * (1 - 0.10762f)))), 15);
    EXPECT_EQ(c.point(320, static_cast<int>(std::lrint(240 - r))), 0);
}

TEST(PlanetFigure, SaturnOpenRingsAreHiddenBehindTheDisc) {
    platform::Canvas c;
    const float s = 10, r = 9.4071f * s;
    draw_planet_figure(c, *planet_figure("Saturn"), {0, 0, 26.7f, 0}, s, 320, 240);
    const float fa = 0.10762f * std::pow(std::cos(26.7f / 57.29578f), 2.0f);
    int ring_behind = 0, equator_upper = 0, equator_lower = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            const float u = (x - 320) / r, v = (240 - y) / (r * (1 - fa));
            const bool inside = u * u + v * v < 0.95f;
            if (c.point(x, y) == 6 && inside && y < 240) ++ring_behind;
            // The segments that end at 180 and 360 degrees start a step above the centre.
            if (c.point(x, y) == 1) (y < 238 ? equator_upper : equator_lower)++;
        }
    EXPECT_EQ(ring_behind, 0);
    EXPECT_EQ(equator_upper, 0);  // the equator shows as the lower half of its ellipse
    EXPECT_GT(equator_lower, 100);
    // In front of the disc the rings cross it below the centre.
    EXPECT_EQ(c.point(320, static_cast<int>(std::lrint(240 + 1.239f * r * std::sin(26.7f / 57.29578f)))), 6);
}

TEST(PlanetFigure, VenusAtPhaseAngle90HasAStraightTerminatorThroughTheCentre) {
    platform::Canvas c;
    const float s = 90, r = 0.948866f * s;
    draw_planet_figure(c, *planet_figure("Venus"), {0, 90, 0, 0}, s, 320, 240);
    int on_row = 0;
    for (int x = 0; x < 640; ++x) on_row += c.point(x, 240) == 15;
    EXPECT_GE(on_row, static_cast<int>(2 * r) - 1);
    int off_row_inside = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            if (c.point(x, y) == 15 && y != 240 && std::hypot(x - 320.0f, y - 240.0f) < r - 2) ++off_row_inside;
    EXPECT_EQ(off_row_inside, 0);
    // Sun position angle 0: the lit limb is the northern half (white), the dark one brown.
    EXPECT_EQ(c.point(320, static_cast<int>(std::lrint(240 - r))), 15);
    EXPECT_EQ(c.point(320, static_cast<int>(std::lrint(240 + r))), 6);
}

events::EventView planet_event(const std::string& name, float x0, float y0) {
    events::EventView e;
    e.date_text = " 2021 Jun 28 ";
    e.object_text = name;
    e.time_text = " 1h 21.8m UT";
    e.star_name = "PPM 788587";
    e.star_ra_text = "20 59 38.199";
    e.star_dec_text = "-17 48 48.44";
    e.lines[7] = "PL   74.7    3.4    0.0    0.0";
    e.record.x0 = x0;
    e.record.y0 = y0;
    e.x = x0 + 5;  // a path shift the planet display does not use
    e.y = y0 + 5;
    e.star_mag = 10.3f;
    e.object_mag = 0.4f;
    e.object_diameter_km = 142984;
    e.duration_s = 3600;
    e.distance_au = 4.2f;
    e.star_ra_minus_gst = 18;
    e.star_dec_deg = -17.8f;
    e.sun_ra_minus_gst = -160;
    e.sun_dec = 23;
    e.t0_hours = 1.3635f;
    e.dx_per_hour = -7.7f;
    e.dy_per_hour = -2.6f;
    e.event_jd = 2459393.5;
    e.star_ra_rad = 5.497f;
    e.star_dec_rad = -0.311f;
    return e;
}

TEST(ShowPlanetEvent, JupiterMagnifiedFourTimesIsHalvedInScaleAndOffset) {
    const struct { short magnification; float s, q; } cases[] = {{1, 25, 1}, {4, 12.5f, 2}};
    for (const auto& c : cases) {
        test_support::TempDir dir;
        auto p = test_support::scripted_platform(dir.path(), "");
        events::ReviewValues values;
        values.plot_magnification = c.magnification;
        events::EventView e = planet_event("Jupiter", 4, -1);
        e.lines[7] = "PL   74.7    3.4    0.0   90.0";  // the pole to the east: the rings stand upright
        show_planet_event(*p, e, values);
        EXPECT_TRUE(p->graphics_mode());
        const float cx = 320 + c.s / c.q * 4, cy = 264 + c.s / c.q * 1;
        const float polar = 11.1942f * c.s * (1 - 0.064809f);
        EXPECT_EQ(p->canvas.point(static_cast<int>(std::lrint(cx - polar)), static_cast<int>(std::lrint(cy))), 15)
            << c.magnification;
        EXPECT_EQ(p->canvas.point(static_cast<int>(std::lrint(cx - polar)) - 2, static_cast<int>(std::lrint(cy))), 0)
            << c.magnification;
        // The caption band and the green frame.
        EXPECT_EQ(p->canvas.point(0, 48), 2);
        EXPECT_EQ(p->canvas.point(639, 479), 2);
        EXPECT_GT(count_colour(p->canvas, 5), 200);  // the swept band's dotted edges
    }
}

TEST(ShowPlanetEvent, AnObjectWithoutAFigureIsAPlainDisc) {
    test_support::TempDir dir;
    auto p = test_support::scripted_platform(dir.path(), "");
    events::EventView e = planet_event("Pluto", 0, 0);
    e.object_diameter_km = 2376;
    show_planet_event(*p, e, events::ReviewValues{});
    const float r = 2376.0f / 2 / 6378 * 50;
    EXPECT_EQ(p->canvas.point(static_cast<int>(std::lrint(320 + r)), 264), 15);
}

// The observer's cross on both globes of a planet event lies over the swept band, and only the
// crosses are yellow.
TEST(ShowPlanetEvent, TheObserverIsCrossedOnBothGlobesOverEverythingElse) {
    test_support::TempDir dir;
    auto p = test_support::scripted_platform(dir.path(), "");
    events::ReviewValues values;
    values.criteria.longitude_text = "18";  // below the star at T0
    values.criteria.latitude_text = "-18";
    values.criteria.take_values();
    show_planet_event(*p, planet_event("Jupiter", 4, -1), values);
    const int one_cross = 19 * 3 + 16 * 3;
    EXPECT_EQ(count_colour(p->canvas, kObserverColour), 2 * one_cross);
}

// The same picture twice gives the same pixels, and an asteroid event with no uncertainty of
// the path shift has no box; with one, its corner is framed in green.
TEST(ShowAsteroidEvent, DrawsTheUncertaintyBoxOnlyWhenThereIsOne) {
    test_support::TempDir dir;
    auto p = test_support::scripted_platform(dir.path(), "");
    events::EventView e = planet_event("433 Eros", 0.3f, 0.2f);
    e.lines[7] = "2000 ...";
    e.x = 0.3f;
    e.y = 0.2f;
    e.dx_per_hour = 5;
    e.dy_per_hour = 1;
    e.object_diameter_km = 20;
    e.quadrant = 2;  // path on the right: box at the upper left
    events::ReviewValues values;
    show_asteroid_event(*p, e, values);
    const platform::Canvas without = p->canvas;
    EXPECT_NE(without.point(4, 70), 2);
    values.path_shift_sigma_x = 0.01f;
    values.path_shift_sigma_y = 0.01f;
    show_asteroid_event(*p, e, values);
    EXPECT_EQ(p->canvas.point(4, 70), 2);
    values.path_shift_sigma_x = 0;
    values.path_shift_sigma_y = 0;
    show_asteroid_event(*p, e, values);
    EXPECT_EQ(p->canvas, without);
    // Its captions: the title in white on row 1, "Asteroid:" in green at row 3, column 59.
    platform::Canvas label;
    label.text(3, 59, "Asteroid:", 2);
    for (int y = 16; y < 24; ++y)
        for (int x = 464; x < 536; ++x) ASSERT_EQ(p->canvas.point(x, y), label.point(x, y));
}

TEST(PlanetTimeLabel, GoesBelowTheEarthUnlessThatFallsBelowRow400) {
    const struct { float x, y, s; int row, column; } cases[] = {
        {320, 200, 50, 33, 36},  // below: (200 + 50) / 8 + 1.5 = 32.75
        {320, 360, 50, 37, 36},  // 410 > 400: above, (360 - 50) / 8 - 1.5 = 37.25
        {100, 350, 50, 52, 8},   // exactly 400: still below, 51.5 -> 52; column 8.5 -> 8 (halves to even)
    };
    for (const auto& c : cases) {
        const auto cell = planet_time_label_cell(c.x, c.y, c.s);
        ASSERT_TRUE(cell) << c.y;
        EXPECT_EQ(cell->first, c.row) << c.y;
        EXPECT_EQ(cell->second, c.column) << c.y;
    }
    EXPECT_FALSE(planet_time_label_cell(10, 200, 50));   // column 1.25 - 4 is off the grid
    EXPECT_FALSE(planet_time_label_cell(320, -200, 12)); // above the screen
}

// A field that holds no 32-bit number, or one no search writes, makes the record damaged; a
// shadow that hardly moves makes no path. Either is named, and the event is not drawn.
TEST(PlotFault, NamesDamagedRecordsAndMotionsThatMakeNoPath) {
    using Change = void (*)(events::EventRecord&);
    const struct { Change change; bool planet; const char* says; } cases[] = {
        {[](events::EventRecord&) {}, false, ""},
        {[](events::EventRecord&) {}, true, ""},
        {[](events::EventRecord& r) { r.t0_hours = 1e300; }, false, "T0 on line 7 reads 1e+300: the record is damaged"},
        {[](events::EventRecord& r) { r.t0_hours = -1e308; }, true, "T0 on line 7 reads -1e+308: the record is damaged"},
        {[](events::EventRecord& r) { r.t0_hours = 31; }, false, "T0 on line 7 reads 31, which is no hour of the day"},
        {[](events::EventRecord& r) { r.x0 = 1e308; }, false, "X0 on line 7 reads 1e+308: the record is damaged"},
        {[](events::EventRecord& r) { r.distance_au = 1e300; }, true, "the distance on line 5 reads 1e+300"},
        {[](events::EventRecord& r) { r.sun_ra_minus_gst = 1e300; }, false, "the Sun's RA - GST on line 6 reads 1e+300"},
        {[](events::EventRecord& r) { r.sun_dec = 95; }, false, "the Sun's declination on line 6 reads 95, beyond the poles"},
        {[](events::EventRecord& r) { r.dx_per_hour = r.dy_per_hour = 1e-9; }, false,
         "its shadow moves 0.0001 Earth radii an hour (dX and dY on line 7 read 0 and 0): a motion that makes no path"},
        {[](events::EventRecord& r) { r.dx_per_hour = r.dy_per_hour = 0; }, false, "a motion that makes no path"},
        // A planet's disc is drawn whatever its motion.
        {[](events::EventRecord& r) { r.dx_per_hour = r.dy_per_hour = 0; }, true, ""},
        {[](events::EventRecord& r) { r.dx_per_hour = 0.001; r.dy_per_hour = 0; }, false, ""},
    };
    for (const auto& c : cases) {
        events::EventRecord record = c.planet ? test::planet_event() : test::asteroid_event();
        c.change(record);
        // Through the file's lines, as the pass reads them.
        const platform::Failure fault = plot_fault(test::view_of(record));
        if (std::string(c.says).empty()) EXPECT_TRUE(fault.ok()) << fault.message();
        else {
            EXPECT_EQ(fault.kind(), platform::FailureKind::stated);
            EXPECT_NE(fault.message().find(c.says), std::string::npos) << fault.message();
        }
    }
    EXPECT_EQ(event_named(test::view_of(test::asteroid_event())), "2026 Mar 29, 91 Aegina, PPM 171747");
}

TEST(PictureName, NamesDateTimeObjectAndStar) {
    events::EventView e = planet_event("433 Eros", 0, 0);
    e.t0_hours = 2.5029f;
    e.date_text = " 2026 Apr 14 ";
    EXPECT_EQ(picture_name(e), "2026-04-14-0230-433-eros-ppm-788587");
    // A magnified picture of the same event is a file of its own.
    EXPECT_EQ(picture_name(e, 1), "2026-04-14-0230-433-eros-ppm-788587");
    EXPECT_EQ(picture_name(e, 4), "2026-04-14-0230-433-eros-ppm-788587-x4");
    EXPECT_EQ(picture_name(e, 16), "2026-04-14-0230-433-eros-ppm-788587-x16");
}

}  // namespace
}  // namespace zelmar::review
