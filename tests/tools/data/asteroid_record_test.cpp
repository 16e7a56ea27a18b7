/*
 * Follows an asteroid from a row of JSON text to the 128-byte record of the program's element
 * file. read_kstars_asteroids sorts rows into numbered, unnumbered and incomplete ones, and
 * encode_asteroid_record lays a numbered one out in left-justified text fields of fixed width. The
 * helpers on that path are tested on their own too: fitting a number into a field, splitting the
 * full name, packing large numbers and moving an epoch to midnight. Records are checked by byte
 * offset, so a change in the layout shows up here.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "data/asteroid_record.hpp"
#include "data/kstars_asteroids.hpp"

namespace zelmar::data {
namespace {

// A numeric field read as the program reads it: leading blanks skipped, longest number.
double field_value(const std::string& record, size_t offset, size_t width) {
    // substr ends the text at the field's edge; without it strtod could run on into the digits of
    // the next field.
    return std::strtod(record.substr(offset, width).c_str(), nullptr);
}

// The whole part, sign and point take their columns first and the decimals get the rest.
// 334.3271698971151 in 10 columns leaves six decimals, 334.327170, and the trailing zero goes;
// -1.21 in 4 columns leaves one, since the sign takes a column.
TEST(FitDecimal, KeepsAsManyRoundedDecimalsAsTheFieldHolds) {
    const struct { double value; int width; const char* text; } cases[] = {
        {334.3271698971151, 10, "334.32717"},  // 334.327170, trailing zero dropped
        {73.53162522557164, 10, "73.5316252"},
        {0.07863575691875528, 10, "0.07863576"},
        {2000, 8, "2000"},
        {3.33, 4, "3.33"},
        {11.96, 4, "12"},       // 12.0 without its zero
        {10.557, 4, "10.6"},    // rounded, not cut
        {-1.21, 4, "-1.2"},
        {-0.001, 4, "0"},       // no "-0"
        {99.99999999999, 10, "100"},
        {123456789012.5, 10, "1234567890"},  // a whole part too wide is cut on the right
        {5, 4, "5"},
    };
    for (const auto& c : cases) EXPECT_EQ(fit_decimal(c.value, c.width), c.text) << c.value;
    // A value that is not a number has no text to fit, so it is refused instead of being written
    // into a record.
    EXPECT_THROW(fit_decimal(std::nan(""), 4), std::invalid_argument);
}

TEST(FullName, GivesNumberAndName) {
    const struct { const char* full; long number; const char* name; } named[] = {
        {"     1 Ceres (A801 AA)", 1, "Ceres"},
        {"  4230 van den Bergh (1973 ST1)", 4230, "van den Bergh"},
        {"  5011 (6743 P-L)", 5011, "6743 P-L"},
        {"136199 Eris (2003 UB313)", 136199, "Eris"},
        {"  3200 Phaethon", 3200, "Phaethon"},
    };
    for (const auto& c : named) {
        // The parenthesised designation is dropped when a name stands before it and becomes the
        // name when none does, as for 5011.
        const auto id = split_full_name(c.full);
        ASSERT_TRUE(id) << c.full;
        EXPECT_EQ(id->first, c.number) << c.full;
        EXPECT_EQ(id->second, c.name) << c.full;
    }
    // "1P/Halley" starts with a digit, but the number is not followed by a blank, so it does not
    // count as numbered.
    for (const char* unnumbered : {"       (2022 OU15)", "", "   1P/Halley"})
        EXPECT_FALSE(split_full_name(unnumbered)) << unnumbered;
}

// Rows of the export as they appear in kstars-data: Ceres as published; an unnamed asteroid
// with no G and no diameter and a mean anomaly of 0; a large body with a published negative G;
// and an unnumbered object, which the file leaves out.
const char* const kThreeRows = R"json({"signature":{"source":"test","version":"1.0"},
 "fields":["full_name","neo","H","G","diameter","extent","albedo","rot_per","orbit_id","epoch_mjd","e","a","q","i","om","w","ma","per_y","moid","class"],
 "data":[
  ["     1 Ceres (A801 AA)","N","3.33","0.12","939.4","964.4 x 964.2 x 891.8","0.090","9.074170","48","59800",".07863575691875528","2.766619044655007","2.549063861972717","10.58679512153367","80.2664361119415","73.53162522557164","334.3271698971151","4.60184774356845","1.58611","MBA"],
  [" 99999 (2001 AB12)","N","11.96",null,null,null,null,null,"JPL 2","51544",".2","2.5","2",".5","359.99999999999","1e-3","0","3.9","1.1","MBA"],
  [" 50000 Quaoar (2002 LM60)","N","2.42","-0.04","1110",null,null,null,"JPL 9","59800",".0406","43.6941288211","41.9201","7.991","188.9","147.5","301.1","288.8","40.9","TNO"],
  ["       (2022 OU15)","N","10.676",null,null,null,null,null,"JPL 1","59800",".57","30.28","12.95","21.13","325.16","304.74","9.89","166.69","11.98","TNO"]],
 "count":4})json";

TEST(AsteroidRecord, ARowWhoseEpochNoCalendarHoldsIsIncomplete) {
    // Found by fuzzing: an epoch of 1.5e10 days made a year that no int holds.
    std::string rows = kThreeRows;
    // The 7 characters replaced are the five digits and their two quotes, so the row stays valid
    // JSON and only the epoch of 99999 is out of range.
    rows.replace(rows.find("\"51544\""), 7, "\"1.5e10\"");
    const KstarsAsteroids got = read_kstars_asteroids(rows);
    // The bad row is counted and left out, while Ceres and Quaoar are still read.
    EXPECT_EQ(got.incomplete, 1);
    EXPECT_EQ(got.numbered.size(), 2u);
}

TEST(AsteroidRecord, JplRowsBecomeRecordsFieldByField) {
    const KstarsAsteroids got = read_kstars_asteroids(kThreeRows);
    // The three counts and the list must agree: 4 rows are 3 numbered, 1 unnumbered and 0
    // incomplete.
    EXPECT_EQ(got.rows, 4);
    EXPECT_EQ(got.unnumbered, 1);
    EXPECT_EQ(got.incomplete, 0);
    ASSERT_EQ(got.numbered.size(), 3u);

    struct Field { size_t offset; size_t width; const char* text; };
    // Fields are listed by offset and width with their padding blanks, so a value that is right
    // but shifted or right-justified fails. Ceres covers nearly the whole record, up to the CR in
    // the last byte; the other two list mainly the fields where a special rule applies.
    const struct { long number; std::vector<Field> fields; } expected[] = {
        {1, {{0, 5, "1    "}, {5, 15, "Ceres          "}, {20, 8, "2000    "}, {28, 10, "334.32717 "},
             {38, 4, "2022"}, {42, 2, "8 "}, {44, 8, "9       "}, {52, 10, "73.5316252"},
             {62, 10, "80.2664361"}, {72, 10, "10.5867951"}, {82, 10, "0.07863576"}, {92, 10, "2.76661904"},
             {102, 10, "2.54906386"}, {112, 4, "3.33"}, {116, 4, "5   "}, {120, 4, "0.12"}, {124, 3, "939"},
             {127, 1, "\r"}}},
        // MJD 51544 is 2000 January 1.0; M 0 would mean "date of perihelion" and is written as
        // 360; 1e-3 as plain decimals; no G gives 0.15; D = 1329/sqrt(0.15)*10^(-11.96/5) = 13.9.
        {99999, {{0, 5, "99999"}, {5, 15, "2001 AB12      "}, {28, 10, "360       "}, {38, 4, "2000"},
                 {42, 2, "1 "}, {44, 8, "1       "}, {52, 10, "0.001     "}, {62, 10, "360       "},
                 {82, 10, "0.2       "}, {92, 10, "2.5       "}, {102, 10, "2         "},
                 {112, 4, "12  "}, {120, 4, "0.15"}, {124, 3, "14 "}}},
        // A negative G would switch the phase term off: 0.01; 1110 km does not fit: 999.
        {50000, {{5, 15, "Quaoar         "}, {92, 10, "43.6941288"}, {112, 4, "2.42"}, {120, 4, "0.01"},
                 {124, 3, "999"}}},
    };
    for (size_t k = 0; k < 3; ++k) {
        const std::string record = encode_asteroid_record(got.numbered[k]);
        // The size has to hold before the fields are cut out, because substr throws for an offset
        // beyond the end.
        ASSERT_EQ(record.size(), 128u);
        EXPECT_EQ(got.numbered[k].number, expected[k].number);
        for (const Field& f : expected[k].fields)
            EXPECT_EQ(record.substr(f.offset, f.width), f.text) << "asteroid " << expected[k].number << " offset " << f.offset;
    }
}

TEST(AsteroidRecord, NumbersAbove99999ArePackedAndBeyondThePackedFieldRefused) {
    AsteroidElements el;
    el.mag_h = 10;
    // From 100000 on the first character stands for the ten thousands, counted 0-9, A-Z, a-z: D is
    // 13, so D6199 is 136199, and z is 61, which ends at 619999. After that comes "~" with four
    // base-62 digits counted from 620000, so the last number is 620000 + 62^4 - 1 = 15396335.
    const struct { long number; const char* field; } cases[] = {
        {99999, "99999"}, {100000, "A0000"}, {136199, "D6199"}, {619999, "z9999"}, {620000, "~0000"},
        {15396335, "~zzzz"},
    };
    for (const auto& c : cases) {
        el.number = c.number;
        EXPECT_EQ(encode_asteroid_record(el).substr(0, 5), c.field) << c.number;
    }
    // Zero, a negative number and the first number beyond the packed form all throw, so no record
    // gets a wrong number field.
    for (long n : {0L, -1L, 15396336L}) {
        el.number = n;
        EXPECT_THROW(encode_asteroid_record(el), std::invalid_argument) << n;
    }
}

TEST(AsteroidRecord, NamesAreCutToFifteenSingleByteCharacters) {
    AsteroidElements el;
    el.number = 9121;
    el.mag_h = 12;
    el.name = "Stefanovalentini";
    EXPECT_EQ(encode_asteroid_record(el).substr(5, 15), "Stefanovalentin");
    // The letter takes two bytes in UTF-8 and each becomes its own "?", so the five-letter name
    // fills six columns.
    el.name = "K\xC3\xA4the";  // UTF-8 bytes are no single-byte text
    EXPECT_EQ(encode_asteroid_record(el).substr(5, 15), "K??the         ");
}

TEST(AsteroidRecord, AnOpenOrbitHasNoSemimajorAxis) {
    AsteroidElements el;
    el.number = 5;
    el.eccentricity = 1.2;
    // The values fit together as a hyperbola: q = a(1 - e) = -3 * (1 - 1.2) = 0.6. The record
    // holds 0 for a, while q is kept and still gives the size of the orbit.
    el.semimajor_axis_au = -3;
    el.perihelion_distance_au = 0.6;
    const std::string record = encode_asteroid_record(el);
    EXPECT_EQ(record.substr(92, 10), "0         ");
    EXPECT_EQ(field_value(record, 102, 10), 0.6);
}

TEST(AsteroidEpoch, ALateEpochMovesToMidnightAlongTheMeanMotion) {
    AsteroidElements el;
    el.semimajor_axis_au = 2.5;
    el.mean_anomaly_deg = 100;
    // Midnight of August 9 is JD 2459800.5, so the epoch moves back by 0.75 day and the mean
    // anomaly has to go back with it to describe the same position.
    set_epoch_jd(el, 2459801.25);  // 2022 Aug 9.75
    EXPECT_EQ(el.epoch_year, 2022);
    EXPECT_EQ(el.epoch_month, 8);
    EXPECT_EQ(el.epoch_day, 9);
    // Mean motion in degrees per day from Kepler's third law: 2.5^1.5 is about 3.953, so n is
    // about 0.2493 and the anomaly falls by about 0.187 to 99.813.
    const double n = 0.9856076686 / std::pow(2.5, 1.5);
    EXPECT_NEAR(el.mean_anomaly_deg, 100 - 0.75 * n, 1e-12);

    // 0.1 - 0.187 is below zero, so a full turn is added and about 359.913 is expected.
    el.mean_anomaly_deg = 0.1;  // carried back past 0: stays within 0 ... 360
    set_epoch_jd(el, 2459801.25);
    EXPECT_NEAR(el.mean_anomaly_deg, 360.1 - 0.75 * n, 1e-9);

    el.mean_anomaly_deg = 50;
    set_epoch_jd(el, 2451544.5);  // midnight already: unchanged
    // Exact equality, because an epoch at midnight shifts by zero days.
    EXPECT_EQ(el.mean_anomaly_deg, 50);
    EXPECT_EQ(el.epoch_day, 1);
}

TEST(CalendarDate, OfJulianDays) {
    const struct { double jd; int y, m; double d; } cases[] = {
        {2451544.5, 2000, 1, 1}, {2451605.5, 2000, 3, 2}, {2459800.5, 2022, 8, 9},
        {2415079.5, 1900, 3, 1}, {2451544.75, 2000, 1, 1.25}, {2460800.5, 2025, 5, 5},
    };
    for (const auto& c : cases) {
        const CalendarDate date = calendar_date_of_jd(c.jd);
        EXPECT_EQ(date.year, c.y) << c.jd;
        EXPECT_EQ(date.month, c.m) << c.jd;
        EXPECT_NEAR(date.day, c.d, 1e-9) << c.jd;
    }
}

TEST(DiameterFromH, FollowsTheAlbedoFormula) {
    // The albedo is taken as 0.15, which gives about 3431 km for H 0.
    EXPECT_NEAR(diameter_from_h(0), 1329 / std::sqrt(0.15), 1e-9);
    // The diameter goes with 10^(-H/5), so the ratio is 10^(5/5) = 10 whatever the albedo.
    EXPECT_NEAR(diameter_from_h(5) / diameter_from_h(10), 10, 1e-12);  // 5 magnitudes: ten times
}

}  // namespace
}  // namespace zelmar::data
