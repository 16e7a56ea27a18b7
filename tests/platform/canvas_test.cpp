#include <gtest/gtest.h>

#include <cmath>

#include "platform/canvas.hpp"
#include "platform/font8x8.hpp"
#include "test_support/temp_dir.hpp"
#include "time/angle_constants.hpp"

namespace zelmar::platform {
namespace {

int count_colour(const Canvas& c, int colour) {
    int n = 0;
    for (auto p : c.pixels()) n += p == colour;
    return n;
}

TEST(Canvas, LineStylesRunFromTheMostSignificantBitAlongThePixels) {
    const struct { std::uint16_t style; const char* first16; } cases[] = {
        {65535, "################"},
        {32767, ".###############"},
        {1027, ".....#........##"},
        {255, "........########"},
        {1, "...............#"},
        {7, ".............###"},
    };
    for (const auto& c : cases) {
        Canvas canvas;
        canvas.line(10, 20, 41, 20, 5, c.style);  // 32 pixels: the mask twice
        for (int i = 0; i < 32; ++i)
            EXPECT_EQ(canvas.point(10 + i, 20) == 5, c.first16[i % 16] == '#') << c.style << " pixel " << i;
        EXPECT_EQ(canvas.point(9, 20), 0);
        EXPECT_EQ(canvas.point(42, 20), 0);
    }
}

TEST(Canvas, LinesIncludeBothEndsAndRunThroughTheRightPixels) {
    Canvas canvas;
    canvas.line(0, 0, 9, 3, 15);
    EXPECT_EQ(canvas.point(0, 0), 15);
    EXPECT_EQ(canvas.point(9, 3), 15);
    EXPECT_EQ(count_colour(canvas, 15), 10);  // one pixel per column of the longer axis
    Canvas reversed;
    reversed.line(9, 3, 0, 0, 15);
    EXPECT_EQ(count_colour(reversed, 15), 10);
    // Coordinates are rounded to the nearest pixel, halves to even; off-screen parts are cut.
    Canvas r;
    r.line(2.5, 3.5, 2.5, 3.5, 1);
    EXPECT_EQ(r.point(2, 4), 1);
    r.line(-100.0, 5.0, 700.0, 5.0, 2);
    EXPECT_EQ(r.point(0, 5), 2);
    EXPECT_EQ(r.point(639, 5), 2);
}

TEST(Canvas, BoxesOutlinedAndFilled) {
    Canvas canvas;
    canvas.box(10, 10, 19, 14, 2);
    EXPECT_EQ(count_colour(canvas, 2), 2 * 10 + 2 * 3);
    EXPECT_EQ(canvas.point(15, 12), 0);
    canvas.filled_box(19, 14, 10, 10, 4);  // corners in any order
    EXPECT_EQ(count_colour(canvas, 4), 50);
    EXPECT_EQ(count_colour(canvas, 2), 0);
    canvas.filled_box(630, 470, 700, 500, 6);  // clipped at the screen's edge
    EXPECT_EQ(count_colour(canvas, 6), 10 * 10);
}

TEST(Canvas, CircleIsSymmetricWithItsRadiusOnTheAxes) {
    Canvas canvas;
    canvas.circle(100, 100, 5, 15);
    for (auto [x, y] : {std::pair{105, 100}, {95, 100}, {100, 105}, {100, 95}}) EXPECT_EQ(canvas.point(x, y), 15);
    EXPECT_EQ(canvas.point(100, 100), 0);
    EXPECT_EQ(canvas.point(104, 104), 0);  // outside a radius of 5
    for (int dy = -6; dy <= 6; ++dy)
        for (int dx = -6; dx <= 6; ++dx) {
            EXPECT_EQ(canvas.point(100 + dx, 100 + dy), canvas.point(100 - dx, 100 + dy));
            EXPECT_EQ(canvas.point(100 + dx, 100 + dy), canvas.point(100 + dy, 100 + dx));
            if (canvas.point(100 + dx, 100 + dy) == 15) {
                EXPECT_NEAR(std::hypot(dx, dy), 5, 0.75);
            }
        }
    Canvas dot;
    dot.circle(7, 7, 0.4, 3);  // a radius under half a pixel is one pixel
    EXPECT_EQ(count_colour(dot, 3), 1);
    EXPECT_EQ(dot.point(7, 7), 3);
}

TEST(Canvas, ArcsRunCounterClockwiseWithYUpAndAcrossAngleZero) {
    const double pi = time::kPi;
    Canvas across;
    across.arc(200, 200, 20, 15, 1.5 * pi + 0.3, 0.5);  // from below-right through 0 to 0.5 rad
    EXPECT_EQ(across.point(220, 200), 15);              // angle 0
    EXPECT_EQ(across.point(180, 200), 0);               // angle pi
    EXPECT_EQ(across.point(200, 180), 0);               // angle pi/2: the top of the screen
    EXPECT_EQ(across.point(200, 220), 0);               // angle 3pi/2, before the start
    Canvas upper;
    upper.arc(200, 200, 20, 15, 0, pi);  // the upper half: y smaller on the screen
    EXPECT_EQ(upper.point(200, 180), 15);
    EXPECT_EQ(upper.point(200, 220), 0);
    for (int x = 178; x <= 222; ++x)
        for (int y = 202; y <= 222; ++y) EXPECT_EQ(upper.point(x, y), 0);
    Canvas full_circle, two_halves;
    full_circle.circle(50, 50, 12, 1);
    two_halves.arc(50, 50, 12, 1, 0, pi);
    two_halves.arc(50, 50, 12, 1, pi, 2 * pi);
    EXPECT_EQ(full_circle, two_halves);
}

TEST(Canvas, FloodFillStopsAtTheBorderColourAndTheScreenEdge) {
    Canvas disc;
    disc.line(0, 100, 639, 100, 7);  // another colour is painted over, not a border
    disc.circle(100, 100, 10, 15);
    disc.flood_fill(100, 100, 15, 15);
    EXPECT_EQ(disc.point(100, 100), 15);
    EXPECT_EQ(disc.point(108, 104), 15);
    EXPECT_EQ(disc.point(112, 100), 7);
    EXPECT_EQ(disc.point(100, 112), 0);
    int inside = 0;
    for (int y = 85; y <= 115; ++y)
        for (int x = 85; x <= 115; ++x) inside += disc.point(x, y) == 15;
    EXPECT_NEAR(inside, 3.14159 * 10.5 * 10.5, 25);

    Canvas half;
    half.line(320, 0, 320, 479, 4);
    half.flood_fill(500, 200, 2, 4);
    EXPECT_EQ(half.point(639, 479), 2);
    EXPECT_EQ(half.point(321, 0), 2);
    EXPECT_EQ(half.point(319, 240), 0);
    EXPECT_EQ(count_colour(half, 2), 319 * 480);
    half.flood_fill(320, 10, 9, 4);  // starting on the border paints nothing
    EXPECT_EQ(count_colour(half, 9), 0);
}

TEST(Canvas, TextPaintsWholeCellsOfTheCodePage437Font) {
    Canvas canvas;
    canvas.filled_box(0, 0, 639, 479, 1);
    canvas.text(1, 1, "A", 14);
    canvas.text(60, 80, "\xF8", 12);  // the degree sign in the last cell
    canvas.text(2, 79, "xyz", 15);    // "z" falls off the grid
    canvas.text(61, 1, "lost", 15);
    int lit = 0;
    for (int gy = 0; gy < 8; ++gy)
        for (int gx = 0; gx < 8; ++gx) {
            const bool on = kFont8x8['A' * 8 + gy] & (0x80 >> gx);
            EXPECT_EQ(canvas.point(gx, gy), on ? 14 : 0);
            lit += on;
            const bool deg = kFont8x8[0xF8 * 8 + gy] & (0x80 >> gx);
            EXPECT_EQ(canvas.point(632 + gx, 472 + gy), deg ? 12 : 0);
        }
    EXPECT_GT(lit, 10);
    // The degree sign is a small ring at the top of its cell.
    EXPECT_NE(kFont8x8[0xF8 * 8], 0);
    EXPECT_EQ(kFont8x8[0xF8 * 8 + 7], 0);
    EXPECT_EQ(canvas.point(8, 0), 1);  // the next cell is untouched
    for (int gy = 0; gy < 8; ++gy)  // "y" fills the last cell of row 2 and "z" is left out
        for (int gx = 0; gx < 8; ++gx)
            EXPECT_EQ(canvas.point(632 + gx, 8 + gy), (kFont8x8['y' * 8 + gy] & (0x80 >> gx)) ? 15 : 0);
    EXPECT_EQ(canvas.point(0, 479), 1);
}

TEST(Canvas, PngIsWrittenAndReadBackEqual) {
    test_support::TempDir dir;
    Canvas canvas;
    for (int c = 0; c < 16; ++c) canvas.filled_box(c * 40, 0, c * 40 + 39, 479, c);
    canvas.circle(320, 240, 100, 15);
    canvas.text(30, 10, "Occultation", 14);
    const auto path = dir.path() / "picture.png";
    ASSERT_TRUE(write_png(path, canvas));
    Canvas back;
    back.clear(3);
    ASSERT_TRUE(read_png(path, back));
    EXPECT_EQ(back, canvas);
    EXPECT_EQ(encode_png(canvas), encode_png(back));  // the same pixels give the same bytes
    EXPECT_FALSE(read_png(dir.path() / "missing.png", back));
    EXPECT_FALSE(write_png(dir.path() / "no" / "such" / "dir.png", canvas));
}

}  // namespace
}  // namespace zelmar::platform
