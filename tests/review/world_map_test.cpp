#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "events/projection.hpp"
#include "review/world_map.hpp"
#include "review/world_map_file.hpp"
#include "test_support/proj_reference.hpp"
#include "test_support/real_tree.hpp"
#include "test_support/scripted_platform.hpp"
#include "test_support/temp_dir.hpp"
#include "time/angle_constants.hpp"

namespace zelmar::review {
namespace {

// A tick reach that keeps every mark of the 3 Earth radii either side.
constexpr float kAllOfThem = 1e6f;

int count_colour(const platform::Canvas& c, int colour, int x0 = 0, int y0 = 0, int x1 = 639, int y1 = 479) {
    int n = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) n += c.point(x, y) == colour;
    return n;
}

TEST(ProjectPoint, AgreesWithPROJsOrthographicProjectionOfTheGeocentricPlace) {
    if (const std::string missing = test_support::ProjReference::missing(); !missing.empty()) GTEST_SKIP() << missing;
    // Places all round the globe, from several centres: PROJ makes the latitude geocentric on
    // the WGS84 ellipsoid and projects it orthographically onto the unit sphere's plane.
    const std::vector<std::pair<double, double>> places = {
        {30, 45},  {-120, -33}, {0, 90},   {13.4, 52.5}, {151.2, -33.9}, {-70.7, -33.4}, {179.5, 61},
        {-179.5, -61}, {100, 10}, {-45, 75}, {60, -80},  {5, 0},         {170, 20},      {-150, 35},
    };
    const struct { float clon, clat, scale; } centres[] = {{10, 20, 140}, {0, 0, 1}, {170, -10, 1}, {-100, 55, 200}, {45, -70, 1}};
    for (const auto& c : centres) {
        const auto reference = test_support::ProjReference::ortho_of_geocentric(places, c.clon, c.clat);
        ASSERT_EQ(reference.size(), places.size());
        int seen = 0, hidden = 0;
        for (size_t k = 0; k < places.size(); ++k) {
            const auto [lon, lat] = places[k];
            const events::ProjectedPoint p =
                events::project_point(static_cast<float>(lon), static_cast<float>(lat), c.clon, c.clat, c.scale);
            const std::string where = std::to_string(lon) + " " + std::to_string(lat) + " from " + std::to_string(c.clon) +
                                      " " + std::to_string(c.clat);
            // The first-order geocentric correction leaves at most 1.2" (6e-6 of a radius).
            const double tol = 1e-5 * c.scale;
            if (const auto& r = reference[k]) {
                ++seen;
                EXPECT_NEAR(p.x, c.scale * r->x, tol) << where;
                EXPECT_NEAR(p.y, c.scale * r->y, tol) << where;
                EXPECT_GT(p.z, -tol) << where << ": on the visible side";
            } else {
                ++hidden;
                EXPECT_LT(p.z, 0) << where << ": beyond the limb";
            }
            // On the sphere: with x and y, this pins z.
            EXPECT_NEAR(p.x * p.x + p.y * p.y + p.z * p.z, c.scale * c.scale, 1e-5 * c.scale * c.scale) << where;
        }
        EXPECT_GT(seen, 2);
        EXPECT_GT(hidden, 2);
    }
    const events::ProjectedPoint east = events::project_point(90, 0, 0, 0, 1);  // a quarter turn east: on the limb
    EXPECT_NEAR(east.x, 1, 1e-6);
    EXPECT_NEAR(east.z, 0, 1e-6);
}

TEST(MinuteLabel, CarriesTheHourAcrossItsEnds) {
    EXPECT_EQ(minute_label(59), "59");
    EXPECT_EQ(minute_label(60), "60");
    EXPECT_EQ(minute_label(61), "+1");
    EXPECT_EQ(minute_label(-1), "-59");
    EXPECT_EQ(minute_label(0), "0");
}

TEST(PathMinuteMarks, LabelEveryFifthMinuteUnmagnifiedAndEveryMinuteMagnified) {
    // 5 Earth radii an hour: 12 minutes per Earth radius.
    const auto whole = path_minute_marks(140, 380, 280, 0, -0.5f, 5, 0.0001f, 14.5f, kAllOfThem);
    ASSERT_EQ(whole.front().minute, 30 - 36);
    ASSERT_EQ(whole.back().minute, 30 + 36);
    int labelled = 0;
    for (const auto& m : whole) {
        if (m.labelled) {
            ++labelled;
            EXPECT_EQ(m.minute % 5, 0) << m.minute;
            EXPECT_GT(std::hypot(m.x - 380, m.y - 280), 1.02 * 140) << m.minute;  // outside the globe
        }
        EXPECT_NEAR(m.y, 280 + 70, 0.1);
    }
    EXPECT_GT(labelled, 4);
    // T0 is 14h 30m: the mark of minute 30 is the elements' own position.
    for (const auto& m : whole)
        if (m.minute == 30) {
            EXPECT_NEAR(m.x, 380, 0.01);
        }

    const auto magnified = path_minute_marks(280, 200, 280, 0.1f, 0.1f, 5, 0.0001f, 14.5f, kAllOfThem);
    int every = 0;
    for (const auto& m : magnified) every += m.labelled;
    int inside_grid = 0;
    for (const auto& m : magnified) {
        const long col = std::lrint(m.x / 8 + 0 + 0.5), row = std::lrint(m.y / 8 + 2 + 0.5);
        inside_grid += col > 1 && col < 77 && row > 5 && row < 58;
    }
    EXPECT_EQ(every, inside_grid);  // every minute whose cell lies in the plot
    EXPECT_GT(every, 20);
}

TEST(PathMinuteMarks, PlaceLabelsBesideThePathBySlope) {
    const struct { float dx, dy; int col_off, row_off; } cases[] = {
        {1, 2, 2, 0}, {1, 1, 1, 1}, {1, 0.3f, 0, 2}, {1, -0.3f, 0, -2}, {1, -1, 1, -1}, {1, -2, 2, 0},
    };
    for (const auto& c : cases) {
        const float scale = 20;  // the speed so that every minute is a candidate and outside
        for (const auto& m : path_minute_marks(300, 320, 240, 0, 0, c.dx * scale, c.dy * scale, 10.0f, kAllOfThem)) {
            if (!m.labelled) continue;
            EXPECT_EQ(m.column, std::lrint(m.x / 8 + c.col_off + 0.5f)) << c.dx << "," << c.dy;
            EXPECT_EQ(m.row, std::lrint(m.y / 8 + c.row_off + 0.5f)) << c.dx << "," << c.dy;
        }
    }
}

// What the marks of a list draw: their ticks (the longest 3.5 times the half width) and labels.
platform::Canvas drawn_marks(const std::vector<MinuteMark>& marks, float kx, float ky) {
    platform::Canvas c;
    for (const MinuteMark& m : marks) {
        if (m.labelled) c.text(m.row, m.column, minute_label(m.minute), 15);
        for (const float times : {1.0f, m.minute % 5 == 0 ? 2.5f : 1.0f, m.minute % 10 == 0 ? 3.5f : 1.0f})
            c.line(double{m.x + times * kx}, double{m.y + times * ky}, double{m.x - times * kx}, double{m.y - times * ky}, 15);
    }
    return c;
}

TEST(PathMinuteMarks, AreBoundedToThePictureAndThoseLeftOutDrawNothing) {
    const struct { float s, cx, cy, x, y, dx, dy, half_width; } cases[] = {
        {140, 380, 280, 0, -0.5f, 5, 0.0001f, 8},       // x1: a fast path across the globe
        {2240, 1500, -900, 0.3f, 0.2f, 2, -1, 30},      // x16: most of the path far off the picture
        {2240, 320, 240, 0, 0, 0.001f, 0.0005f, 200},   // x16, slow: a long row of marks
        {1120, -400, 240, 1, 0, 0, 3, 60},              // moving north only, off to the left
        {140, 320, 240, 0, 0, 0.3f, 0.4f, 2},
    };
    for (const auto& c : cases) {
        const float n = std::atan2(c.dy, c.dx) - time::kPiF / 2;
        const float kx = c.half_width * std::cos(n), ky = -c.half_width * std::sin(n);
        const auto all = path_minute_marks(c.s, c.cx, c.cy, c.x, c.y, c.dx, c.dy, 13.25f, kAllOfThem);
        const auto bounded = path_minute_marks(c.s, c.cx, c.cy, c.x, c.y, c.dx, c.dy, 13.25f, 3.5f * c.half_width);
        EXPECT_LE(bounded.size(), all.size());
        for (const auto& m : bounded) {
            EXPECT_GT(m.x, -3.5f * c.half_width - 40) << m.minute;
            EXPECT_LT(m.x, 640 + 3.5f * c.half_width + 40) << m.minute;
            EXPECT_GT(m.y, -3.5f * c.half_width - 40) << m.minute;
            EXPECT_LT(m.y, 480 + 3.5f * c.half_width + 40) << m.minute;
        }
        // The same pixels, tick for tick and label for label.
        EXPECT_TRUE(drawn_marks(bounded, kx, ky).pixels() == drawn_marks(all, kx, ky).pixels()) << c.s << " " << c.dx;
    }
    // Magnified 16 times, a slow path gives the marks the picture holds, not the 3 Earth radii's.
    const auto slow = path_minute_marks(2240, 320, 240, 0, 0, 0.001f, 0, 13.25f, 700);
    EXPECT_LT(slow.size(), 60000u);  // of 360,000: 2044 pixels of marks 0.037 pixel apart
    EXPECT_GT(slow.size(), 10000u);
}

TEST(PathMinuteMarks, AMotionThatMakesNoPathHasNone) {
    const float nan = std::nanf(""), inf = INFINITY;
    const struct { float dx, dy, t0; bool moves, marks; } cases[] = {
        {1e-9f, 1e-9f, 13.25f, false, false},     // would be 3.6e11 marks
        {0.0001f, 0, 13.25f, false, false},       // both rates 0 in the file (the review makes dX 0.0001)
        {0.0003f, 0.0003f, 13.25f, false, false},
        {nan, 1, 13.25f, false, false},
        {inf, 0, 13.25f, false, false},
        {1, 0, nan, true, false},                 // no time: no marks either
        {1, 0, inf, true, false},
        {0.0005f, 0, 13.25f, true, true},
        {0, -0.001f, 13.25f, true, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shadow_makes_path(c.dx, c.dy), c.moves) << c.dx << " " << c.dy;
        const auto marks = path_minute_marks(140, 320, 240, 0, 0, c.dx, c.dy, c.t0, 10);
        EXPECT_EQ(marks.empty(), !c.marks) << c.dx << " " << c.dy << " " << c.t0;
    }
}

struct PathCase {
    short magnification;
    float diameter_km;
    bool edges;
};

TEST(PlotAsteroidPath, SmallAsteroidsGetACentreLineUnlessMagnified) {
    const PathCase cases[] = {{1, 90, false}, {2, 90, true}, {1, 200, true}, {1, 100, false}};
    for (const auto& c : cases) {
        test_support::TempDir dir;  // no map files: a bare globe
        auto p = test_support::scripted_platform(dir.path(), "");
        events::ReviewValues values;
        values.plot_magnification = c.magnification;
        values.quadrant = 0;
        // A path running due east, 0.5 Earth radii south of the centre; observer at 0, 0.
        plot_asteroid_path(*p, values, 0, 0, 0, -0.5f, 5, 0.0001f, 180, 0, 14.5f, 1.0f, c.diameter_km);
        const float s = 140.0f * c.magnification;
        float cx = 320 + 60.0f * (c.magnification > 1 ? 2 : 1), cy = 280;
        if (s > 200) {  // recentred on the observer, who stands at the sub-star point here
            const events::ProjectedPoint o = events::project_point(0, 0, 0, 0, s);
            cx -= o.x;
            cy += o.y;
        }
        const int y = static_cast<int>(std::lrint(cy + 0.5 * s));
        const int half = static_cast<int>(std::lrint(s * c.diameter_km / 6378 / 2));
        const int x = 20;  // left of the globe, clear of the ticks
        if (c.edges) {
            EXPECT_EQ(p->canvas.point(x, y - half), 5) << c.magnification << " " << c.diameter_km;
            EXPECT_EQ(p->canvas.point(x, y + half), 5) << c.magnification << " " << c.diameter_km;
            EXPECT_NE(p->canvas.point(x, y), 5) << c.magnification << " " << c.diameter_km;
        } else {
            EXPECT_EQ(p->canvas.point(x, y), 5) << c.magnification << " " << c.diameter_km;
            EXPECT_NE(p->canvas.point(x, y - 2), 5);
        }
        // The caption band is clear and the plot framed in green.
        EXPECT_EQ(count_colour(p->canvas, 0, 0, 0, 639, 63), 640 * 64);
        EXPECT_EQ(p->canvas.point(0, 64), 2);
        EXPECT_EQ(p->canvas.point(639, 479), 2);
        // One arc second either side: 1 AU at 8.794" an Earth radius, a dotted white line.
        const int a = static_cast<int>(std::lrint(s / 8.794));
        int dots = 0;
        for (int xx = 2; xx < 100; ++xx) dots += p->canvas.point(xx, y - a) == 15;
        EXPECT_GE(dots, 5);
        EXPECT_LE(dots, 8);
    }
}

TEST(DrawWorldMap, TheObserverIsHandedBackOnlyOnTheVisibleSide) {
    test_support::TempDir dir;
    for (const float lon : {20.0f, 200.0f}) {
        auto p = test_support::scripted_platform(dir.path(), "");
        float cx = 320, cy = 240;
        const std::optional<ObserverPoint> at = draw_world_map(*p, 0, 0, 90, 0, 140, cx, cy, lon, 30);
        const events::ProjectedPoint o = events::project_point(lon, 30, 0, 0, 140);
        ASSERT_EQ(at.has_value(), o.z > 0) << lon;
        if (at) {
            EXPECT_FLOAT_EQ(at->x, cx + o.x);
            EXPECT_FLOAT_EQ(at->y, cy - o.y);
        }
        // The globe alone has no cross: its caller draws it over everything else.
        EXPECT_EQ(count_colour(p->canvas, kObserverColour), 0);
        // The limb, and the missing map said on the picture.
        EXPECT_EQ(p->canvas.point(320 + 140, 240), 15);
        EXPECT_EQ(cx, 320);
        EXPECT_GT(count_colour(p->canvas, 12, 0, 464, 639, 471), 50);
    }
}

TEST(DrawWorldMap, AMagnifiedGlobeMovesToPutTheObserverAtTheCentreGiven) {
    test_support::TempDir dir;
    auto p = test_support::scripted_platform(dir.path(), "");
    float cx = 200, cy = 280;
    const std::optional<ObserverPoint> at = draw_world_map(*p, 10, -5, 90, 0, 280, cx, cy, 33, 17);  // off the graticule
    const events::ProjectedPoint o = events::project_point(33, 17, 10, -5, 280);
    EXPECT_FLOAT_EQ(cx, 200 - o.x);
    EXPECT_FLOAT_EQ(cy, 280 + o.y);
    ASSERT_TRUE(at.has_value());
    EXPECT_NEAR(at->x, 200, 1e-3);
    EXPECT_NEAR(at->y, 280, 1e-3);
}

// The observer's cross is the last thing of the globe and the path: a path and a city through
// the observer's place lie under it, and it alone is yellow, at any magnification.
TEST(PlotAsteroidPath, TheObserversCrossIsDrawnLastLargeAndInAColourOfItsOwn) {
    test_support::TempDir dir;
    std::filesystem::create_directories(dir.path() / "qorvin");
    std::ofstream(dir.path() / "qorvin" / "cities.big", std::ios::binary) << "0 0 Here\r\n0.1 0 Near\r\n";
    for (const short magnification : {1, 2, 8, 16}) {
        auto p = test_support::scripted_platform(dir.path(), "");
        events::ReviewValues values;
        values.plot_magnification = magnification;
        values.quadrant = 0;
        values.criteria.longitude_text = "0";
        values.criteria.latitude_text = "0";
        values.criteria.take_values();
        // A path due east through the observer at the sub-star point.
        plot_asteroid_path(*p, values, 0, 0, 0, 0, 5, 0.0001f, 180, 0, 14.5f, 1.0f, 50);
        const int x = magnification > 1 ? 200 + 240 : 380, y = 280;  // the centre given (quadrant 0)
        int cross = 0;
        for (int d = -9; d <= 9; ++d)
            for (int w = -1; w <= 1; ++w) {
                cross += p->canvas.point(x + d, y + w) == kObserverColour;
                cross += d < -1 || d > 1 ? p->canvas.point(x + w, y + d) == kObserverColour : 0;
            }
        EXPECT_EQ(cross, 19 * 3 + 16 * 3) << magnification;
        EXPECT_EQ(count_colour(p->canvas, kObserverColour), cross) << magnification;
        EXPECT_EQ(p->canvas.point(x + 10, y), 0) << magnification;  // its black edge
        if (magnification == 1) {
            EXPECT_EQ(p->canvas.point(x + 20, y), 5);  // the centre line, under the cross
        }
    }
}

TEST(DrawWorldMap, SunLinesTakeTheirStylesAndTheTerminatorIsWhite) {
    test_support::TempDir dir;
    auto p = test_support::scripted_platform(dir.path(), "");
    float cx = 320, cy = 240;
    // The Sun over the star's sub-point: its lines are circles about the centre and the
    // terminator is the limb itself; with the Sun a quarter turn away it crosses the disc.
    draw_world_map(*p, 0, 0, 90, 0, 140, cx, cy, 0, 0);
    int white_inside = 0;
    for (int y = 120; y <= 360; ++y) white_inside += p->canvas.point(320, y) == 15;
    EXPECT_GE(white_inside, 1);  // the terminator crosses the central meridian
    EXPECT_GT(count_colour(p->canvas, 2), 500);
    EXPECT_GT(count_colour(p->canvas, 3), 500);  // the graticule
}

TEST(DrawShiftUncertainty, SitsInTheCornerTheQuadrantLeavesFree) {
    const struct { int quadrant; int x0, y0, x2, y2; } cases[] = {
        {0, 635, 70, 635 - 20, 70 + 10}, {1, 635, 470, 615, 460}, {2, 4, 70, 24, 80}, {3, 4, 470, 24, 460},
    };
    for (const auto& c : cases) {
        test_support::TempDir dir;
        auto p = test_support::scripted_platform(dir.path(), "");
        events::ReviewValues values;
        values.quadrant = c.quadrant;
        draw_shift_uncertainty(*p, values, 0.02f, 0.01f);
        EXPECT_EQ(p->canvas.point(c.x0, c.y0), 2) << c.quadrant;
        EXPECT_EQ(p->canvas.point(c.x2, c.y2), 2) << c.quadrant;
        EXPECT_EQ(p->canvas.point((c.x0 + c.x2) / 2, (c.y0 + c.y2) / 2), 15) << c.quadrant;  // the cross
        // The outline of 21 x 11 pixels, less the four ends of the cross drawn over it.
        EXPECT_EQ(count_colour(p->canvas, 2), 2 * 21 + 2 * 9 - 4) << c.quadrant;
    }
}

TEST(WorldMapFile, ReadsTheRecordsAndCitiesAndPlotsPartsOfTwoRecords) {
    test_support::TempDir dir;
    std::filesystem::create_directories(dir.path() / "qorvin");
    const std::vector<WorldIndexRecord> index = {{1, 3, -90, 90, 0, 90}, {4, 2, 0, 0, 0, 0}};
    const std::vector<MapPoint> points = {{-90, 0}, {0, 90}, {90, 0}, {5, 5}, {6, 6}};
    std::ofstream(dir.path() / "qorvin" / "WORLD.INX", std::ios::binary) << encode_world_index(index);
    std::ofstream(dir.path() / "qorvin" / "world.dat", std::ios::binary) << encode_world_points(points);
    std::ofstream(dir.path() / "qorvin" / "cities.big", std::ios::binary)
        << "-0.1275,51.5072,London\r\n151.2,-33.87 Sydney\r\nnot a city\r\n  2.35 , 48.85 , Paris";
    auto p = test_support::scripted_platform(dir.path(), "");
    const WorldMap map = read_world_map(p->files);
    ASSERT_TRUE(map.present);
    EXPECT_EQ(map.index, index);
    EXPECT_EQ(map.point(5), (MapPoint{6, 6}));
    EXPECT_EQ(map.point(6), (MapPoint{0, 0}));  // past the end: zero bytes
    const auto cities = read_cities(p->files);
    ASSERT_EQ(cities.size(), 3u);
    EXPECT_FLOAT_EQ(cities[1].longitude, 151.2f);
    EXPECT_FLOAT_EQ(cities[1].latitude, -33.87f);
    EXPECT_FLOAT_EQ(cities[2].latitude, 48.85f);

    const WorldIndexRecord r{100, 80, 0, 0, 0, 0};
    EXPECT_EQ(plotted_range(r, 993).first, 100);
    EXPECT_EQ(plotted_range(r, 994).first, 158);
    EXPECT_EQ(plotted_range(r, 1128).last, 174);
    EXPECT_EQ(plotted_range(r, 1127).last, 179);

    std::filesystem::remove(dir.path() / "qorvin" / "world.dat");
    EXPECT_FALSE(read_world_map(p->files).present);
}

// The coastlines where they belong: a globe magnified on a coastal city has a coastline
// through its centre, and one on the open ocean has none near it.
TEST(DrawWorldMap, RealCoastlinesPassThroughCoastalCitiesAndNotTheOpenOcean) {
    std::string why_not;
    const auto tree = test_support::real_tree(why_not);
    if (tree.empty()) GTEST_SKIP() << why_not;
    const struct { const char* place; float lon, lat; bool coast; } cases[] = {
        {"Sydney", 151.21f, -33.86f, true},   {"Lisbon (the Tagus)", -9.14f, 38.71f, true},
        {"Cape Town", 18.42f, -33.92f, true}, {"the South Pacific", -140, -35, false},
        {"the central Atlantic", -35, 25, false},
    };
    for (const auto& c : cases) {
        auto p = test_support::scripted_platform(tree, "");
        float cx = 320, cy = 240;
        // The star and the Sun straight above the place (no terminator near it), the globe
        // 1120 pixels to the Earth's radius.
        draw_world_map(*p, c.lon, c.lat, c.lon, c.lat, 1120, cx, cy, c.lon, c.lat);
        const int white = count_colour(p->canvas, 15, 300, 220, 340, 260);
        if (c.coast) {
            EXPECT_GT(white, 8) << c.place;
        } else {
            EXPECT_EQ(white, 0) << c.place;
        }
    }
}

}  // namespace
}  // namespace zelmar::review
