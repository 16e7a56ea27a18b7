/*
 * Drives the menu that builds a planet table with scripted keys, then inspects both the console
 * and the files left in the tree. The keys type a block number, answer the question whether the
 * data is OK, and leave any message. Successful builds are compared byte for byte with places
 * computed here from the same series. The refusals, whether by the user, by damaged input or by
 * missing permission, must leave existing tables as they were and add none.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "ephemeris/angles.hpp"
#include "ephemeris/planet_series.hpp"
#include "ephemeris/planet_table.hpp"
#include "ephemeris/planet_table_menu.hpp"
#include "ephemeris/pluto.hpp"
#include "ephemeris/tree_ephemeris.hpp"
#include "ephemeris_files.hpp"
#include "test_support/as_other_user.hpp"
#include "test_support/scripted_platform.hpp"
#include "test_support/temp_dir.hpp"
#include "time/calendar.hpp"
#include "ui/number_text.hpp"

namespace zelmar::ephemeris {
namespace {

class PlanetTableMenuTest : public ::testing::Test {
protected:
    void SetUp() override { testing::write_all_series(root.path()); }

    // Each run gets a new platform and a new ephemeris working on its files, while the tree in
    // root stays, so a test can run the menu several times on the same files. Running out of keys
    // while the menu still waits throws ScriptEnded, which sets returned to false; other
    // exceptions, such as FatalError, pass through to the test.
    void run(const std::string& keys) {
        p = test_support::scripted_platform(root.path(), keys);
        eph = std::make_unique<TreeEphemeris>(p->files);
        p->set_screen_lines(43);
        try {
            build_planet_table(*p, *eph);
            returned = true;
        } catch (const platform::ScriptEnded&) {
            returned = false;
        }
    }
    std::string at(int row, int col, size_t n) const { return p->console.row_text(row).substr(col - 1, n); }
    // The order of a directory iteration is unspecified, so the result can be compared directly
    // only while at most one table is expected.
    std::vector<std::string> tables() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(root.path() / "planets"))
            if (e.path().extension() == ".xyz") names.push_back(e.path().filename().string());
        return names;
    }

    test_support::TempDir root;
    std::unique_ptr<platform::Platform> p;
    std::unique_ptr<TreeEphemeris> eph;
    bool returned = false;
};

TEST_F(PlanetTableMenuTest, BuildsTheWholeTableOfTheTypedBlock) {
    run("245{ENTER}y{ESC}{ESC}");  // keys after "y" cannot stop the build
    ASSERT_TRUE(returned);
    std::ifstream in(root.path() / "planets" / "2450000.xyz", std::ios::binary);
    const std::string bytes(std::istreambuf_iterator<char>(in), {});
    ASSERT_EQ(bytes.size(), 120000u);
    // The first two records, one in the middle and the last are checked; record 1000 falls on
    // 2450000.5 + 9990 = 2459990.5.
    for (long record : {1L, 2L, 500L, 1000L}) {
        const double jd = 2450000.5 + 10.0 * static_cast<double>(record - 1);
        PlanetVectors expected{};
        for (int planet = 1; planet <= 8; ++planet) expected[planet] = compute_planet_position(*eph, jd, planet, 0).equatorial_au;
        // Pluto has its own theory, which takes days counted from JD 2415020 and gives ecliptic
        // longitude and latitude. The result must be turned to the J2000 equator to match the
        // other eight planets, whose places are equatorial already.
        const PlutoPosition pluto = compute_pluto_position(*eph, jd - 2415020);
        expected[9] = ecliptic_to_equatorial(pluto.longitude_rad, pluto.latitude_rad, pluto.radius_au, kJ2000ObliquityRad);
        EXPECT_EQ(bytes.substr(static_cast<size_t>(record - 1) * 120, 120), encode_planet_table_record(expected)) << record;
    }

    // The screen as the last record left it.
    EXPECT_EQ(at(1, 1, 2), "\xC9\xCD");
    EXPECT_EQ(at(5, 1, 2), "\xCC\xCD");
    EXPECT_EQ(at(41, 79, 2), "\xCD\xBC");
    EXPECT_EQ(p->console.cell(1, 1).fg, 4);
    EXPECT_EQ(at(3, 5, 34), "Compute Planetary Coordinates for ");
    EXPECT_EQ(at(7, 5, 32), "Julian day at start =  2450000.5");
    const std::string covering =
        "covering" + time::calendar_date(2450000.5).text + " to " + time::calendar_date(2459990.5).text;
    EXPECT_EQ(at(7, 40, covering.size()), covering);
    // The question "Is data OK?" stood here and must have been wiped once it was answered.
    EXPECT_EQ(at(11, 5, 18), std::string(18, ' '));
    const std::string current = "Current date is 2459990.5 " + time::calendar_date(2459990.5).text;
    EXPECT_EQ(at(14, 22, current.size()), current);
    EXPECT_EQ(at(16, 30, 27), "X            Y            Z");
    // The expected screen text is formatted from the last record in the file, so this also shows
    // that the places displayed are the ones stored.
    const PlanetVectors last = decode_planet_table_record(bytes.substr(999 * 120));
    EXPECT_EQ(at(24, 15, 48), ui::format_using("\\       \\   ###.######    ###.######    ###.######",
                                               {"   Mars", last[4][0], last[4][1], last[4][2]}).substr(0, 48));
    EXPECT_EQ(at(34, 15, 9), "  Pluto  ");
    EXPECT_EQ(p->console.cell(18, 16).fg, 10);  // in the colour of the series
    EXPECT_EQ(p->console.cell(34, 16).fg, 10);
}

TEST_F(PlanetTableMenuTest, RepeatsTheBlockUntilItIsFrom100To300AndLeavesBackwards) {
    // 99 and 301 lie just outside the range and are asked for again, while the lower bound 100 is
    // accepted. The answer "n" leads back to the block field, where Escape leaves the menu.
    run("99{ENTER}301{ENTER}100{ENTER}n{ESC}");
    EXPECT_TRUE(returned);
    EXPECT_TRUE(tables().empty());
    // 100 was taken and its period shown before the answer "n".
    EXPECT_EQ(at(7, 40, 8 + time::calendar_date(1000000.5).text.size()), "covering" + time::calendar_date(1000000.5).text);
}

TEST_F(PlanetTableMenuTest, AsksAgainUntilTheAnswerIsYesOrNo) {
    // 300 is the upper bound and is accepted. Neither x nor q answers the question, so the keys
    // run out while it is still being asked.
    run("300{ENTER}xq");
    EXPECT_FALSE(returned);  // still waiting at "Is data OK?"
    EXPECT_EQ(at(11, 5, 11), "Is data OK?");
    EXPECT_TRUE(tables().empty());
}

TEST_F(PlanetTableMenuTest, EscapeAtTheFirstFieldWritesNothing) {
    run("{ESC}");
    EXPECT_TRUE(returned);
    EXPECT_TRUE(tables().empty());
}

TEST_F(PlanetTableMenuTest, ADamagedSeriesOrPlutoFileIsNamedAndNoTableIsTouched) {
    const struct { const char* file; std::string bytes; const char* told; } cases[] = {
        {"venus.dat", "", "\\zelmar\\planets\\venus.dat is damaged: it is empty"},
        {"earth.dat", "abc", "\\zelmar\\planets\\earth.dat is damaged: its length of 3 bytes is not a whole number of 26-byte"},
        {"neptune.dat", std::string(26 * 4, '\xff'), "\\zelmar\\planets\\neptune.dat is damaged: term 1 has no coordinate"},
        {"pluto.dat", "", "\\zelmar\\planets\\pluto.dat is damaged: it is empty"},
        {"pluto.dat", "0, 0, 1, 1000, -2000, 300, 400, 50000, 60000\r\n0, 1, 1, 10",
         "\\zelmar\\planets\\pluto.dat is damaged: it holds 13 numbers, not the 387"},
        {"pluto.dat", "x\x01\x7f garbage", "\\zelmar\\planets\\pluto.dat is damaged: line 1 holds a word that"},
    };
    // A table made before stays as it was.
    const std::string earlier = "an earlier table";
    testing::write_bytes(root.path() / "planets" / "2450000.xyz", earlier);
    for (const auto& c : cases) {
        // The whole set is written afresh so that just one file is damaged in each case; otherwise
        // the file spoiled in an earlier case could be reported instead.
        testing::write_all_series(root.path());
        testing::write_bytes(root.path() / "planets" / c.file, c.bytes);
        run("245{ENTER}y{ENTER}");  // the key after "y" leaves the message
        EXPECT_TRUE(returned) << c.file;
        std::string told = at(14, 5, 74);  // the message wrapped at a blank onto row 15
        // The padding of the row is cut off so that the two rows join with the single blank at
        // which the message was wrapped.
        told.erase(told.find_last_not_of(' ') + 1);
        told += " " + at(15, 5, 74);
        // Searching backwards from position 0 can match only at the very start, so this tests for
        // a prefix.
        EXPECT_EQ(told.rfind("The table cannot be computed: the file ", 0), 0u) << told;
        EXPECT_NE(told.find(c.told), std::string::npos) << told;
        EXPECT_EQ(p->console.cell(14, 5).fg, 12);
        EXPECT_EQ(tables(), std::vector<std::string>{"2450000.xyz"}) << c.file;
        std::ifstream in(root.path() / "planets" / "2450000.xyz", std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), earlier) << c.file;
    }
    // The damaged pluto.dat of the last case is still in place, so block 246 is refused too, and
    // its table must not have been created even while the message is showing.
    run("246{ENTER}y");
    EXPECT_FALSE(returned) << "no key left for the message: it waits";
    EXPECT_EQ(tables(), std::vector<std::string>{"2450000.xyz"});
}

TEST_F(PlanetTableMenuTest, ATreeTheUserMayOnlyReadIsToldAndTheMenuLeftAfterAKey) {
    // Before, the open of the table ended the program with "error 70".
    const std::string earlier = "an earlier table";
    testing::write_bytes(root.path() / "planets" / "2450000.xyz", earlier);
    test_support::make_tree_read_only_for_others(root.path());
    // Overwriting needs permission on the file itself, creating a new one permission on the
    // directory, so both ways of failing are tried.
    const struct { const char* keys; } cases[] = {{"245{ENTER}y{ENTER}"}, {"246{ENTER}y{ENTER}"}};  // there, and to be made
    for (const auto& c : cases) {
        // Everything checked about the run, including whether the menu returned, is carried out of
        // the call in this one string.
        const std::string told = test_support::as_user_nobody([&] {
            run(c.keys);
            std::string text = returned ? "returned: " : "waits: ";
            for (int row = 14; row <= 16; ++row) {
                std::string line = at(row, 5, 74);
                // On a blank row find_last_not_of returns npos, and npos + 1 wraps to 0, so the
                // whole row is erased.
                line.erase(line.find_last_not_of(' ') + 1);
                text += line + " ";
            }
            return text;
        });
        // The third key is the last digit of the block: 5 stands for block 245 and its table
        // 2450000.xyz, otherwise it is 246 and 2460000.xyz.
        const std::string table = std::string("\\zelmar\\planets\\") + (c.keys[2] == '5' ? "2450000" : "2460000") + ".xyz";
        EXPECT_EQ(told.rfind("returned: The table cannot be computed: the file " + table +
                                 " may not be written (error 70, permission denied): the tables are written into",
                             0),
                  0u)
            << told;
    }
    EXPECT_EQ(tables(), std::vector<std::string>{"2450000.xyz"});
    std::ifstream in(root.path() / "planets" / "2450000.xyz", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), earlier);
}

TEST_F(PlanetTableMenuTest, AMissingSeriesEndsTheProgramBeforeATableIsMade) {
    std::filesystem::remove(root.path() / "planets" / "saturn.dat");
    // Unlike a damaged series, a missing one is not reported in the menu: the error leaves
    // build_planet_table. No table may exist afterwards, so the series must be read before the
    // table file is created.
    EXPECT_THROW(run("245{ENTER}y"), platform::FatalError);
    EXPECT_TRUE(tables().empty());
}

}  // namespace
}  // namespace zelmar::ephemeris
