#include <gtest/gtest.h>

#include <fstream>

#include "ephemeris/angles.hpp"
#include "ephemeris/planet_series.hpp"
#include "ephemeris/planet_table.hpp"
#include "ephemeris/planet_table_menu.hpp"
#include "ephemeris/pluto.hpp"
#include "ephemeris_files.hpp"
#include "test_support/scripted_platform.hpp"
#include "test_support/temp_dir.hpp"
#include "time/calendar.hpp"
#include "ui/number_text.hpp"

namespace zelmar::ephemeris {
namespace {

class PlanetTableMenuTest : public ::testing::Test {
protected:
    void SetUp() override { testing::write_all_series(root.path()); }

    void run(const std::string& keys) {
        p = test_support::scripted_platform(root.path(), keys);
        p->set_screen_lines(43);
        try {
            build_planet_table(*p);
            returned = true;
        } catch (const platform::ScriptEnded&) {
            returned = false;
        }
    }
    std::string at(int row, int col, size_t n) const { return p->console.row_text(row).substr(col - 1, n); }
    std::vector<std::string> tables() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(root.path() / "planets"))
            if (e.path().extension() == ".xyz") names.push_back(e.path().filename().string());
        return names;
    }

    test_support::TempDir root;
    std::unique_ptr<platform::Platform> p;
    bool returned = false;
};

TEST_F(PlanetTableMenuTest, BuildsTheWholeTableOfTheTypedBlock) {
    run("245{ENTER}y{ESC}{ESC}");  // keys after "y" cannot stop the build
    ASSERT_TRUE(returned);
    std::ifstream in(root.path() / "planets" / "2450000.xyz", std::ios::binary);
    const std::string bytes(std::istreambuf_iterator<char>(in), {});
    ASSERT_EQ(bytes.size(), 120000u);
    for (long record : {1L, 2L, 500L, 1000L}) {
        const double jd = 2450000.5 + 10.0 * static_cast<double>(record - 1);
        PlanetVectors expected{};
        for (int planet = 1; planet <= 8; ++planet) expected[planet] = compute_planet_position(*p, jd, planet, 0).equatorial_au;
        const PlutoPosition pluto = compute_pluto_position(p->files, jd - 2415020);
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
    EXPECT_EQ(at(11, 5, 18), std::string(18, ' '));
    const std::string current = "Current date is 2459990.5 " + time::calendar_date(2459990.5).text;
    EXPECT_EQ(at(14, 22, current.size()), current);
    EXPECT_EQ(at(16, 30, 27), "X            Y            Z");
    const PlanetVectors last = decode_planet_table_record(bytes.substr(999 * 120));
    EXPECT_EQ(at(24, 15, 48), ui::format_using("\\       \\   ###.######    ###.######    ###.######",
                                               {"   Mars", last[4][0], last[4][1], last[4][2]}).substr(0, 48));
    EXPECT_EQ(at(34, 15, 9), "  Pluto  ");
    EXPECT_EQ(p->console.cell(18, 16).fg, 10);  // in the colour the planet computation set
    EXPECT_EQ(p->console.cell(34, 16).fg, 10);
}

TEST_F(PlanetTableMenuTest, RepeatsTheBlockUntilItIsFrom100To300AndLeavesBackwards) {
    run("99{ENTER}301{ENTER}100{ENTER}n{ESC}");
    EXPECT_TRUE(returned);
    EXPECT_TRUE(tables().empty());
    // 100 was taken and its period shown before the answer "n".
    EXPECT_EQ(at(7, 40, 8 + time::calendar_date(1000000.5).text.size()), "covering" + time::calendar_date(1000000.5).text);
}

TEST_F(PlanetTableMenuTest, AsksAgainUntilTheAnswerIsYesOrNo) {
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

TEST_F(PlanetTableMenuTest, AMissingSeriesEndsTheProgramBeforeATableIsMade) {
    std::filesystem::remove(root.path() / "planets" / "saturn.dat");
    EXPECT_THROW(run("245{ENTER}y"), platform::FatalError);
    EXPECT_TRUE(tables().empty());
}

}  // namespace
}  // namespace zelmar::ephemeris
