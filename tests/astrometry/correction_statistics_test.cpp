// The statistics of stored path shifts: the weighted means, the 95% half-widths and the
// simultaneous pairs, with the figures worked out by hand.
#include <gtest/gtest.h>

#include <cmath>

#include "astrometry/astrometry_record.hpp"
#include "astrometry/correction_statistics.hpp"
#include "test_support/scripted_platform.hpp"
#include "test_support/temp_dir.hpp"

namespace zelmar::astrometry {
namespace {

// Feeds hand-made record files to the shift statistics and compares the results with figures that
// can be worked out on paper. file_of turns short lists of east, north, weight and day into the
// bytes of an asteroid or a star file. shift_statistics takes the two byte strings, asteroid
// first, and hands back means, half-widths, pair count and texts. The kilometre test goes the long
// way round: it stores the bytes under the date and reads the console rows that
// correction_statistics leaves.
struct Position {
    const char* east;
    const char* north;
    const char* weight;
    const char* day;
};

// Records are numbered from 1 in the order of the list. The number 433 given to asteroid records
// is the one a later test expects back as asteroid_number.
std::string file_of(AstrometryKind kind, std::initializer_list<Position> positions) {
    std::string bytes;
    long n = 1;
    for (const Position& pos : positions) {
        AstrometryRecord r;
        r.object_number = kind == AstrometryKind::asteroid ? "433" : "123456";
        r.day = pos.day;
        r.weight = pos.weight;
        r.shift_east = pos.east;
        r.shift_north = pos.north;
        put_record(bytes, n++, kind, r);
    }
    return bytes;
}

// The argument is the number of positions, not the degrees of freedom: 2 positions leave one
// degree of freedom, hence 12.7. From 13 on the value stays at 2.1, and 0 and 1, where no spread
// exists, give 2.1 as well.
TEST(StudentT95, TableAndBeyond) {
    const struct { int n; float t; } cases[] = {
        {1, 2.1f}, {2, 12.7f}, {3, 4.3f}, {7, 2.45f}, {12, 2.2f}, {13, 2.1f}, {100, 2.1f}, {0, 2.1f},
    };
    for (const auto& c : cases) EXPECT_FLOAT_EQ(student_t95(c.n), c.t) << c.n;
}

TEST(ShiftStatistics, TwoAsteroidPositionsOfPointOneAndPointThree) {
    const ShiftStatistics st = shift_statistics(
        file_of(AstrometryKind::asteroid, {{"+0.100", "+0.100", "1", "07.10000"}, {"+0.300", "+0.300", "1", "07.20000"}}), "");
    EXPECT_FLOAT_EQ(st.asteroid_mean_x, 0.2f);
    EXPECT_EQ(st.shift_x_text, "+0.200");
    // S = 0.02: sqrt(0.02) / (1 x sqrt 2) x 12.7 = 0.1 x 12.7.
    EXPECT_NEAR(st.asteroid_sigma_x, 1.27, 1e-5);
    EXPECT_NEAR(st.sigma_x, 1.27, 1e-5);  // no star, no pairs: asteroid + star
    EXPECT_EQ(st.pairs, 0);
    EXPECT_FLOAT_EQ(st.asteroid_number, 433);
}

// Shifts are in Earth radii. The half-width is the 1.27 of the test above, and 1.27 x 6378 km
// gives the 8100 km on the screen. Both north shifts are equal, so that side shows 0 km.
TEST(ShiftStatistics, TheScreenShowsTheSizeInKilometres) {
    test_support::TempDir dir;
    std::filesystem::create_directories(dir.path() / "asteroid");
    auto p = test_support::scripted_platform(dir.path(), "x");
    ASSERT_EQ(write_astrometry_bytes(p->files, astrometry_path("20230307", AstrometryKind::asteroid),
                                     file_of(AstrometryKind::asteroid, {{"+0.100", "+0.000", "1", "07.10000"},
                                                                        {"+0.300", "+0.000", "1", "07.20000"}}))
                  .code(),
              0);
    // The bytes must be stored under the same date first, since this call gets a date and finds
    // the file itself. The scripted "x" answers the closing key prompt.
    correction_statistics(*p, "20230307");
    EXPECT_EQ(p->console.row_text(22).substr(0, 62), "Uncertainty of path    : asteroid          8100 km        0 km");
    EXPECT_EQ(p->console.row_text(24).substr(0, 69),
              "95% confidence.        : star - asteroid   No simultaneous astrometry");
    EXPECT_EQ(p->console.row_text(30).substr(0, 25), "Press any key to continue");
}

TEST(ShiftStatistics, WeightFiveCountsFiveTimesInTheMeanOnceInTheSpread) {
    const ShiftStatistics st = shift_statistics(
        file_of(AstrometryKind::asteroid, {{"+0.100", "-0.200", "5", "07.10000"}, {"+0.400", "+0.400", "1", "07.20000"}}), "");
    // Means (5 x 0.1 + 0.4) / 6 = 0.15 and (5 x -0.2 + 0.4) / 6 = -0.1.
    EXPECT_NEAR(st.asteroid_mean_x, 0.15, 1e-6);
    EXPECT_NEAR(st.asteroid_mean_y, -0.1, 1e-6);
    // Spreads of the two values about those means, each counted once: k = 2.
    EXPECT_NEAR(st.asteroid_sigma_x, std::sqrt(0.05 * 0.05 + 0.25 * 0.25) / std::sqrt(2.0) * 12.7, 1e-5);
    EXPECT_NEAR(st.asteroid_sigma_y, std::sqrt(0.1 * 0.1 + 0.5 * 0.5) / std::sqrt(2.0) * 12.7, 1e-5);
}

TEST(ShiftStatistics, OnePairAtOneInstantHasNoUncertainty) {
    const ShiftStatistics st =
        shift_statistics(file_of(AstrometryKind::asteroid, {{"+0.100", "+0.050", "5", "07.12345"}}),
                         file_of(AstrometryKind::star, {{"-0.020", "+0.010", "5", "07.12345"}}));
    EXPECT_EQ(st.pairs, 1);
    // The star's shift is added with its own sign: 0.100 - 0.020 = 0.080 east, and 0.050 + 0.010 =
    // 0.060 north.
    EXPECT_EQ(st.shift_x_text, "+0.080");
    EXPECT_EQ(st.shift_y_text, "+0.060");
    EXPECT_EQ(st.sigma_x, 0);
    EXPECT_EQ(st.sigma_y, 0);
}

// A record with both shifts zero counts as not computed, however the zero is written: blank, plus
// or minus in front. With no position left the results are plain zeros, not a division by a zero
// weight.
TEST(ShiftStatistics, PositionsNeverComputedTakeNoPart) {
    const ShiftStatistics none = shift_statistics(
        file_of(AstrometryKind::asteroid, {{" 0.000", " 0.000", "1", "07.10000"}, {"+0.000", "-0.000", "1", "07.2"}}),
        file_of(AstrometryKind::star, {{" 0.000", " 0.000", "1", "07.10000"}}));
    EXPECT_EQ(none.asteroid_positions, 0);
    EXPECT_EQ(none.star_positions, 0);
    EXPECT_EQ(none.shift_x_text, "+0.000");
    EXPECT_EQ(none.sigma_x, 0);
    // One component zero is still a shift.
    const ShiftStatistics one = shift_statistics(
        file_of(AstrometryKind::asteroid, {{" 0.000", " 0.000", "1", "07.1"}, {"+0.000", "+0.300", "1", "07.2"}}), "");
    EXPECT_EQ(one.asteroid_positions, 1);
    // The mean is 0.300 and not 0.150, so the zero record is missing from the divisor too.
    EXPECT_EQ(one.shift_y_text, "+0.300");
}

TEST(ShiftStatistics, SimultaneousPairsGiveTheUncertaintyWhenTwoOrMore) {
    // Two instants, each with an asteroid and a star position; the star at 07.3 has no partner.
    const ShiftStatistics st = shift_statistics(
        file_of(AstrometryKind::asteroid, {{"+0.100", "+0.000", "5", "07.10000"}, {"+0.300", "+0.000", "5", "07.20000"}}),
        file_of(AstrometryKind::star,
                {{"+0.050", "+0.000", "5", "07.10000"}, {"+0.150", "+0.000", "5", "07.20000"}, {"+0.100", "+0.000", "1", "07.3"}}));
    EXPECT_EQ(st.pairs, 2);
    // Means 0.2 and (0.25 + 0.75 + 0.1) / 11 = 0.1; the pairs 0.15 and 0.45 about 0.3.
    EXPECT_NEAR(st.total_x, 0.3, 1e-6);
    // The pairs are 0.100 + 0.050 = 0.15 and 0.300 + 0.150 = 0.45, each 0.15 from 0.3. That gives
    // 0.15 x 12.7 = 1.905. The star at 07.3 counts in the star mean but not here.
    EXPECT_NEAR(st.pair_sigma_x, std::sqrt(2 * 0.15 * 0.15) / std::sqrt(2.0) * 12.7, 1e-5);
    EXPECT_FLOAT_EQ(st.sigma_x, st.pair_sigma_x);
}

}  // namespace
}  // namespace zelmar::astrometry
