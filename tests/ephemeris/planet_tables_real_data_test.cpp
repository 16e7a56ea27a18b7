// The tables of the real tree (blocks 244 to 246, built by zelmar3-data) against the Swiss
// Ephemeris tool on JPL DE431, and the period Menu 3 shows for them. Needs ZELMAR_REAL_TREE;
// the comparison also needs swetest and its files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "ephemeris/planet_table.hpp"
#include "ephemeris/tree_ephemeris.hpp"
#include "test_support/run_binary.hpp"
#include "test_support/temp_dir.hpp"

namespace zelmar::ephemeris {
namespace {

const std::filesystem::path kSweDir = "/usr/share/libswe/ephe";
const char* const kTables[] = {"2440000.xyz", "2450000.xyz", "2460000.xyz"};

#define REAL_TABLES(tree)                                                                                   \
    const char* tree_env = std::getenv("ZELMAR_REAL_TREE");                                                 \
    if (!tree_env) GTEST_SKIP() << "ZELMAR_REAL_TREE is not set: no real tree with planetary tables";      \
    const std::filesystem::path tree(tree_env);                                                              \
    for (const char* t : kTables)                                                                            \
        if (!std::filesystem::exists(tree / "planets" / t)) GTEST_SKIP() << (tree / "planets" / t).string() << " is missing"

Vec3 swetest_heliocentric(char body, double jd) {
    char command[512];
    std::snprintf(command, sizeof command, "swetest -bj%.1f -p%c -hel -true -j2000 -fx -head -edir%s -n1 2>/dev/null", jd,
                  body, kSweDir.c_str());
    Vec3 v{NAN, NAN, NAN};
    if (FILE* pipe = popen(command, "r")) {
        char line[256];
        if (std::fgets(line, sizeof line, pipe)) std::sscanf(line, "%lf %lf %lf", &v[0], &v[1], &v[2]);
        pclose(pipe);
    }
    return v;
}

TEST(PlanetTablesRealData, PlacesMeetDE431) {
    REAL_TABLES(tree);
    if (!std::filesystem::exists("/usr/bin/swetest") || !std::filesystem::exists(kSweDir / "sepl_18.se1"))
        GTEST_SKIP() << "swetest or its files in " << kSweDir.string() << " are missing (swe-basic-data)";
    // Swiss Ephemeris body letters of planets 1 to 9 (C the Earth), and twice what we found the
    // series and the tables to give: 1e-7 AU for the inner planets (the Earth held in double
    // precision), some 6e-6 for Jupiter and 1e-5 for Saturn, up to 1e-4 and 3e-4 AU for
    // Uranus and Neptune by 2050; Pluto, from its 43 terms referred to the program's
    // arguments, within 0.01 AU.
    const char bodies[] = " 23C456789";
    const double tolerance_au[] = {0, 3e-7, 3e-7, 4e-7, 1e-6, 1.5e-5, 3e-5, 3e-4, 6e-4, 0.01};
    platform::Files files(tree);
    TreeEphemeris eph(files);
    for (double jd : {2440000.5, 2444440.5, 2451540.5, 2459800.5, 2469990.5}) {  // table dates
        PlanetPositions pos;
        ASSERT_TRUE(read_planet_positions(eph, jd, pos).ok()) << jd;
        for (int body = 1; body <= 9; ++body) {
            const double off = norm(pos.position[body] - swetest_heliocentric(bodies[body], jd));
            EXPECT_LT(off, tolerance_au[body]) << "planet " << body << " at JD " << jd;
        }
    }
}

TEST(PlanetTablesRealData, Menu3ShowsTheyCover1968To2050) {
    REAL_TABLES(tree);
    test_support::TempDir root;
    std::filesystem::create_directories(root.path() / "planets");
    for (const char* t : kTables) std::filesystem::copy_file(tree / "planets" / t, root.path() / "planets" / t);
    const auto screen = root.path() / "screen.txt";
    const auto r = test_support::run_binary(ZELMAR3_BINARY, {"--root", root.path().string(), "--keys", "",
                                                             "--screen-out", screen.string()});
    ASSERT_EQ(r.status, 0) << r.output;
    std::ifstream in(screen);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_GE(lines.size(), 40u);
    EXPECT_NE(lines[38].find("Coordinates exist for the period"), std::string::npos) << lines[38];
    EXPECT_NE(lines[39].find(" 1968 Jun 13  to  2050 Jun 13 "), std::string::npos) << lines[39];
}

}  // namespace
}  // namespace zelmar::ephemeris
