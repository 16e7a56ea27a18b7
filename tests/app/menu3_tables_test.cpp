/*
 * Checks the period of planetary coordinates that Menu 3 shows, both for tables already present at
 * start and for one just computed with F8.
 */
#include <gtest/gtest.h>

#include "../ephemeris/ephemeris_files.hpp"
#include "menu_fixture.hpp"
#include "time/calendar.hpp"

namespace zelmar::app {
namespace {

class Menu3TablesTest : public MenuFixture {};

TEST_F(Menu3TablesTest, ShowsThePeriodOfTheTablesAtStartUp) {
    ephemeris::testing::write_circle_table(root.path(), 244);
    ephemeris::testing::write_circle_table(root.path(), 246);
    run("");
    EXPECT_EQ(at(39, 44, 32), "Coordinates exist for the period");
    // Tables 244 and 246 leave a gap at 245, yet one period is shown, from 20.5 days into the
    // first to 9970.5 days into the last.
    EXPECT_EQ(at(40, 44, 30), time::calendar_date(2440020.5).text + " to " + time::calendar_date(2469970.5).text);
    EXPECT_EQ(settings.xyz_period_from, time::calendar_date(2440020.5).text);
    EXPECT_FALSE(std::filesystem::exists(root.path() / "asteroid" / "xyz.dir"));
}

TEST_F(Menu3TablesTest, F8BuildsATableAndTheMenuThenShowsItsPeriod) {
    ephemeris::testing::write_all_series(root.path());
    run("{F8}250{ENTER}y");
    // Entering 250 names the file by day 2500000; 1000 records of 120 bytes make 120000.
    EXPECT_EQ(std::filesystem::file_size(root.path() / "planets" / "2500000.xyz"), 120000u);
    EXPECT_EQ(p->console.rows(), 50);
    EXPECT_EQ(at(40, 44, 30), time::calendar_date(2500020.5).text + " to " + time::calendar_date(2509970.5).text);
}

}  // namespace
}  // namespace zelmar::app
