/*
 * Checks how VSOP87 series are read and summed. Small text files are written to a temporary
 * directory and read back as terms, then as a whole planet, whose L, B and R series come from the
 * files its table entry lists. The evaluation is tested apart from the files, on series built in
 * memory and compared with the same sums written out.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "data/vsop87_series.hpp"
#include "test_support/temp_dir.hpp"

namespace zelmar::data {
namespace {

// Replaces what the file held, so one path can serve several cases in turn.
void write(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

TEST(VsopSeries, ReadsTermsWithOrWithoutAFinalLineEnd) {
    test_support::TempDir dir;
    const struct { const char* text; size_t count; } cases[] = {
        {"1.75347045673 0.00000000000 0.00000000000\n0.03341656453 4.66925680415 6283.07584999140\n", 2},
        {"1.75347045673 0.00000000000 0.00000000000\n0.03341656453 4.66925680415 6283.07584999140", 2},
        {"-0.000000003  0.000000   0.000000\r\n\n  0.00000005719  2.85499529315   74.7815985673 \n", 2},
        {"", 0},
    };
    for (const auto& c : cases) {
        write(dir.path() / "x.vsop", c.text);
        const auto terms = read_vsop_terms(dir.path() / "x.vsop");
        ASSERT_EQ(terms.size(), c.count) << c.text;
        if (c.count == 2) {
            // c is the last number on its line, so this shows that the final term was read whole
            // even without a line end.
            EXPECT_NE(terms[1].c, 0.0) << c.text;
        }
    }
    // A line must hold exactly three numbers: two are refused here and four below.
    write(dir.path() / "x.vsop", "0.0334 4.669\n");
    EXPECT_THROW(read_vsop_terms(dir.path() / "x.vsop"), std::runtime_error);
    write(dir.path() / "x.vsop", "0.0334 4.669 6283.07 12\n");
    EXPECT_THROW(read_vsop_terms(dir.path() / "x.vsop"), std::runtime_error);
    EXPECT_THROW(read_vsop_terms(dir.path() / "missing.vsop"), std::runtime_error);
}

TEST(VsopSeries, ReadsOnlyTheSeriesOfThePlanetsTable) {
    // Neptune has L0-L3, B0-B3 and R0-R4; a file beside them (here L4) is not read.
    test_support::TempDir dir;
    const VsopPlanetFiles& neptune = kVsopPlanets[7];
    const auto paths = vsop_file_paths(dir.path(), neptune);
    ASSERT_EQ(paths.size(), 13u);
    // Each file holds its own place in the list, so a value tells which file it came from: L3 is
    // the 4th, B0 the 5th, R4 the 13th.
    for (size_t i = 0; i < paths.size(); ++i) write(paths[i], std::to_string(i + 1) + " 0 0\n");
    // This text is no term, so reading it would throw and fail the test.
    write(dir.path() / "neptune.L4.vsop", "this is not read\n");
    const VsopPlanet planet = read_vsop_planet(dir.path(), neptune);
    ASSERT_EQ(planet.l.size(), 4u);
    ASSERT_EQ(planet.b.size(), 4u);
    ASSERT_EQ(planet.r.size(), 5u);
    EXPECT_EQ(planet.l[3][0].a, 4.0);
    EXPECT_EQ(planet.b[0][0].a, 5.0);
    EXPECT_EQ(planet.r[4][0].a, 13.0);
}

TEST(VsopSeries, EvaluatesPowersOfT) {
    // Entry n of the outer list is multiplied by t to the power n, and each term {a, b, c} adds a
    // * cos(b + c * t). With t = 0.3 the sum is about 2.214.
    const VsopVariable v = {{{1.0, 0.0, 0.0}, {0.5, 1.0, 20.0}}, {{2.0, 0.0, 0.0}}, {{3.0, 0.5, 0.0}}};
    const double t = 0.3;
    EXPECT_NEAR(evaluate_vsop_variable(v, t), 1.0 + 0.5 * std::cos(1.0 + 20.0 * t) + 2.0 * t + 3.0 * std::cos(0.5) * t * t,
                1e-15);
    VsopPlanet p;
    // With b and c zero, a term is just its a, so the planet stays at longitude 0.25, latitude
    // -0.1 and distance 2.
    p.l = {{{0.25, 0, 0}}};
    p.b = {{{-0.1, 0, 0}}};
    p.r = {{{2.0, 0, 0}}};
    const auto xyz = vsop_rectangular_position(p, t);
    EXPECT_NEAR(xyz[0], 2.0 * std::cos(-0.1) * std::cos(0.25), 1e-15);
    EXPECT_NEAR(xyz[1], 2.0 * std::cos(-0.1) * std::sin(0.25), 1e-15);
    EXPECT_NEAR(xyz[2], 2.0 * std::sin(-0.1), 1e-15);
}

}  // namespace
}  // namespace zelmar::data
