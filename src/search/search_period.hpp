#pragma once
// The search period on the integration's 10-day grid (JD = 10 n + 0.5), as the date screen
// of F1 and the batch search both set it, and the limits a search accepts.
namespace zelmar::search {

// A search needs a period inside these Julian Days (exclusive).
inline constexpr double kEarliestSearchJd = 2410000;
inline constexpr double kLatestSearchJd = 3000000;

// The grid date nearest to 15 days before the first date of the period, and the one nearest
// to 15 days after its last date: the period is widened so that the integration's 10-day
// steps cover every day asked for. The day is not checked against the month (31 February
// runs on into March, as julian_day counts it).
double grid_start_jd(float year, float month, float day);
double grid_end_jd(float year, float month, float day);

// True when a search may run over the period.
bool search_period_allowed(double start_jd, double end_jd);

// The year whose Delta T a search over the period uses: that of the period's middle.
float middle_year(double start_jd, double end_jd);

}  // namespace zelmar::search
