/*
 * Checks the fixed-column text of event records in both directions: a record goes through
 * event_lines into nine lines, which are compared with literal text and then read back by
 * parse_event or, joined with CRLF, by OccelmntReader. The tests start from one asteroid record
 * and change the fields they need, so an edit to that record alters the expected lines and the
 * file sizes too. The remaining tests cover the path made from an extension, the object and date
 * texts of the first two lines, and replacing or appending to a file on disk.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "events/occelmnt.hpp"
#include "test_support/temp_dir.hpp"

namespace zelmar::events {
namespace {

EventRecord asteroid_event() {
    EventRecord e;
    e.date_text = " 2000 Jan 1 ";
    e.object_text = "433 Eros";
    e.hour = 7;
    e.minutes = 5.25;
    e.star_name = "PPM 123456";
    e.star_mag = 9.3;
    // Written as 5 h 12 m 3.456 s because the line expected from it is "+ 5 12 03.456".
    e.star_ra_hours = 5 + 12 / 60.0 + 3.456 / 3600;
    // The minus stands outside the bracket so that minutes and seconds also count southward; -12 +
    // 34/60 would lie near -11.4 degrees instead of -12.58.
    e.star_dec_degrees = -(12 + 34 / 60.0 + 56.78 / 3600);
    e.object_mag = 11.4;
    e.object_diameter_km = 17;
    e.duration_s = 3.2;
    e.distance_au = 0.318;
    e.hourly_dra_s = 2.345;
    e.hourly_ddec_arcsec = -40.12;
    e.star_ra_minus_gst = -123.45;
    e.star_dec_deg = -12.58;
    e.sun_ra_minus_gst = 45.5;
    e.sun_dec = -23.01;
    e.t0_hours = 7.0875;
    e.x0 = 0.123;
    e.y0 = -1.25;
    e.dx_per_hour = 12.5;
    e.dy_per_hour = -3.25;
    // 8 characters of date and 96 of filler make the 104 that the line's length is checked
    // against.
    e.elements_text = std::string("2000    ") + std::string(96, 'x');
    // The small values force a change of layout within one line: 0.25 is written with seven
    // decimals as +.2500000, -0.00000012 with eight. The widths are 4 for RATE, 10 for the first
    // rate, three of 9 and three of 10, 71 in all.
    e.rates = {2.1234567, 0.25f, -0.125f, 0.0625f, -0.00000012f, 0.00000125f, -0.5f};
    return e;
}

// Joins the lines with CRLF, the ending the byte counts of the written files are later compared
// with.
std::string record_text(const EventRecord& e) {
    std::string text;
    for (const auto& line : event_lines(e)) text += line + "\r\n";
    return text;
}

TEST(Occelmnt, FileNameFromTheExtension) {
    EXPECT_EQ(occelmnt_path("abc"), "\\zelmar\\asteroid\\occelmnt.abc");
    // An extension of blanks takes the dot away with it; trailing blanks after letters are dropped
    // too.
    EXPECT_EQ(occelmnt_path("   "), "\\zelmar\\asteroid\\occelmnt");
    EXPECT_EQ(occelmnt_path("ab "), "\\zelmar\\asteroid\\occelmnt.ab");
}

TEST(Occelmnt, AsteroidEventLines) {
    const auto lines = event_lines(asteroid_event());
    EXPECT_EQ(lines[0], " 2000 Jan 1 ");
    EXPECT_EQ(lines[1], "433 Eros");
    EXPECT_EQ(lines[2], " 7h  5.250m UT");
    EXPECT_EQ(lines[3], "PPM 123456   9.3  + 5 12 03.456-12 34 56.78");
    EXPECT_EQ(lines[4], "11.4     17    3.2   0.318     2.345    -40.12");
    EXPECT_EQ(lines[5], "-123.45  -12.58    45.50  -23.01");
    EXPECT_EQ(lines[6], "  7.0875    0.123   -1.250  12.500   -3.250");
    EXPECT_EQ(lines[7].size(), 104u);
    EXPECT_EQ(lines[8], "RATE+2.1234567+.2500000-.1250000+.0625000-.00000012+.00000125-.50000000");
    EXPECT_EQ(lines[8].size(), 71u);
}

TEST(Occelmnt, PlanetEventLines) {
    EventRecord e = asteroid_event();
    e.is_planet = true;
    e.object_text = "Jupiter";
    e.object_diameter_km = 142984;
    e.duration_s = 1234;
    e.planet_angles = {12.3, 4.5, -3.25, 350.0};
    const auto lines = event_lines(e);
    // A planet's minutes have one decimal. 5.25 is exact in binary and so a true tie: it goes away
    // from zero to 5.3, as -3.25 goes to -3.3 below, where rounding half to even would give 5.2
    // and -3.2.
    EXPECT_EQ(lines[2], " 7h  5.3m UT");
    // 1234 s gives up its decimal but keeps the point, so it fills the same seven columns as the
    // asteroid's 3.2 and the later fields stay in place.
    EXPECT_EQ(lines[4], "11.4 142984  1234.   0.318     2.345    -40.12");
    EXPECT_EQ(lines[7], "PL   12.3    4.5   -3.3  350.0");
    // A planet has no rates, but the ninth line is still there, empty.
    EXPECT_EQ(lines[8], "");
    EventRecord back = parse_event(lines);
    EXPECT_TRUE(back.is_planet);
    EXPECT_DOUBLE_EQ(back.planet_angles.pole_position_angle, 350.0);
    EXPECT_DOUBLE_EQ(back.object_diameter_km, 142984);
}

TEST(Occelmnt, TheMinutesOfTheTimeLineReadBackToTheirLastDecimal) {
    // The last column is what the printed line can hold, not what went in: 59.94 is written as
    // 59.9 and reads back as 59.9.
    const struct { bool planet; double minutes; const char* line; double read; } cases[] = {
        {false, 13.456, " 7h 13.456m UT", 13.456},
        {false, 5.25, " 7h  5.250m UT", 5.25},
        {true, 13.6, " 7h 13.6m UT", 13.6},
        {true, 59.94, " 7h 59.9m UT", 59.9},
    };
    for (const auto& c : cases) {
        EventRecord e = asteroid_event();
        e.is_planet = c.planet;
        e.minutes = c.minutes;
        const auto lines = event_lines(e);
        EXPECT_EQ(lines[2], c.line);
        EXPECT_DOUBLE_EQ(parse_event(lines).minutes, c.read) << c.line;
    }
}

TEST(Occelmnt, RecordsReadBackFromTheirColumns) {
    const EventRecord written = asteroid_event();
    const std::string text = record_text(written);
    OccelmntReader reader{platform::TextInput(text + text)};
    EventRecord e;
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(reader.next(e), OccelmntReader::Result::event);
        EXPECT_EQ(reader.record_line(), 1 + 9 * i);
        EXPECT_EQ(e.object_text, "433 Eros");
        EXPECT_FALSE(e.is_planet);
        EXPECT_DOUBLE_EQ(e.hour, 7);
        EXPECT_DOUBLE_EQ(e.minutes, 5.25);
        EXPECT_EQ(e.star_name, "PPM 123456");
        EXPECT_DOUBLE_EQ(e.star_mag, 9.3);
        // Half the last written decimal is allowed: 0.0005 s of right ascension here and 0.005
        // arcsec of declination below.
        EXPECT_NEAR(e.star_ra_hours, written.star_ra_hours, 0.0005 / 3600);
        EXPECT_NEAR(e.star_dec_degrees, written.star_dec_degrees, 0.005 / 3600);
        EXPECT_DOUBLE_EQ(e.hourly_ddec_arcsec, -40.12);
        EXPECT_DOUBLE_EQ(e.star_ra_minus_gst, -123.45);
        EXPECT_DOUBLE_EQ(e.sun_dec, -23.01);
        EXPECT_DOUBLE_EQ(e.t0_hours, 7.0875);
        EXPECT_DOUBLE_EQ(e.y0, -1.25);
        EXPECT_DOUBLE_EQ(e.dy_per_hour, -3.25);
        EXPECT_EQ(e.elements_text, written.elements_text);
        EXPECT_DOUBLE_EQ(e.rates.d_mean_anomaly, 2.1234567);
        EXPECT_FLOAT_EQ(e.rates.d_eccentricity, -0.00000012f);
        EXPECT_FLOAT_EQ(e.rates.d_perihelion_distance, -0.5f);
    }
    EXPECT_EQ(reader.next(e), OccelmntReader::Result::end);
}

// A number too wide for its field gets a % in front and pushes the rest of the line to the right.
// The fields after it are checked as well, since reading at fixed columns would spoil those first.
TEST(Occelmnt, OverflowingNumbersShiftTheLineAndStillReadBack) {
    EventRecord written = asteroid_event();
    written.dx_per_hour = 12345.678;  // too wide for "###.###"
    written.hourly_dra_s = -1234.5;
    written.rates.d_mean_anomaly = 12.5;  // too wide for "+#.#######"
    const auto lines = event_lines(written);
    EXPECT_EQ(lines[6], "  7.0875    0.123   -1.250 %12345.678   -3.250");
    EXPECT_EQ(lines[8].substr(0, 16), "RATE%+12.5000000");
    EventRecord e = parse_event(lines);
    EXPECT_DOUBLE_EQ(e.dx_per_hour, 12345.678);
    EXPECT_DOUBLE_EQ(e.dy_per_hour, -3.25);
    EXPECT_DOUBLE_EQ(e.hourly_dra_s, -1234.5);
    EXPECT_DOUBLE_EQ(e.hourly_ddec_arcsec, -40.12);
    EXPECT_DOUBLE_EQ(e.rates.d_mean_anomaly, 12.5);
    EXPECT_FLOAT_EQ(e.rates.d_arg_perihelion, 0.25f);
    EXPECT_FLOAT_EQ(e.rates.d_perihelion_distance, -0.5f);
}

TEST(Occelmnt, ARecordCutShortIsReportedAndNotParsed) {
    const auto lines = event_lines(asteroid_event());
    std::string text = record_text(asteroid_event());
    // Only four of the second record's nine lines follow the whole first one.
    for (int i = 0; i < 4; ++i) text += lines[static_cast<size_t>(i)] + "\r\n";
    OccelmntReader reader{platform::TextInput(text)};
    EventRecord e;
    EXPECT_EQ(reader.next(e), OccelmntReader::Result::event);
    // Cleared so that the first event's values cannot remain and hide whether the failed read
    // touched the record.
    e = EventRecord{};
    EXPECT_EQ(reader.next(e), OccelmntReader::Result::cut_short);
    EXPECT_EQ(reader.record_line(), 10);
    EXPECT_EQ(e.object_text, "");  // left alone
}

TEST(Occelmnt, TheAsteroidNumberOfLineTwoPlainOrPacked) {
    // In the packed form the leading letter stands for tens of thousands: D is 13, so D6199 is
    // 130000 + 6199 = 136199. After a ~ come four base-62 digits counted from 620000: zzzz is 62^4
    // - 1 = 14776335, giving 15396335. A name without a number gives 0.
    const struct { const char* object_text; double number; } cases[] = {
        {"433 Eros", 433}, {"1 Ceres", 1}, {"99999 Last", 99999}, {"D6199 Eris", 136199},
        {"~zzzz Far", 15396335}, {"Jupiter", 0}, {"Mars   ", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(event_asteroid_number(c.object_text), c.number) << c.object_text;
    // Only a packed number is rewritten for display; other texts come back unchanged, trailing
    // blanks included.
    const struct { const char* object_text; const char* shown; } shown[] = {
        {"D6199 Eris", "136199 Eris"}, {"~zzzz", "15396335"}, {"433 Eros", "433 Eros"}, {"99999 Last", "99999 Last"},
        {"Jupiter", "Jupiter"}, {"Mars   ", "Mars   "}, {"Ceres", "Ceres"}, {"", ""},
    };
    for (const auto& c : shown) EXPECT_EQ(event_object_shown(c.object_text), c.shown) << c.object_text;
}

TEST(Occelmnt, DatePartsFromLineOne) {
    // An unknown month gives 0 while the year and day are still read, and a day may carry a
    // fraction.
    const struct { const char* text; double year; int month; double day; } cases[] = {
        {" 2000 Jan 1 ", 2000, 1, 1}, {" 2024 Dec 31.5 ", 2024, 12, 31.5}, {" 1999 Xyz 3 ", 1999, 0, 3},
    };
    for (const auto& c : cases) {
        const EventDate d = parse_event_date(c.text);
        EXPECT_EQ(d.year, c.year) << c.text;
        EXPECT_EQ(d.month, c.month) << c.text;
        EXPECT_EQ(d.day, c.day) << c.text;
    }
}

TEST(Occelmnt, BlankExtensionCreatesAfreshAndOthersAppend) {
    test_support::TempDir root;
    std::filesystem::create_directories(root.path() / "asteroid");
    platform::Files files(root.path());
    // The lambda returns nothing because ASSERT_EQ needs a void function; a failed assertion
    // leaves the lambda only, and the test goes on.
    auto write_one = [&](const char* ext, bool append) {
        platform::TextOutput out;
        ASSERT_EQ(open_occelmnt_for_writing(files, ext, append, out).code(), 0);
        EXPECT_FALSE(write_event(out, asteroid_event()));
    };
    const auto one = record_text(asteroid_event()).size();
    write_one("   ", false);
    write_one("   ", false);
    // Two writes without append leave one record, so the second replaced the first; with append
    // the same two calls leave both.
    EXPECT_EQ(std::filesystem::file_size(root.path() / "asteroid" / "occelmnt"), one);
    write_one("abc", true);
    write_one("abc", true);
    EXPECT_EQ(std::filesystem::file_size(root.path() / "asteroid" / "occelmnt.abc"), 2 * one);
    // A typed extension may not lead out of the directory.
    files.set_trap([](int) { return platform::TrapAnswer::skip; });
    platform::TextOutput out;
    EXPECT_EQ(open_occelmnt_for_writing(files, "a\\b", true, out).code(), platform::err::kBadFileName);
}

}  // namespace
}  // namespace zelmar::events
