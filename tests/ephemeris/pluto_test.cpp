#include <gtest/gtest.h>

#include <cmath>

#include "data/pluto_terms.hpp"
#include "ephemeris/pluto.hpp"
#include "ephemeris_files.hpp"
#include "test_support/temp_dir.hpp"

namespace zelmar::ephemeris {
namespace {

class PlutoTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto table = std::filesystem::path(ZELMAR_SOURCE_DIR) / "data" / "pluto-periodic-terms.txt";
        testing::write_bytes(root.path() / "planets" / "pluto.dat", data::format_pluto_file(data::refer_to_program_arguments(data::read_pluto_table(table))));
    }
    test_support::TempDir root;
    platform::Files files{root.path()};
};

// The worked example of the published theory: 1992 October 13.0 TD, J2000 ecliptic:
// 232.74071, 14.58782 degrees, 29.711111 AU. The builder refers the published terms to the
// program's 1900 arguments; what is left are the program's own constants and its turn from
// the 1950 equinox.
TEST_F(PlutoTest, MeetsThePublishedExample) {
    const PlutoPosition pos = compute_pluto_position(files, 2448908.5 - 2415020.0);
    // Measured: 232.739143, 14.581092, 29.711701 (6" and 24" and 0.0006 AU off; the 24" are
    // the turn from 1950, which the published J2000 terms hold already).
    EXPECT_NEAR(pos.longitude_rad * 57.29577951308238, 232.74071, 0.005);
    EXPECT_NEAR(pos.latitude_rad * 57.29577951308238, 14.58782, 0.01);
    EXPECT_NEAR(pos.radius_au, 29.711111, 0.001);
}

TEST_F(PlutoTest, ReadsTheStreamWhateverSeparatesTheNumbers) {
    std::string text;
    for (int i = 0; i < 43; ++i) text += "1, 2 ,3\r\n4 5,6\n7,8, " + std::to_string(i) + "\r\n";
    const auto terms = parse_pluto_terms(text);
    ASSERT_EQ(terms.size(), 43u);
    EXPECT_EQ(terms[0].j_mult, 1.0f);
    EXPECT_EQ(terms[0].p_mult, 3.0f);
    EXPECT_EQ(terms[0].lat_cos, 7.0);
    EXPECT_EQ(terms[42].rad_cos, 42.0);
    // The kept terms give what the terms read afresh give.
    testing::write_bytes(root.path() / "planets" / "pluto.dat", text + "\r\n");
    const PlutoPosition kept = compute_pluto_position(files, 30000);
    const PlutoPosition fresh = pluto_position(terms, 30000);
    EXPECT_EQ(kept.longitude_rad, fresh.longitude_rad);
    EXPECT_EQ(kept.radius_au, fresh.radius_au);
}

TEST_F(PlutoTest, ShortOrMissingFileGoesToTheTrap) {
    std::vector<int> codes;
    files.set_trap([&](int code) {
        codes.push_back(code);
        return platform::TrapAnswer::skip;
    });
    testing::write_bytes(root.path() / "planets" / "pluto.dat", "0, 0, 1, 5, 5, 5, 5, 5, 5\r\n");
    compute_pluto_position(files, 30000);
    std::filesystem::remove(root.path() / "planets" / "pluto.dat");
    compute_pluto_position(files, 30000);
    EXPECT_EQ(codes, (std::vector<int>{platform::err::kInputPastEnd, platform::err::kFileNotFound}));
}

}  // namespace
}  // namespace zelmar::ephemeris
