// The search period on the integration's 10-day grid, as the date screen and zelmar3 search set it.
#include <gtest/gtest.h>

#include <cmath>

#include "search/search_period.hpp"
#include "time/calendar.hpp"

namespace zelmar::search {
namespace {

TEST(SearchPeriod, WidenedToTheTenDayGridAsTheDateScreenDoes) {
    // The date screen's example: 2000 1 1 to 2000 1 31.
    EXPECT_EQ(grid_start_jd(2000, 1, 1), 2451530.5);
    EXPECT_EQ(grid_end_jd(2000, 1, 31), 2451590.5);
    // A day past the month's end runs on into the next month.
    EXPECT_EQ(grid_start_jd(2023, 2, 31), grid_start_jd(2023, 3, 3));
    // Every start lies on the grid 10 to 20 days before the first date, every end 10 to 20
    // days after the last, the nearest grid date to 15 days out.
    for (float day = 1; day <= 31; ++day) {
        const double jd = time::julian_day(2024, 5, day);
        const double start = grid_start_jd(2024, 5, day), end = grid_end_jd(2024, 5, day);
        EXPECT_EQ(std::fmod(start - 0.5, 10), 0) << day;
        EXPECT_EQ(std::fmod(end - 0.5, 10), 0) << day;
        EXPECT_LE(std::fabs(start - (jd - 15)), 5) << day;
        EXPECT_LE(std::fabs(end - (jd + 15)), 5) << day;
    }
    EXPECT_FALSE(search_period_allowed(2409990.5, 2410100.5));
    EXPECT_FALSE(search_period_allowed(2999990.5, 3000000.5));
    EXPECT_TRUE(search_period_allowed(2451530.5, 2451590.5));
    EXPECT_EQ(middle_year(2451530.5, 2451590.5), 2000);
    EXPECT_EQ(middle_year(2451170.5, 2451590.5), 1999);
}

}  // namespace
}  // namespace zelmar::search
