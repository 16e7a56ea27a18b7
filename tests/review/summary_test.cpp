/*
 * Checks the one-line event summaries from formatting to the file on disk. An event view becomes a
 * fixed-width line, and a store keeps that line beside a sort key, so sorting has to move both
 * together. The finished store is then written under a header built from the review criteria.
 * Expected lines are compared character by character, and several tests cut columns out by
 * position, so a shifted column breaks them too.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/files.hpp"
#include "review/review_fixture.hpp"
#include "review/summary.hpp"
#include "test_support/temp_dir.hpp"

namespace zelmar::review {
namespace {

// A selected event: its observer geometry worked out for (0, 0).
events::EventView selected(const events::EventRecord& r) {
    events::EventView e = test::view_of(r);
    observer_geometry(e, 0, 0);
    return e;
}

TEST(SummaryLine, ColumnsOfAnAsteroidAndAPlanetEvent) {
    // Star in the zenith: altitude floor(57 x asin 1) = 89; drop of 10.3 behind 13.4: 3.16.
    EXPECT_EQ(summary_line(selected(test::asteroid_event())),
              //         1         2         3         4         5         6
              // 123456789012345678901234567890123456789012345678901234567890123
              " 2026 Mar 29  22 23.3  89 10.6 10.3  3.1  0.9  171747    103 91 Aegina");
    EXPECT_EQ(summary_line(selected(test::planet_event())),
              " 2026 Mar 29  22 23.3  89  754 10.3  0.0  0.9  171747  12104 Venus  ");
}

TEST(SummaryLine, APackedNumberIsShownInFull) {
    events::EventRecord eris = test::asteroid_event();
    // The leading letter packs the digits above 9999: D stands for 13, so D6199 is 13 x 10000 +
    // 6199 = 136199.
    eris.object_text = "D6199 Eris";
    const std::string line = summary_line(selected(eris));
    EXPECT_EQ(line.substr(line.size() - 12), " 136199 Eris");
}

TEST(SummaryLine, MagnitudeDropIsCutToOneDecimal) {
    // Not a plain truncation: 0.999 shows as 1.0 while 9.96 shows as 9.9, which fits rounding to
    // hundredths first and then dropping the second decimal.
    const struct { float drop; const char* text; } cases[] = {
        {0.45f, " 0.4"}, {12.34f, "12.3"}, {0.999f, " 1.0"}, {2.0f, " 2.0"}, {0.0f, " 0.0"}, {9.96f, " 9.9"},
        // The last two digits of the tenths: of 1234567 and of 10000000150474662 x 10^15 (no
        // integer type holds the second; a damaged file gives such values, or no numbers).
        {123456.78f, "16.7"}, {1e30f, "10.0"}, {std::numeric_limits<float>::infinity(), " inf"}, {std::nanf(""), " nan"},
    };
    for (const auto& c : cases) {
        events::EventView e = selected(test::asteroid_event());
        e.mag_drop = c.drop;
        EXPECT_EQ(summary_line(e).substr(36, 4), c.text) << c.drop;
    }
}

TEST(SummaryLine, AltitudeAndDurationColumns) {
    events::EventView e = selected(test::asteroid_event());
    // The field holds the sine of the altitude, and the floor matters below the horizon: -29.8
    // becomes -30, where truncation would give -29.
    e.observer_zeta = -0.5f;  // floor(57 x -0.5236) = -30
    e.duration_s = 123.45f;
    const std::string line = summary_line(e);
    EXPECT_EQ(line.substr(21, 4), " -30");
    EXPECT_EQ(line.substr(25, 5), "123.5");
    // Below one second the column has no leading zero, only blanks up to the point.
    e.duration_s = 0.5f;
    EXPECT_EQ(summary_line(e).substr(25, 5), "   .5");
}

TEST(SummarySort, KeysOrderTheDaysOfAMonthAndTheMonthsOfAYear) {
    auto on = [](const char* date, const char* time_text) {
        events::EventView e = selected(test::asteroid_event());
        e.date_text = date;
        e.time_text = time_text;
        return e;
    };
    // Month and day are each padded to two characters. A blank sorts before a digit, so " 9" comes
    // before "10" when keys are compared as text.
    EXPECT_EQ(summary_sort_key(on(" 1997 Aug 9 ", " 3h 12.000m UT")), "1997 8 9 3h 12.000m UT");
    EXPECT_EQ(summary_sort_key(on(" 1997 Aug 10 ", "23h  1.500m UT")), "1997 81023h  1.500m UT");
    EXPECT_EQ(summary_sort_key(on(" 1998 Dec 31 ", " 0h  0.000m UT")), "19981231 0h  0.000m UT");

    SummaryStore store;
    // The lines' own text would sort wrongly here: by month name, Aug and Dec come before Feb.
    const struct { const char* date; const char* time; } events[] = {
        {" 1997 Aug 10 ", " 1h  0.000m UT"}, {" 1997 Aug 9 ", "23h 59.000m UT"}, {" 1998 Jan 2 ", " 5h  0.000m UT"},
        {" 1997 Dec 1 ", " 0h  0.000m UT"},  {" 1997 Aug 9 ", " 2h  0.000m UT"}, {" 1997 Feb 28 ", "12h  0.000m UT"},
    };
    for (const auto& ev : events) add_summary_line(store, on(ev.date, ev.time));
    sort_summary(store);
    std::vector<std::string> order;
    for (const auto& line : store.lines) order.push_back(line.substr(0, 21));
    EXPECT_EQ(order, (std::vector<std::string>{
                         " 1997 Feb 28  12  0.0", " 1997 Aug 9    2  0.0", " 1997 Aug 9   23 59.0",
                         " 1997 Aug 10   1  0.0", " 1997 Dec 1    0  0.0", " 1998 Jan 2    5  0.0"}));
}

TEST(SummarySort, ShellSortOrdersAnyList) {
    for (int n : {0, 1, 2, 3, 7, 16, 300}) {
        SummaryStore store;
        for (int i = 0; i < n; ++i) {
            // Adding 1000 keeps every key at four digits, so text order equals number order. 1009
            // is prime and larger than 300, so no key repeats within a list.
            const std::string key = std::to_string((i * 7919 + 13) % 1009 + 1000);
            store.keys.push_back(key);
            store.lines.push_back("line " + key);
        }
        sort_summary(store);
        for (int i = 1; i < n; ++i) EXPECT_LE(store.keys[i - 1], store.keys[i]) << n;
        // Each line was built from its key, so a swap that moved only one of the two lists shows
        // up here.
        for (int i = 0; i < n; ++i) EXPECT_EQ(store.lines[i], "line " + store.keys[i]);
    }
}

TEST(SummaryStore, HoldsThreeHundredEventsAndNamesTheLastAsteroidTaken) {
    SummaryStore store;
    for (int i = 1; i <= 299; ++i) EXPECT_FALSE(add_summary_line(store, selected(test::asteroid_event("91 Aegina"))));
    // The 300th event fills the store and returns true. The 301st is dropped and returns false,
    // just like an ordinary add, so false does not prove that the line was kept.
    EXPECT_TRUE(add_summary_line(store, selected(test::asteroid_event("433 Eros"))));
    EXPECT_FALSE(add_summary_line(store, selected(test::asteroid_event("1000 Piazzia"))));
    EXPECT_EQ(store.count(), 300);
    EXPECT_TRUE(store.cut);
    // The number comes from the last event stored (433), not from the one turned away (1000).
    EXPECT_EQ(store.cut_off_number, 433);
    events::ReviewCriteria c;
    c.take_values();
    EXPECT_EQ(summary_header_lines(store, c)[1], "Output does not include asteroids numbered higher than  433 ");
}

TEST(SummaryFile, HeaderCriteriaAndLinesEndedByCrLf) {
    test_support::TempDir root;
    std::filesystem::create_directories(root.path() / "asteroid");
    platform::Files files(root.path());
    events::ReviewCriteria c;
    c.longitude_text = "-75 ";
    c.latitude_text = "45 ";
    c.take_values();
    SummaryStore store;
    add_summary_line(store, selected(test::asteroid_event()));
    // The trailing blank of "ab " is dropped, giving summary.ab; an all-blank suffix gives a name
    // without an extension.
    ASSERT_EQ(write_summary_file(files, "ab ", store, c).code(), 0);
    platform::TextInput in;
    ASSERT_EQ(files.open_input("\\zelmar\\asteroid\\summary.ab", in).code(), 0);
    EXPECT_EQ(in.contents(),
              "Events for long.  -75 Lat. +45 : durn >5 sec; dmag >0.7; dist <1.5\r\n"
              "\r\n"
              "    Date        U.T.  alt durn star dmag dist    PPM     dia   Asteroid\r\n"
              "\r\n" +
                  store.lines[0] + "\r\n");
    // Passing true moves only the blank beside the magnitude limit: "dmag> 0.7" here, "dmag >0.7"
    // in the file.
    EXPECT_EQ(summary_criteria_line(c, true), "Events for long.  -75 Lat. +45 : durn >5 sec; dmag> 0.7; dist <1.5");
    EXPECT_EQ(summary_path("   "), "\\zelmar\\asteroid\\summary");
}

}  // namespace
}  // namespace zelmar::review
