/*
 * Checks both directions of the observatory data: parsing a line of the Minor Planet Center list
 * into a code, longitude, parallax constants and name, and encoding such a record into three
 * 16-bit words. The parser works by column and gives no value for lines without a usable site. The
 * encoder scales, rounds and limits the numbers so that they fit the words.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "data/observatories.hpp"

namespace zelmar::data {
namespace {

// Joins two bytes, low byte first, and narrows to a signed word, so 0xFC18 (64536) reads as -1000.
int16_t word(const std::array<unsigned char, 6>& r, int k) {
    return static_cast<int16_t>(r[static_cast<size_t>(2 * k)] | (r[static_cast<size_t>(2 * k + 1)] << 8));
}

TEST(ObservatoryRecord, StoresLongitudeAndNegatedParallaxConstants) {
    // Longitude is stored in hundredths of a degree. A signed word ends at 32767, so 350 degrees
    // (35000) would not fit and becomes -10 degrees, -1000. The parallax constants are scaled by
    // about 426 and negated: 0.7 gives 298.2 and is stored as -298, while 1.01 would give about
    // 430 and is held at 426.
    const struct { double lon, rc, rs; int16_t w0, w1, w2; } cases[] = {
        {350, 0.7, 0, -1000, -298, 0},          // above 320 degrees: stored as longitude - 360
        {320, 0.5, 0.5, 32000, -213, -213},      // 320 itself stays positive
        {320.01, 0, 0, -3999, 0, 0},
        {204.5278, 0.94171, 0.33725, 20453, -401, -144},
        {289.2654, 0.87346, -0.48602, 28927, -372, 207},  // south: a positive third word
        {0.125, 0, 0, 12, 0, 0},                  // halves to even: 12.5 -> 12
        {0.375, 0, 0, 38, 0, 0},                  // 37.5 -> 38
        {-17.8824, 0.8, 0.5, -1788, -341, -213},  // a west longitude counts as 342.1176
        {360, 1.0, 1.0, 0, -426, -426},
        {10, 1.01, -1.01, 1000, -426, 426},       // kept to what the editor accepts
    };
    for (const auto& c : cases) {
        const auto r = encode_observatory({0, c.lon, c.rc, c.rs, ""});
        EXPECT_EQ(word(r, 0), c.w0) << c.lon;
        EXPECT_EQ(word(r, 1), c.w1) << c.lon << " " << c.rc;
        EXPECT_EQ(word(r, 2), c.w2) << c.lon << " " << c.rs;
    }
}

TEST(ObservatoryRecord, IsLittleEndian) {
    const auto r = encode_observatory({0, 350, 0.7, 0, ""});  // -1000 = 0xFC18, -298 = 0xFED6
    EXPECT_EQ(r[0], 0x18);
    EXPECT_EQ(r[1], 0xFC);
    EXPECT_EQ(r[2], 0xD6);
    EXPECT_EQ(r[3], 0xFE);
}

// The Palomar line has no blanks between its numbers or before the name, so it can only be split
// by column, not at spaces. The carriage return of the last line must not end up in the name.
TEST(ObservatoryList, ReadsTheMinorPlanetCenterColumns) {
    const struct { const char* line; int code; double lon, rc, rs; const char* name; } cases[] = {
        {"000   0.0000 0.62411 +0.77873 Greenwich", 0, 0, 0.62411, 0.77873, "Greenwich"},
        {"568 204.52780 0.94171 +0.33725 Mauna Kea", 568, 204.5278, 0.94171, 0.33725, "Mauna Kea"},
        {"675 243.137220.836325+0.546877Palomar Mountain", 675, 243.13722, 0.836325, 0.546877, "Palomar Mountain"},
        {"809 289.26626 0.87560-0.482540European Southern Observatory, La Silla\r", 809, 289.26626, 0.8756,
         -0.48254, "European Southern Observatory, La Silla"},
    };
    for (const auto& c : cases) {
        const auto obs = parse_observatory_line(c.line);
        ASSERT_TRUE(obs) << c.line;
        EXPECT_EQ(obs->code, c.code) << c.line;
        EXPECT_DOUBLE_EQ(obs->east_longitude_deg, c.lon) << c.line;
        EXPECT_DOUBLE_EQ(obs->rho_cos_phi, c.rc) << c.line;
        EXPECT_DOUBLE_EQ(obs->rho_sin_phi, c.rs) << c.line;
        EXPECT_EQ(obs->name, c.name) << c.line;
    }
    for (const char* skipped : {
             "Code  Long.   cos      sin    Name",
             "G96 249.21128 0.845111+0.533614Mt. Lemmon Survey",  // not a three-digit code
             "250                           Hubble Space Telescope",  // space-based: no coordinates
             "# 568 204.52780 0.94171 +0.33725 Mauna Kea",
             "<pre>",
             "",
             "12 100.0 0.5 +0.5 Short code",
         })
        EXPECT_FALSE(parse_observatory_line(skipped)) << skipped;
}

}  // namespace
}  // namespace zelmar::data
