/*
 * Widens a search period to the 10-day grid, checks its limits and finds its middle year.
 */
#include "search/search_period.hpp"

#include <cmath>

#include "time/calendar.hpp"

namespace zelmar::search {

double grid_start_jd(float year, float month, float day) {
    // JD 2460003.5 less 15 is 2459988.5; a tenth, 245998.85, rounds to 245999, giving 2459990.5.
    return 10 * std::nearbyint((time::julian_day(year, month, day) - 15) / 10) + 0.5;
}

double grid_end_jd(float year, float month, float day) {
    return 10 * std::nearbyint((time::julian_day(year, month, day) + 15) / 10) + 0.5;
}

bool search_period_allowed(double start_jd, double end_jd) {
    return start_jd > kEarliestSearchJd && end_jd < kLatestSearchJd;
}

float middle_year(double start_jd, double end_jd) { return time::calendar_date((start_jd + end_jd) / 2).year; }

}  // namespace zelmar::search
