/*
 * Checks the calendar code in both directions, from date to Julian Day and back, along with month
 * lengths, month names and the reading of YYYY-MM-DD dates. The reference for julian_day is
 * std::chrono, which applies the Gregorian leap rule to years before 1582 as well. The later tests
 * lean on that result: the round trip through calendar_date and the month lengths both take
 * julian_day as their measure. Tables of single cases pin the edges that the long sweeps over
 * dates do not reach.
 */
#include "time/calendar.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace zelmar::time {
namespace {

namespace chr = std::chrono;

// Labels a failed check with its date; the parts are not padded, so 5 January 2027 reads 2027-1-5.
std::string text_of(const chr::year_month_day& d) {
    return std::to_string(static_cast<int>(d.year())) + "-" + std::to_string(static_cast<unsigned>(d.month())) +
           "-" + std::to_string(static_cast<unsigned>(d.day()));
}

// Julian Day of 0 h of a date, from the standard library's own calendar.
double reference_julian_day(const chr::year_month_day& date) {
    // sys_days counts from 1970 January 1, whose 0 h is Julian Day 2440587.5. For 2000 January 1
    // the count is 10957, which gives 2451544.5.
    return static_cast<double>(chr::sys_days(date).time_since_epoch().count()) + 2440587.5;
}

TEST(JulianDay, KnownDates) {
    const struct {
        float year, month, day;
        double jd;
    } cases[] = {
        {2000, 1, 1, 2451544.5},
        {1900, 3, 1, 2415079.5},
        {1582, 10, 15, 2299160.5},
        {2000, 1, 1.9f, 2451544.5},  // only the whole day counts
        {2000, 2, 31, 2451605.5},    // runs on into March
        {1999, 13, 1, 2451544.5},    // month 13 is January of the next year
        {2000, 3, 0, 2451603.5},     // day 0 is the last of the month before
    };
    // Exact comparison is sound here, since a whole number of days plus a half has an exact double
    // at this size. February 31 of 2000, a leap year, lands two days past the 29th, on March 2.
    for (const auto& c : cases)
        EXPECT_EQ(julian_day(c.year, c.month, c.day), c.jd) << c.year << "-" << c.month << "-" << c.day;
}

TEST(JulianDay, ExactForEveryDateFromTheYear1000To3000) {
    const chr::sys_days first = chr::year(1000) / chr::January / 1;
    const chr::sys_days last = chr::year(3000) / chr::December / 31;
    // Some 730,000 days are tried, so ASSERT_EQ is used to stop at the first wrong one instead of
    // reporting them all.
    for (chr::sys_days d = first; d <= last; d += chr::days(1)) {
        const chr::year_month_day date(d);
        ASSERT_EQ(julian_day(static_cast<float>(static_cast<int>(date.year())),
                             static_cast<float>(static_cast<unsigned>(date.month())),
                             static_cast<float>(static_cast<unsigned>(date.day()))),
                  reference_julian_day(date))
            << text_of(date);
    }
}

TEST(CalendarDate, KnownDays) {
    const struct {
        // The day carries the time as a fraction counted from midnight, where a Julian Day ends in
        // .5: 2451544.75 is a quarter of a day past 2451544.5, hence day 1.25.
        double jd;
        float year, month, day;
        const char* text;
    } cases[] = {
        {2451544.5, 2000, 1, 1, " 2000 Jan 1 "},
        {2451544.75, 2000, 1, 1.25f, " 2000 Jan 1.25 "},
        {2451544.6, 2000, 1, 1.1f, " 2000 Jan 1.1 "},
        {2451605.5, 2000, 3, 2, " 2000 Mar 2 "},
        {2415079.5, 1900, 3, 1, " 1900 Mar 1 "},
        {2460675.5, 2024, 12, 31, " 2024 Dec 31 "},
    };
    for (const auto& c : cases) {
        const CalendarDate date = calendar_date(c.jd);
        EXPECT_EQ(date.year, c.year) << c.jd;
        EXPECT_EQ(date.month, c.month) << c.jd;
        EXPECT_EQ(date.day, c.day) << c.jd;
        EXPECT_EQ(date.text, c.text) << c.jd;
    }
}

// Between these two ends every fourth year is a leap year, 2000 included; the exceptions of 1900
// and 2100 fall just outside.
TEST(CalendarDate, GivesBackEveryDateFrom1900March1To2100February28) {
    const chr::sys_days first = chr::year(1900) / chr::March / 1;
    const chr::sys_days last = chr::year(2100) / chr::February / 28;
    for (chr::sys_days d = first; d <= last; d += chr::days(1)) {
        const chr::year_month_day ymd(d);
        const int y = static_cast<int>(ymd.year());
        const auto m = static_cast<unsigned>(ymd.month());
        const auto dd = static_cast<unsigned>(ymd.day());
        const CalendarDate date = calendar_date(julian_day(static_cast<float>(y), static_cast<float>(m),
                                                           static_cast<float>(dd)));
        ASSERT_EQ(date.year, static_cast<float>(y)) << text_of(ymd);
        ASSERT_EQ(date.month, static_cast<float>(m)) << text_of(ymd);
        ASSERT_EQ(date.day, static_cast<float>(dd)) << text_of(ymd);
        // The expected text has a space at each end and an unpadded day, as in " 2000 Jan 1 ".
        std::string text(" ");
        text += std::to_string(y);
        text += ' ';
        text += month_name(static_cast<int>(m));
        text += ' ';
        text += std::to_string(dd);
        text += ' ';
        ASSERT_EQ(date.text, text) << text_of(ymd);
    }
}

// Pins what calendar_date returns beyond that span, so nobody relies on a round trip there.
// February 2100 has 28 days for julian_day, yet the day after the 28th comes back as February 29
// instead of March 1.
TEST(CalendarDate, OutsideItsRangeTheEndOfFebruaryIsShifted) {
    const CalendarDate a = calendar_date(julian_day(2100, 3, 1));
    EXPECT_EQ(a.year, 2100);
    EXPECT_EQ(a.month, 2);
    EXPECT_EQ(a.day, 29);
    const CalendarDate b = calendar_date(julian_day(1700, 2, 27));
    EXPECT_EQ(b.year, 1701);
    EXPECT_EQ(b.month, 2);
    EXPECT_EQ(b.day, 30);
    EXPECT_EQ(b.text, " 1701 Feb 30 ");
}

// The days of a month are those of the calendar julian_day counts in: the next month's first
// day is that many days later, in every year the program meets (1500 February too).
TEST(DaysInMonth, AgreeWithTheJulianDaysOfTheMonthsFirstDays) {
    for (long year = 1000; year <= 3000; ++year)
        for (long month = 1; month <= 12; ++month) {
            const auto y = static_cast<float>(year), m = static_cast<float>(month);
            // For December, m + 1 is 13, which julian_day takes as January of the next year, so
            // the year's end needs no case of its own.
            ASSERT_EQ(julian_day(y, m + 1, 1) - julian_day(y, m, 1), days_in_month(year, month)) << year << "-" << month;
        }
    // A month outside 1 to 12 has 0 days.
    const struct { long year, month; int days; } cases[] = {
        {1500, 2, 28}, {1600, 2, 29}, {1900, 2, 28}, {2000, 2, 29}, {2024, 2, 29}, {2023, 4, 30}, {2023, 0, 0}, {2023, 13, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(days_in_month(c.year, c.month), c.days) << c.year << "-" << c.month;
}

TEST(IsoDate, TakesDaysThatExistAndSaysWhatIsWrongWithTheRest) {
    // An empty problem means the text was accepted. Leading zeros may be left out, but a
    // five-digit year, a sign or anything after the day is refused.
    const struct { const char* text; long year, month, day; const char* problem; } cases[] = {
        {"2027-01-05", 2027, 1, 5, ""},
        {"2024-02-29", 2024, 2, 29, ""},
        {"1600-02-29", 1600, 2, 29, ""},
        {"2027-1-5", 2027, 1, 5, ""},
        {"1500-02-29", 0, 0, 0, "no such day: February 1500 has days 1 to 28"},
        {"2027-13-01", 0, 0, 0, "not a date YYYY-MM-DD (month 1 to 12)"},
        {"2027-04-31", 0, 0, 0, "no such day: April 2027 has days 1 to 30"},
        {"2027-01", 0, 0, 0, "not a date YYYY-MM-DD"},
        {"2027/01/05", 0, 0, 0, "not a date YYYY-MM-DD"},
        {"20270-01-05", 0, 0, 0, "not a date YYYY-MM-DD"},
        {"2027-01-05x", 0, 0, 0, "not a date YYYY-MM-DD"},
        {"-2027-01-05", 0, 0, 0, "not a date YYYY-MM-DD"},
    };
    for (const auto& c : cases) {
        IsoDate date{};
        EXPECT_EQ(parse_iso_date(c.text, date), c.problem) << c.text;
        // The date is compared only after a successful parse; the zeros in the refused rows are
        // fillers, not a promise about what a failed parse leaves behind.
        if (*c.problem == 0) {
            EXPECT_EQ(date.year, c.year) << c.text;
            EXPECT_EQ(date.month, c.month) << c.text;
            EXPECT_EQ(date.day, c.day) << c.text;
        }
    }
    // This check looks at the form alone, so a true answer does not mean that parse_iso_date will
    // accept the text.
    EXPECT_TRUE(looks_like_iso_date("2027-01-05"));
    EXPECT_TRUE(looks_like_iso_date("2027-02-30"));  // a date, if one that does not exist
    EXPECT_FALSE(looks_like_iso_date("2027 jan 05"));
    EXPECT_FALSE(looks_like_iso_date("2027"));
    EXPECT_FALSE(looks_like_iso_date("jan-05"));
}

TEST(MonthName, ThreeLettersOfTheTable) {
    EXPECT_EQ(month_name(1), "Jan");
    EXPECT_EQ(month_name(9), "Sep");
    EXPECT_EQ(month_name(12), "Dec");
    // Numbers just outside 1 to 12 give an empty name, not a neighbouring month's.
    EXPECT_EQ(month_name(0), "");
    EXPECT_EQ(month_name(13), "");
}

}  // namespace
}  // namespace zelmar::time
