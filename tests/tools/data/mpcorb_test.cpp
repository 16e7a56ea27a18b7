/*
 * Follows asteroid orbits from MPCORB text to the merged catalogue: unpacking an epoch, parsing
 * one fixed-column line, reading a stream of lines and merging the result with the JPL list. The
 * line tests start from one valid Ceres line and overwrite chosen columns, so a refusal can be
 * traced to the changed field. A line without a numbered orbit gives an empty result, not an
 * exception, and the stream reader passes over it. The merge matches the two lists by asteroid
 * number and chooses field by field which source wins.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "data/asteroid_catalogue.hpp"
#include "data/mpcorb.hpp"

namespace zelmar::data {
namespace {

TEST(MpcPackedEpoch, Unpacks) {
    const struct { const char* packed; int y, m, d; } cases[] = {
        {"K2555", 2025, 5, 5}, {"J9611", 1996, 1, 1}, {"K24CV", 2024, 12, 31}, {"I99AA", 1899, 10, 10},
    };
    for (const auto& c : cases) {
        const auto date = unpack_mpc_epoch(c.packed);
        ASSERT_TRUE(date) << c.packed;
        EXPECT_EQ(date->year, c.y) << c.packed;
        EXPECT_EQ(date->month, c.m) << c.packed;
        EXPECT_EQ(date->day, c.d) << c.packed;
    }
    // In turn: month 0, month 13 (D), day 32 (W), a lower-case century, a letter in the year, and
    // a missing character.
    for (const char* bad : {"K2500", "K25D1", "K25AW", "k2555", "K2a55", "K255"}) EXPECT_FALSE(unpack_mpc_epoch(bad)) << bad;
}

// Ceres as MPCORB.DAT writes it (columns: number 1-5, H 9-13, G 15-19, epoch 21-25, M 27-35,
// peri 38-46, node 49-57, incl 60-68, e 71-79, n 81-91, a 93-103, readable designation 167-194).
const std::string kCeres =
    "00001    3.34  0.15 K2555 188.70269   73.27343   80.25221   10.58780  0.0794013  0.21424651   2.7660512  0 "
    "E2024-V47  7330 125 1801-2024 0.80 M-v 30k MPCLINUX   4000      (1) Ceres              20241101";

// Takes the column counted from 1, as the format describes it, and overwrites as many characters
// as the text has. Within the line the length stays the same, so the later columns do not shift;
// blank a field with spaces, not with an empty string.
std::string with_columns(std::string line, size_t first, const std::string& text) {
    line.replace(first - 1, text.size(), text);
    return line;
}

TEST(MpcorbLine, ReadsANumberedAsteroid) {
    // The added carriage return stands for a file with CR LF line ends; it must not disturb the
    // parsing.
    const auto el = parse_mpcorb_line(kCeres + "\r");
    ASSERT_TRUE(el);
    EXPECT_EQ(el->number, 1);
    EXPECT_EQ(el->name, "Ceres");
    EXPECT_EQ(el->epoch_year, 2025);
    EXPECT_EQ(el->epoch_month, 5);
    EXPECT_EQ(el->epoch_day, 5);
    EXPECT_EQ(el->mag_h, 3.34);
    EXPECT_EQ(el->slope_g, 0.15);
    EXPECT_EQ(el->mean_anomaly_deg, 188.70269);
    EXPECT_EQ(el->arg_perihelion_deg, 73.27343);
    EXPECT_EQ(el->node_deg, 80.25221);
    EXPECT_EQ(el->inclination_deg, 10.58780);
    EXPECT_EQ(el->eccentricity, 0.0794013);
    EXPECT_EQ(el->semimajor_axis_au, 2.7660512);
    // The line has no perihelion distance, so it is derived as q = a(1 - e), here about 2.5464 au.
    EXPECT_DOUBLE_EQ(el->perihelion_distance_au, 2.7660512 * (1 - 0.0794013));
    EXPECT_FALSE(el->diameter_km);
}

TEST(MpcorbLine, ReadsPackedNumbersUnnamedAsteroidsAndMissingG) {
    std::string line = with_columns(kCeres, 1, "A2345");
    line = with_columns(line, 15, "     ");
    line = with_columns(line, 167, "(102345) 1999 XY12         ");
    const auto el = parse_mpcorb_line(line);
    ASSERT_TRUE(el);
    // A leading letter carries the ten-thousands, with A for 10: "A2345" is 10 * 10000 + 2345. An
    // asteroid without a name gets its provisional designation as name, without the number in
    // brackets.
    EXPECT_EQ(el->number, 102345);
    EXPECT_EQ(el->name, "1999 XY12");
    EXPECT_FALSE(el->slope_g);
}

// The cut at 100 characters falls inside columns 93-103, so the semimajor axis is incomplete. The
// last three cases are the heading, the dashed rule and an empty line of the file itself.
TEST(MpcorbLine, SkipsWhatIsNoNumberedOrbit) {
    const std::string cases[] = {
        with_columns(kCeres, 1, "K24A01A"),  // provisional designation: unnumbered
        with_columns(kCeres, 21, "K25D5"),   // bad epoch
        with_columns(kCeres, 71, "0.07x4013"),
        with_columns(kCeres, 9, "     "),    // no H
        kCeres.substr(0, 100),               // cut short
        "Des'n     H     G   Epoch     M        Peri.      Node       Incl.       e            n           a        Reference",
        std::string(202, '-'),
        "",
    };
    for (const auto& line : cases) EXPECT_FALSE(parse_mpcorb_line(line)) << line;
}

TEST(MpcorbFile, KeepsTheNumberedOrbitsOfAllLines) {
    std::istringstream in("MINOR PLANET CENTER ORBIT DATABASE (MPCORB)\n\n" + std::string(202, '-') + "\n" + kCeres +
                          "\n" + with_columns(kCeres, 1, "00004") + "\n\n" + with_columns(kCeres, 1, "K24A01A") + "\n" +
                          with_columns(kCeres, 1, "A0000") + "\n");
    const MpcorbOrbits got = read_mpcorb(in);
    // Counts the lines read and not only those kept: heading, blank, dashes, Ceres, 00004, blank,
    // K24A01A and A0000.
    EXPECT_EQ(got.lines, 8);
    ASSERT_EQ(got.numbered.size(), 3u);
    EXPECT_EQ(got.numbered[0].number, 1);
    EXPECT_EQ(got.numbered[1].number, 4);
    EXPECT_EQ(got.numbered[2].number, 100000);
}

AsteroidElements asteroid(long number, double a, std::optional<double> g, std::optional<double> d, std::string name) {
    AsteroidElements el;
    el.number = number;
    el.semimajor_axis_au = a;
    el.slope_g = g;
    el.diameter_km = d;
    el.name = std::move(name);
    return el;
}

// The inputs are out of order and overlap in 1 and 7, so the test covers sorting, joining and the
// fallback for each field. Iris has an empty name on the MPCORB side for this reason.
TEST(MergeAsteroids, MpcorbSuppliesOrbitsAndJplKeepsItsDiameters) {
    const std::vector<AsteroidElements> jpl = {
        asteroid(3, 2.67, 0.32, 246.6, "Juno"),
        asteroid(1, 2.7666, 0.12, 939.4, "Ceres"),
        asteroid(100001, 3.1, std::nullopt, std::nullopt, "Far"),
        asteroid(15396336, 3.1, std::nullopt, std::nullopt, "Beyond"),
        asteroid(7, 2.38, std::nullopt, 199.8, "Iris"),
    };
    const std::vector<AsteroidElements> mpc = {
        asteroid(1, 2.7660512, std::nullopt, std::nullopt, "Ceres"),
        asteroid(5, 2.57, 0.15, std::nullopt, "Astraea"),
        asteroid(7, 2.3868, 0.25, std::nullopt, ""),
        asteroid(99999, 2.2, 0.15, std::nullopt, "Last"),
        asteroid(100000, 2.2, 0.15, std::nullopt, "Packed"),
        asteroid(0, 2.2, 0.15, std::nullopt, "Zero"),
    };
    const MergedAsteroids got = merge_asteroids(jpl, mpc);
    ASSERT_EQ(got.asteroids.size(), 7u);
    const long order[] = {1, 3, 5, 7, 99999, 100000, 100001};
    for (size_t k = 0; k < 7; ++k) EXPECT_EQ(got.asteroids[k].number, order[k]);
    // The "~" form holds the number less 620000 in four base-62 digits, so it ends at 620000 +
    // 62^4 - 1 = 15396335.
    EXPECT_EQ(got.too_large, 2);  // 0 and one beyond "~zzzz"
    // Numbers 1, 5, 7, 99999 and 100000; the entry numbered 0 is dropped and not counted. The
    // diameters are those of 1, 3 and 7.
    EXPECT_EQ(got.from_mpcorb, 5);
    EXPECT_EQ(got.measured_diameters, 3);

    const AsteroidElements& ceres = got.asteroids[0];
    EXPECT_EQ(ceres.semimajor_axis_au, 2.7660512);  // MPCORB's orbit
    EXPECT_EQ(ceres.slope_g, 0.12);                 // MPCORB gave no G: JPL's
    EXPECT_EQ(ceres.diameter_km, 939.4);            // MPCORB has no diameters
    const AsteroidElements& iris = got.asteroids[3];
    EXPECT_EQ(iris.slope_g, 0.25);                  // MPCORB's G wins where given
    EXPECT_EQ(iris.name, "Iris");                   // and its name where given
    EXPECT_EQ(iris.diameter_km, 199.8);
    EXPECT_EQ(got.asteroids[1].semimajor_axis_au, 2.67);  // JPL only
}

}  // namespace
}  // namespace zelmar::data
