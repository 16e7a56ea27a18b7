#pragma once
// Gregorian calendar dates and Julian Days, and the date text printed everywhere in the
// program (" 2000 Jan 1.25 "). The integer formulas are kept exactly: Julian Days made here
// are compared for equality elsewhere (the 10-day grid of a search, the epoch of an orbit).
#include <string>
#include <string_view>

namespace zelmar::time {

// Month m is the three characters from position 3m - 3 (0-based).
inline constexpr std::string_view kMonthNames = "JanFebMarAprMayJunJulAugSepOctNovDec";

struct CalendarDate {
    float year;
    float month;  // 1-12
    float day;    // with the fraction of the day that the Julian Day carries
    std::string text;  // decimal text of the year, " ", month name, decimal text of the day, " "
};

// Julian Day of 0 h of the date; only the whole part of the day counts. Month and day are not
// checked: 31 February runs on into March, month 13 is January of the next year. Exact for
// every Gregorian date from the year 1000 to 3000.
double julian_day(float year, float month, float day);

// The calendar date of a Julian Day. Right from 1900 March 1 to 2100 February 28; outside
// that the days around the end of February come out shifted (the Julian Day of 2100 March 1
// gives 2100 February 29), as the suite has always printed them.
CalendarDate calendar_date(double jd);

// The three letters of month 1-12; empty for any other number.
std::string_view month_name(int month);

// The days of month 1-12 of a year in the calendar julian_day counts in: Gregorian, before
// 1582 as well (1500 has no 29 February). 0 for any other month.
int days_in_month(long year, long month);

// A day written YYYY-MM-DD (up to 4 digits of the year, 1 or 2 of month and day).
struct IsoDate {
    long year = 0;
    long month = 0;
    long day = 0;
};

// Whether the text is written as such a date (digits, a "-", digits, a "-", digits), whether or
// not the day exists.
bool looks_like_iso_date(std::string_view text);

// The date of the text when it is one that exists: an empty result, date set. Otherwise what is
// wrong with it ("not a date YYYY-MM-DD", "no such day: February 2025 has days 1 to 28").
std::string parse_iso_date(std::string_view text, IsoDate& date);

}  // namespace zelmar::time
