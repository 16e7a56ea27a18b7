// The planet files against the spherical series of kstars-data and against published
// positions. With ZELMAR_REAL_TREE set the files of that tree are checked (all eight
// planets); without it the test converts the Earth and Jupiter itself.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <random>
#include <sstream>

#include "data/planet_series_file.hpp"
#include "data/rectangular_series.hpp"
#include "data/vsop87_series.hpp"

namespace zelmar::data {
namespace {

// One file stands for the whole package; a series file missing beside it is not noticed here.
bool have_kstars_data() { return std::filesystem::exists(kKstarsDataDir / "earth.L0.vsop"); }

// A macro and not a function, because GTEST_SKIP returns from the function it stands in and would
// otherwise leave just the helper. It has to come before the first read of the series files.
#define SKIP_WITHOUT_KSTARS_DATA()                                                                       \
    if (!have_kstars_data())                                                                             \
    GTEST_SKIP() << (kKstarsDataDir / "earth.L0.vsop").string()                                          \
                 << " is missing: install the Debian package kstars-data to check the planet series"

// The same planet in two forms: the spherical series as the reference, and the rectangular terms
// that are being checked against it.
struct PlanetUnderTest {
    VsopPlanet spherical;
    std::vector<PlanetSeriesTerm> terms;
    std::string from;  // where the terms came from, for messages
};

// The planet's terms from the tree given by ZELMAR_REAL_TREE, else converted here when
// convert_without_tree is set; nullopt when neither.
std::optional<PlanetUnderTest> load_planet(int index, bool convert_without_tree) {
    PlanetUnderTest p;
    // Read even when the tree supplies the terms, because the file name and the later comparison
    // both need it.
    p.spherical = read_vsop_planet(kKstarsDataDir, kVsopPlanets[index]);
    if (const char* tree = std::getenv("ZELMAR_REAL_TREE")) {
        const auto path = std::filesystem::path(tree) / "planets" / (p.spherical.name + ".dat");
        // A tree without this planet's file falls through to the conversion below, or to nullopt
        // if the caller didn't ask for one.
        if (std::filesystem::exists(path)) {
            std::ifstream in(path, std::ios::binary);
            std::stringstream bytes;
            bytes << in.rdbuf();
            p.terms = decode_planet_series(bytes.str());
            p.from = path.string();
            return p;
        }
    }
    if (!convert_without_tree) return std::nullopt;
    // The threshold is worked out from the planet's own series, so the planets need not share one
    // cut-off.
    p.terms = rectangular_series(p.spherical, planet_series_threshold_au(p.spherical));
    p.from = "conversion of " + p.spherical.name;
    return p;
}

// Zero-based places in kVsopPlanets, the third and the fifth planet.
constexpr int kEarth = 2, kJupiter = 4;

TEST(PlanetSeriesRealData, ReadsEveryTermOfTheCompleteSeries) {
    SKIP_WITHOUT_KSTARS_DATA();
    // Term counts of L0..L5, B0..B5, R0..R5 as published with the series.
    const std::vector<std::vector<size_t>> counts[8] = {
        {{1583, 931, 438, 162, 23, 12}, {818, 492, 231, 39, 13, 10}, {1209, 706, 318, 111, 17, 10}},
        {{416, 235, 72, 7, 4, 2}, {210, 121, 51, 12, 4, 4}, {323, 174, 62, 8, 3, 2}},
        {{623, 379, 144, 23, 11, 4}, {184, 134, 62, 14, 6, 2}, {523, 290, 134, 20, 9, 2}},
        {{1409, 891, 442, 194, 75, 24}, {441, 291, 161, 64, 18, 9}, {1107, 672, 368, 160, 57, 17}},
        {{860, 426, 225, 120, 48, 11}, {249, 120, 82, 33, 13, 3}, {727, 371, 186, 97, 45, 9}},
        {{1437, 817, 438, 192, 85, 30}, {500, 247, 111, 54, 24, 11}, {1208, 627, 338, 154, 65, 27}},
        {{1441, 655, 259, 69, 8}, {311, 130, 39, 15}, {1387, 625, 249, 69, 12}},
        {{539, 224, 59, 18}, {172, 49, 13, 2}, {596, 251, 71, 23, 7}},
    };
    for (int i = 0; i < 8; ++i) {
        const VsopPlanet p = read_vsop_planet(kKstarsDataDir, kVsopPlanets[i]);
        const VsopVariable* variables[] = {&p.l, &p.b, &p.r};
        for (int v = 0; v < 3; ++v) {
            // The number of powers has to match before the loop below may index both lists.
            ASSERT_EQ(variables[v]->size(), counts[i][v].size()) << p.name << " variable " << "LBR"[v];
            for (size_t k = 0; k < counts[i][v].size(); ++k)
                EXPECT_EQ((*variables[v])[k].size(), counts[i][v][k]) << p.name << " " << "LBR"[v] << k;
        }
    }
}

TEST(PlanetSeriesRealData, MeetsPublishedRectangularPositions) {
    SKIP_WITHOUT_KSTARS_DATA();
    // Heliocentric rectangular positions, ecliptic and equinox J2000.0, AU, as published
    // for checking implementations of the planetary theory.
    const struct { int planet; double jd; double x, y, z; double tolerance_au; } cases[] = {
        {kEarth, 2451545.0, -0.1771354586, 0.9672416237, -0.0000039000, 2e-8},
        {kEarth, 2415020.0, -0.1883079649, 0.9650688844, 0.0002150325, 2e-8},
        {kJupiter, 2451545.0, 4.0011740268, 2.9385810077, -0.1017837501, 2e-7},
        {kJupiter, 2415020.0, -3.0191224350, -4.4582563705, 0.0858641900, 2e-7},
    };
    // Keeps a loaded planet for its second date, so the costly conversion runs once for each
    // planet.
    std::optional<PlanetUnderTest> planets[8];
    for (const auto& c : cases) {
        // Asking for the conversion means the result holds a value, so it can be used below
        // without a check.
        if (!planets[c.planet]) planets[c.planet] = load_planet(c.planet, true);
        const auto xyz = evaluate_planet_series(planets[c.planet]->terms, c.jd);
        const double error = std::hypot(xyz[0] - c.x, xyz[1] - c.y, xyz[2] - c.z);
        std::cout << "  " << kVsopPlanets[c.planet].name << " JD " << std::fixed << std::setprecision(1) << c.jd
                  << std::defaultfloat << std::setprecision(3) << ": error " << error << " AU\n";
        // The limits are distances in space: 2e-8 AU is about 3 km for the Earth and 2e-7 AU about
        // 30 km for Jupiter.
        EXPECT_LT(error, c.tolerance_au) << planets[c.planet]->from << " JD " << c.jd;
    }
}

// Largest distance between the file and the spherical series, relative to the distance
// from the Sun, over dates spread at random between jd0 and jd1.
double max_relative_error(const PlanetUnderTest& p, double jd0, double jd1, int dates, unsigned seed) {
    // A fixed seed gives the same dates on each run with the same library, so a failure can be
    // repeated.
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> pick(jd0, jd1);
    double worst = 0;
    for (int i = 0; i < dates; ++i) {
        const double jd = pick(rng);
        // The spherical series takes Julian millennia from J2000.0, while the rectangular
        // evaluation takes the Julian date itself.
        const auto expected = vsop_rectangular_position(p.spherical, (jd - 2451545.0) / 365250);
        const auto got = evaluate_planet_series(p.terms, jd);
        // Dividing by the distance from the Sun lets one limit serve near and far planets: at
        // Jupiter's 5.2 AU, 5e-8 allows about 2.6e-7 AU.
        const double error = std::hypot(got[0] - expected[0], got[1] - expected[1], got[2] - expected[2]) /
                             std::hypot(expected[0], expected[1], expected[2]);
        worst = std::max(worst, error);
    }
    return worst;
}

TEST(PlanetSeriesRealData, FollowsTheSphericalSeries) {
    SKIP_WITHOUT_KSTARS_DATA();
    // Each is 0 h on January 1 of the year in its name.
    const double jd_1800 = 2378496.5, jd_1900 = 2415020.5, jd_2100 = 2488069.5, jd_2200 = 2524593.5;
    int checked = 0;
    for (int i = 0; i < 8; ++i) {
        // The Earth and Jupiter are converted if no tree supplies them; the other six are skipped
        // in that case.
        const auto p = load_planet(i, i == kEarth || i == kJupiter);
        if (!p) continue;
        ++checked;
        // The seeds run from 1 to 8 here and from 11 to 18 for the wider span, so no two samples
        // start from the same seed.
        const double within_century = max_relative_error(*p, jd_1900, jd_2100, 150, 1 + i);
        const double within_two = max_relative_error(*p, jd_1800, jd_2200, 150, 11 + i);
        std::cout << "  " << p->spherical.name << ": " << p->terms.size() << " terms, relative error 1900-2100 "
                  << within_century << ", 1800-2200 " << within_two << "\n";
        // Seen from the Sun, a relative error of 5e-8 is an angle of at most about 0.01
        // arcseconds, and 1e-7 about 0.02.
        EXPECT_LT(within_century, 5e-8) << p->from;
        EXPECT_LT(within_two, 1e-7) << p->from;
        // Terms have to be stored with the largest amplitude first, across coordinates and powers
        // alike. The loop starts at 1 because each term is compared with the one before it.
        for (size_t k = 1; k < p->terms.size(); ++k)
            ASSERT_LE(p->terms[k].amplitude, p->terms[k - 1].amplitude) << p->from << " term " << k;
    }
    // Guards against a loop that skipped its planets and so passed without comparing anything.
    EXPECT_GE(checked, 2);
}

}  // namespace
}  // namespace zelmar::data
