/*
 * Tests atlas chart numbers, dot sizes and the finder chart itself, whose pixels are read back
 * from the canvas. The drawing tests set up a temporary tree, with or without a star catalogue,
 * and then call draw_finder_chart, so a catalogue has to be written before the call. chart_pixel
 * works out separately where a star should land, and lit_inside counts the lit pixels around the
 * centre, so that stray stars are noticed as well as missing ones.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "catalogue/finder_chart.hpp"
#include "test_support/scripted_platform.hpp"
#include "test_support/temp_dir.hpp"
#include "test_support/test_catalogue.hpp"
#include "time/angle_constants.hpp"

namespace zelmar::catalogue {
namespace {

constexpr double kDeg = time::kDegreesPerRadian;

// Several cases sit on either side of an edge: at declination 60, right ascension 10 is still C03
// while 10.5 is C20. Numbers rise as right ascension falls, so 349 gives C04 and the last chart of
// the band adjoins the first.
TEST(AtlasChartNumber, NumbersTheChartsByBandAndFallingRightAscension) {
    const struct { double ra_deg, dec_deg; const char* chart; } cases[] = {
        {0, 20, "C21"},   {90, -80, "C93"}, {270, -80, "C94"}, {90, 80, "C02"},  {270, 80, "C01"},
        {10, 60, "C03"},  {10.5, 60, "C20"}, {30, 60, "C20"},  {349, 60, "C04"}, {180, -74.9, "C84"},
        {180.5, 75, "C01"}, {179.5, 75, "C02"}, {359.9, -60, "C75"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(atlas_chart_number(static_cast<float>(c.ra_deg / kDeg), static_cast<float>(c.dec_deg / kDeg)), c.chart)
            << c.ra_deg << " " << c.dec_deg;
}

// Smaller magnitudes are brighter. The growth is uneven, 0.6 from magnitude 10 to 9 but 0.25 from
// 5 to 4, so no single straight line fits these values.
TEST(FinderChart, DotsGrowWithBrightness) {
    EXPECT_FLOAT_EQ(finder_dot_radius(4), 3.75f);
    EXPECT_FLOAT_EQ(finder_dot_radius(7), 2);
    EXPECT_FLOAT_EQ(finder_dot_radius(10), 0.4f);
    EXPECT_FLOAT_EQ(finder_dot_radius(9), 1);
    EXPECT_FLOAT_EQ(finder_dot_radius(5), 3.5f);
}

// Where a star lands on the chart: the gnomonic projection about the chart's star, 5000
// pixels per radian, east to the left and north up.
std::pair<int, int> chart_pixel(int cx, int cy, double ra0, double dec0, double ra, double dec) {
    // The cosine of the star's distance from the centre; it must be positive, so the star has to
    // lie within 90 degrees.
    const double den = std::sin(dec) * std::sin(dec0) + std::cos(dec) * std::cos(dec0) * std::cos(ra - ra0);
    const double xi = std::cos(dec) * std::sin(ra - ra0) / den;
    const double eta = (std::sin(dec) * std::cos(dec0) - std::cos(dec) * std::sin(dec0) * std::cos(ra - ra0)) / den;
    // Rounds twice, and the order matters: 0.2 degree north gives 34.9, then 35, then 17.5, which
    // goes to the even 18. Rounding 5000 * eta once would give 17.
    return {cx - static_cast<int>(std::lrint(std::lrint(10000 * xi) / 2.0)),
            cy - static_cast<int>(std::lrint(std::lrint(10000 * eta) / 2.0))};
}

// Lit pixels strictly inside the frame, away from its marks.
int lit_inside(const platform::Canvas& c, int cx, int cy) {
    int n = 0;
    // 74 pixels at 5000 per radian are about 0.85 degree, which stays short of the north mark at
    // 80 and the frame at 90.
    for (int y = cy - 74; y <= cy + 74; ++y)
        for (int x = cx - 74; x <= cx + 74; ++x) n += c.point(x, y) == 15;
    return n;
}

// One chart: its centre in degrees, the quadrant, and the pixel where that quadrant's centre is
// expected. Stars in shown must fall within 74 pixels of the centre and on pixels of their own, or
// the count of lit pixels will not match.
struct ChartCase {
    const char* what;
    double ra0_deg, dec0_deg;
    int quadrant, cx, cy;
    std::vector<std::pair<double, double>> shown;   // ra, dec in degrees
    std::vector<std::pair<double, double>> hidden;
};

TEST(FinderChart, DrawsTheCatalogueStarsAboutTheStarAcross0hAndNearThePole) {
    const ChartCase cases[] = {
        // The zone holds stars past 359 degrees, so the index range of the window reverses.
        {"across 0h", 0.5, 0, 0, 93, 380, {{1.2, 0.2}, {359.7, -0.3}, {0.5, 0.8}}, {{3.5, 0}, {357.0, 0}, {0.5, 2.5}, {359.2, 9.0}, {359.5, -2.0}}},
        {"near the pole", 100, 85, 3, 546, 164, {{110, 85.2}, {92, 84.6}}, {{130, 85}, {280, 85}}},
        {"south, upper left", 200, -45, 1, 93, 164, {{200.5, -45.5}, {199.2, -44.3}}, {{203, -45}}},
    };
    for (const auto& c : cases) {
        test_support::TempDir dir;
        std::vector<test_support::PlacedStar> stars;
        // Magnitude 10 has a dot radius of 0.4 and lights a single pixel, which the count below
        // relies on. The hidden stars are equally bright, so only position can keep them out.
        for (auto [ra, dec] : c.shown) stars.push_back({ra / kDeg, dec / kDeg, 10.0});
        for (auto [ra, dec] : c.hidden) stars.push_back({ra / kDeg, dec / kDeg, 10.0});
        test_support::write_test_catalogue(dir.path() / "starcats", stars);
        auto p = test_support::scripted_platform(dir.path(), "");
        // The rounded float centre is also what chart_pixel receives, so both sides project about
        // the same point.
        const float ra0 = static_cast<float>(c.ra0_deg / kDeg), dec0 = static_cast<float>(c.dec0_deg / kDeg);
        draw_finder_chart(*p, ra0, dec0, c.quadrant);
        const platform::Canvas& canvas = p->canvas;
        for (auto [ra, dec] : c.shown) {
            const auto [x, y] = chart_pixel(c.cx, c.cy, ra0, dec0, ra / kDeg, dec / kDeg);
            EXPECT_EQ(canvas.point(x, y), 15) << c.what << ": star at " << ra << " " << dec;
        }
        EXPECT_EQ(canvas.point(c.cx, c.cy), 15) << c.what;
        // Only the stars shown and the centre are lit inside the frame.
        EXPECT_EQ(lit_inside(canvas, c.cx, c.cy), static_cast<int>(c.shown.size()) + 1) << c.what;

        EXPECT_EQ(canvas.point(c.cx - 90, c.cy - 90), 15) << c.what;  // the frame's corner
        EXPECT_EQ(canvas.point(c.cx, c.cy - 80), 15) << c.what;       // the north mark
        EXPECT_EQ(canvas.point(c.cx + 3, c.cy - 80), 0) << c.what;
        // The atlas label under the chart, in green.
        platform::Canvas label;
        // Text cells are 8 pixels wide and count from 1. For the centre 93, 380 this gives row 60
        // and column 4. The label is drawn alone on a blank canvas to serve as the pattern.
        const int row = static_cast<int>(std::lrint((c.cy + 100) / 8.0)), col = static_cast<int>(std::lrint((c.cx - 58) / 8.0));
        label.text(row, col, "Vormidexan   " + atlas_chart_number(ra0, dec0), 2);
        // The label has 16 characters, 13 before the chart number and 3 in it, so the comparison
        // covers 16 cells.
        for (int y = 8 * (row - 1); y < 8 * row; ++y)
            for (int x = 8 * (col - 1); x < 8 * (col + 15); ++x)
                ASSERT_EQ(canvas.point(x, y), label.point(x, y)) << c.what << " label pixel " << x << "," << y;
    }
}

TEST(FinderChart, BrightStarsAreFilledDiscs) {
    test_support::TempDir dir;
    test_support::write_test_catalogue(dir.path() / "starcats", {{45.3 / kDeg, 10.2 / kDeg, 4.0}});
    auto p = test_support::scripted_platform(dir.path(), "");
    draw_finder_chart(*p, static_cast<float>(45 / kDeg), static_cast<float>(10 / kDeg), 2);
    const auto [x, y] = chart_pixel(546, 380, 45 / kDeg, 10 / kDeg, 45.3 / kDeg, 10.2 / kDeg);
    int lit = 0;
    for (int dy = -5; dy <= 5; ++dy)
        for (int dx = -5; dx <= 5; ++dx) lit += p->canvas.point(x + dx, y + dy) == 15;
    EXPECT_EQ(p->canvas.point(x, y), 15);
    EXPECT_EQ(p->canvas.point(x + 2, y + 2), 15);  // inside a radius of 3.75 -> 4
    // A filled disc of radius 4 covers about 50 pixels, while a bare outline would stay well below
    // 40.
    EXPECT_GT(lit, 40);
    EXPECT_LT(lit, 70);
}

TEST(FinderChart, AMissingCatalogueGivesAnEmptyChartAndCreatesNoFiles) {
    test_support::TempDir dir;
    auto p = test_support::scripted_platform(dir.path(), "");
    draw_finder_chart(*p, 1.0f, 0.2f, 0);
    // The one lit pixel is the centre mark, which does not depend on the catalogue.
    EXPECT_EQ(lit_inside(p->canvas, 93, 380), 1);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "starcats"));
}

}  // namespace
}  // namespace zelmar::catalogue
