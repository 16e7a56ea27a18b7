#include <gtest/gtest.h>

#include <cmath>

#include "data/pluto_terms.hpp"
#include "ephemeris/pluto.hpp"
#include "ephemeris/tree_ephemeris.hpp"
#include "ephemeris_files.hpp"
#include "test_support/temp_dir.hpp"
#include "time/angle_constants.hpp"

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
    TreeEphemeris eph{files};
};

// The worked example of the published theory: 1992 October 13.0 TD, J2000 ecliptic:
// 232.74071, 14.58782 degrees, 29.711111 AU. The builder refers the published terms to the
// program's 1900 arguments; what is left are the program's own constants and its turn from
// the 1950 equinox.
TEST_F(PlutoTest, MeetsThePublishedExample) {
    const PlutoPosition pos = compute_pluto_position(eph, 2448908.5 - 2415020.0);
    // Measured: 232.739143, 14.581092, 29.711701 (6" and 24" and 0.0006 AU off; the 24" are
    // the turn from 1950, which the published J2000 terms hold already).
    EXPECT_NEAR(pos.longitude_rad * time::kDegreesPerRadian, 232.74071, 0.005);
    EXPECT_NEAR(pos.latitude_rad * time::kDegreesPerRadian, 14.58782, 0.01);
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
    const PlutoPosition kept = compute_pluto_position(eph, 30000);
    const PlutoPosition fresh = pluto_position(terms, 30000);
    EXPECT_EQ(kept.longitude_rad, fresh.longitude_rad);
    EXPECT_EQ(kept.radius_au, fresh.radius_au);
}

TEST_F(PlutoTest, DamagedTextIsNamedSoundTextPasses) {
    platform::TextInput input;
    ASSERT_EQ(files.open_input(kPlutoFile, input).code(), 0);
    const std::string sound = input.contents();  // the builder's file of the published terms
    ASSERT_TRUE(pluto_terms_fault(sound).ok());
    std::string cut = sound.substr(0, sound.size() / 2);
    cut.erase(cut.find_last_of("\r\n,") + 1);  // cut after a whole number
    const size_t third_line = sound.find('\n', sound.find('\n') + 1) + 1;
    auto with_word = [&](const std::string& word) {  // the first number of line 3 replaced
        return sound.substr(0, third_line) + word + sound.substr(sound.find(',', third_line));
    };
    const struct { std::string text; std::string fault; } cases[] = {
        {"", "it is empty"},
        {" ,\r\n\r\n", "it is empty"},
        {sound + "1, 2\r\n", "it holds 389 numbers, not the 387 of 43 terms of 9"},
        {with_word("abc"), "line 3 holds a word that is not a number"},
        {with_word("\x01\xff"), "line 3 holds a word that is not a number"},
        {with_word("nan"), "line 3 holds a number that is not finite"},
        {with_word("1e999"), "line 3 holds a number that is not finite"},
        {with_word("0.5"), "line 3 holds a multiplier that is not a whole number from -10 to 10"},
        {with_word("11"), "line 3 holds a multiplier that is not a whole number from -10 to 10"},
        // The radius amplitude of line 1 at 40 AU.
        {sound.substr(0, sound.rfind(',', sound.find('\r'))) + ",400000000" + sound.substr(sound.find('\r')),
         "its terms could carry Pluto farther than it ever goes"},
    };
    for (const auto& c : cases) {
        const platform::Failure fault = pluto_terms_fault(c.text);
        EXPECT_EQ(fault.kind(), platform::FailureKind::stated) << c.text.substr(0, 40);
        EXPECT_EQ(fault.message(), c.fault) << c.text.substr(0, 40);
    }
    // Cut half-way between two numbers: named by its count, short of the 387.
    EXPECT_NE(pluto_terms_fault(cut).message().find(" numbers, not the 387 of 43 terms of 9"), std::string::npos)
        << pluto_terms_fault(cut).message();

    // The tree's file: missing is left to the readers (the trap); damaged is named.
    EXPECT_EQ(pluto_file_fault(files).message(), "");
    testing::write_bytes(root.path() / "planets" / "pluto.dat", cut);
    EXPECT_EQ(pluto_file_fault(files).message().rfind("\\zelmar\\planets\\pluto.dat is damaged: it holds ", 0), 0u)
        << pluto_file_fault(files).message();
    std::filesystem::remove(root.path() / "planets" / "pluto.dat");
    EXPECT_EQ(pluto_file_fault(files).message(), "");
}

TEST_F(PlutoTest, ShortOrMissingFileGoesToTheTrap) {
    std::vector<int> codes;
    files.set_trap([&](int code) {
        codes.push_back(code);
        return platform::TrapAnswer::skip;
    });
    testing::write_bytes(root.path() / "planets" / "pluto.dat", "0, 0, 1, 5, 5, 5, 5, 5, 5\r\n");
    compute_pluto_position(eph, 30000);
    std::filesystem::remove(root.path() / "planets" / "pluto.dat");
    compute_pluto_position(eph, 30000);
    EXPECT_EQ(codes, (std::vector<int>{platform::err::kInputPastEnd, platform::err::kFileNotFound}));
}

}  // namespace
}  // namespace zelmar::ephemeris
