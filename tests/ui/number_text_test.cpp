/*
 * Checks the routines that turn numbers into screen text and back, mostly as tables of an input
 * and the exact text expected, blanks included. Templates with # places go through apply_template
 * and format_using, pictures with 0 places through format_picture, and plain numbers through
 * decimal_text. The way back is read_number, with holds_one_number to tell whether a whole text is
 * a number. Writing and reading meet in one test, which requires that a single written, read and
 * written again gives the same text.
 */
#include "ui/number_text.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace zelmar::ui {
namespace {

// One row: the template, the value put into it and the full text that must come out.
struct TemplateCase {
    const char* tmpl;
    double value;
    const char* text;
};

// A failure is reported at the line in this helper, whichever test called it, so the message
// carries the template and the value to find the row by. One failing row does not stop the others.
void expect_templates(const std::vector<TemplateCase>& cases) {
    for (const auto& c : cases)
        EXPECT_EQ(apply_template(c.tmpl, c.value), c.text) << "template \"" << c.tmpl << "\", value " << c.value;
}

// The number stands at the right of its field and blanks fill the rest: 0.5 in "##.###" takes six
// cells as " 0.500". A bare point at the end is kept, so 12.6 in "#####." becomes "   13.". When
// the digits need more places than there are, a "%" and the whole number are written: 12345 in
// "###" gives "%12345".
TEST(NumberTemplate, FormatsAsTheSystemPrintsThem) {
    expect_templates({
        {"##.###", 0.5, " 0.500"},
        {"+.#######", 0.5, "+.5000000"},
        {"###", 12345, "%12345"},
        {"#####.", 12.6, "   13."},
        {"#####.", 0, "    0."},
        {"#######.#  ", 2451544.5, "2451544.5  "},
        {"Record #####", 123, "Record   123"},
        {"Record #####", 99999, "Record 99999"},
        {"Record #####", 100000, "Record %100000"},
        {"PPM ######", 0, "PPM      0"},
        {"PPM ######", -0.0, "PPM      0"},
        {"###", 999999999999999, "%999999999999999"},
        {"###", 1e15, "%1000000000000000"},
        {"##", 7.5, " 8"},
        {"##", -7, "-7"},
        {"Mag = ##.#", 9.25, "Mag =  9.3"},
        {"       illum = ###%", 45, "       illum =  45%"},  // "%" after a field is text
        {"dist <#.#", 1.5, "dist <1.5"},
        {" #.##", 0.7071, " 0.71"},
    });
}

// Rounding goes in two steps: first to 16 significant digits, then, with halves going away from
// zero, to the places of the template. So 2.675 becomes 2.675000000000000, an exact half, and
// rounds up. The single 2.675f is 2.67499995... when widened; that shortfall lies well within 16
// digits, so it rounds down. Adding one half and cutting would fail for 0.49999999999999994, since
// that sum comes out as 1.
TEST(NumberTemplate, RoundsHalfAwayFromZeroOnTheSixteenDigitDecimal) {
    expect_templates({
        {"#", 2.5, "3"},
        {"##", -2.5, "-3"},
        {"#", 0.5, "1"},
        {"#", 0.49999999999999994, "0"},  // the largest double below one half
        {"#.##", 0.125, "0.13"},          // a tie the binary value really holds
        {"##.#", 12.25, "12.3"},
        {"#.##", 2.675, "2.68"},  // 2.67499999999999982 as a double, 2.675000000000000 in 16 digits
        {"#.##", 1.005, "1.01"},  // likewise 1.00499999999999989
        {"#.##", static_cast<double>(2.675f), "2.67"},  // a 32-bit value rounds on its binary value
        {"#.#", static_cast<double>(0.35f), "0.3"},
        {"##.#", 9.96, "10.0"},
        {"##########.#####", 1234567890.12345, "1234567890.12345"},
        {"#################", 12345678901234567.0, "12345678901234570"},  // 16 digits, then zeros
    });
}

// The "+" of the template is a place for either sign, and the sign moves right to touch the
// number: 5 in "+###" is two blanks and "+5". In a template without it, a minus uses up one of the
// digit places, so "###" has room for two digits of a negative number.
TEST(NumberTemplate, SignPlaceStandsNextToTheNumber) {
    expect_templates({
        {"+###", 5, "  +5"},
        {"+###", -5, "  -5"},
        {"+##.##", 2.4, " +2.40"},
        {"+##.##", -0.9, " -0.90"},
        {"+##.##", -68.95, "-68.95"},
        {"+.####", -0.5, "-.5000"},
        {"+###.###", 359.75, "+359.750"},
        {"###", -5, " -5"},  // without a sign place the "-" takes a "#"
    });
}

// The 0 before the point is left out when the minus needs its place: -0.5 is "-0.50" in "##.##"
// but "-.50" in "#.##". The sign is settled before rounding, so -0.001 keeps its minus as "-0.00",
// while -0.0 is not below zero and has none.
TEST(NumberTemplate, ZeroBeforeThePointOnlyWhenThereIsRoomForIt) {
    expect_templates({
        {"##.##", -0.5, "-0.50"},
        {"#.##", -0.5, "-.50"},  // the "-" takes the only place
        {".###", 0.25, ".250"},
        {"#", 0, "0"},
        {"#", 0.4, "0"},
        {"#.##", 0.005, "0.01"},
        {"#.##", 0.0049, "0.00"},
        {"#.##", 0.0001, "0.00"},
        {"##.##", -0.001, "-0.00"},  // the sign is that of the value before rounding
        {"##.##", -0.0, " 0.00"},
        {"+##", -0.0, " +0"},
    });
}

// Whether a number fits is decided after rounding: 999.5 has three digits before the point, but
// becomes 1000 and overflows "###". A minus counts too: -0.3 rounds to 0 in "#", yet "-0" needs
// two places. The sign place holds no digit, so 1.5 does not fit "+.####".
TEST(NumberTemplate, NumberThatDoesNotFitIsWrittenInFullBehindPercent) {
    expect_templates({
        {"#.#", 9.96, "%10.0"},  // the carry of the rounding overflows
        {"###", 999.5, "%1000"},
        {"+##", 123, "%+123"},
        {"##", -15, "%-15"},
        {"+.####", 1.5, "%+1.5000"},
        {".###", -0.25, "%-.250"},
        {".##", 0.999, "%1.00"},
        {"#", -0.3, "%-0"},
    });
}

// These go the way of a number too large for its field: "%" and then the name. The plus of the
// infinity is there because the template has a sign place.
TEST(NumberTemplate, NotFiniteValuesOverflow) {
    EXPECT_EQ(apply_template("###", std::numeric_limits<double>::quiet_NaN()), "%nan");
    EXPECT_EQ(apply_template("+###", std::numeric_limits<double>::infinity()), "%+inf");
    EXPECT_EQ(apply_template("###", -std::numeric_limits<double>::infinity()), "%-inf");
}

// format_using walks the template once for several values, copying the text between the fields. A
// field for text runs from one "\" to the next and counts both, so the one with seven blanks
// between them is nine cells wide and "Mercury" gets two blanks behind it. If values are left at
// the end, the template starts again: "## " with 1, 2, 3 is written three times. A template
// without a field uses up no value, so it must end after one pass.
TEST(NumberTemplate, SeveralFieldsAreFilledInOrder) {
    const struct {
        const char* tmpl;
        // A value may be a text or a number, so one list can hold both, in the order of the
        // fields.
        std::vector<UsingValue> values;
        std::string text;
    } cases[] = {
        {"\\       \\   ###.######    ###.######    ###.######",
         {"Mercury", 0.5, -1.25, 12.0},
         std::string("Mercury  ") + "   " + "  0.500000" + "    " + " -1.250000" + "    " + " 12.000000"},
        {"Events for long. +### Lat. +## : durn ># sec; dmag >#.#; dist <#.#",
         {-7, 52, 5, 0.7, 1.5},
         "Events for long.   -7 Lat. +52 : durn >5 sec; dmag >0.7; dist <1.5"},
        {"##h ##.###m UT", {5, 4.5}, " 5h  4.500m UT"},
        {"####-##-##.#####", {2000, 1, 15.5}, "2000- 1-15.50000"},  // "-" is text here
        {" ##.## 99.99 PPM  ", {8.5}, "  8.50 99.99 PPM  "},
        {"Elements of ##### not available in file OCCELMNT.\\ \\",
         {433, "abcd"},
         "Elements of   433 not available in file OCCELMNT.abc"},
        {"  ###   ###", {45.4, -3.5}, "   45    -4"},
        {"###  ###", {12345, 7}, "%12345    7"},  // the overflow shifts what follows
        {"## ", {1, 2, 3}, " 1  2  3 "},          // more values start the template again
        {"a## b## c", {1}, "a 1 b"},              // the output ends in front of a field without value
        {"ab##cd", {}, "ab"},
        {"no fields", {1}, "no fields"},
        {"a\\b", {}, "a\\b"},  // a "\" without its closing "\" is text
    };
    for (const auto& c : cases) EXPECT_EQ(format_using(c.tmpl, c.values), c.text) << c.tmpl;
}

// A text too long is cut at the right and a short one is filled with blanks, so the columns behind
// it stay in place. Two "\" side by side make a field of two: "xyz" becomes "xy".
TEST(NumberTemplate, TextFieldIsAsWideAsItsRun) {
    const struct {
        const char* tmpl;
        const char* value;
        const char* text;
    } cases[] = {
        {"\\ \\", "abcdef", "abc"},
        {"\\  \\|", "a", "a   |"},
        {"\\\\", "xyz", "xy"},
        {"[\\   \\]", "", "[     ]"},
    };
    for (const auto& c : cases) EXPECT_EQ(format_using(c.tmpl, {c.value}), c.text) << c.tmpl;
}

TEST(NumberTemplate, RateLineIsSeventyOneCharactersUnlessAValueOverflows) {
    const char* tmpl = "RATE+#.#######+.#######+.#######+.#######+.########+.########+.########";
    EXPECT_EQ(format_using(tmpl, {0.0123, -0.0001, 0.00002, 0, 1e-8, -0.00000001, 0.000123456789}),
              "RATE+0.0123000-.0001000+.0000200+.0000000+.00000001-.00000001+.00012346");
    // The fields add up to 4 + 10 + 3 * 9 + 3 * 10 = 71 characters. 12.5 does not fit the first
    // number field of ten and is written as "%+12.5000000", which is twelve, hence 73.
    EXPECT_EQ(format_using(tmpl, {12.5, 0, 0, 0, 0, 0, 0}).size(), 73u);
}

// A number field given a text, or a text field given a number, throws instead of printing
// something in its place.
TEST(NumberTemplate, WrongKindOfValueIsAProgrammingError) {
    EXPECT_THROW(format_using("###", {"abc"}), std::invalid_argument);
    EXPECT_THROW(format_using("\\ \\", {1.0}), std::invalid_argument);
}

// Unlike a template, a picture neither pads nor marks an overflow: 1234.56 in "###.0" is simply
// "1234.6". A "0" writes its digit even when it is a zero, as 7 in "00" gives "07", while a "#"
// drops a zero at either end. So 0.4 in "#####" rounds to nothing and gives an empty text, and 5
// in "#.##" keeps its point as "5.".
TEST(DigitPicture, ZeroPlacesAlwaysShowADigit) {
    const struct {
        const char* picture;
        double value;
        const char* text;
    } cases[] = {
        {"#0.0 ", 3.456, "3.5 "},  {"#0.0 ", 12.34, "12.3 "}, {"#0.0 ", 0.04, "0.0 "},
        {"#0.0 ", 0.05, "0.1 "},   {"#0.0 ", 123.45, "123.5 "}, {"###.0", 12.34, "12.3"},
        {"###.0", 0.5, ".5"},      {"###.0", 1234.56, "1234.6"}, {"#####", 12.6, "13"},
        {"#####", 0.4, ""},        {"#.##", 5, "5."},         {"#.##", 5.1, "5.1"},
        {"0.00", -1.005, "-1.01"}, {"00", 7, "07"},            {"x#0.0", 2, "x2.0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(format_picture(c.picture, c.value), c.text) << "picture \"" << c.picture << "\", value " << c.value;
}

// The first character is the sign, a blank for zero and above. The value is rounded to seven
// digits and written plainly if seven places are enough, else with an exponent. 1E-7 needs just
// seven places after the point; 1/30 would be .03333334, which is eight, and so becomes
// 3.333334E-02.
TEST(DecimalText, SingleHasSevenSignificantDigits) {
    const struct {
        float value;
        const char* text;
    } cases[] = {
        {0.0f, " 0"},
        {-0.0f, " 0"},
        {2000.0f, " 2000"},
        {1.25f, " 1.25"},
        {-2.0f, "-2"},
        {0.1f, " .1"},  // no 0 before the point
        {-0.5f, "-.5"},
        {0.3f, " .3"},
        {1.0f / 3.0f, " .3333333"},
        {2.0f / 3.0f, " .6666667"},
        {1.0f + 1.0f / 8388608.0f, " 1"},  // 1.00000012: the eighth digit is dropped
        {1234567.5f, " 1234568"},           // ties go away from zero...
        {1234566.5f, " 1234567"},           // ...not to the even digit
        {9999999.0f, " 9999999"},
        {-9999999.0f, "-9999999"},
        {123.0f, " 123"},
        {1e7f, " 1E+07"},
        {-1e7f, "-1E+07"},
        {12345680.0f, " 1.234568E+07"},
        {24515440.0f, " 2.451544E+07"},
        {16777216.0f, " 1.677722E+07"},
        {3e38f, " 3E+38"},
        {0.001f, " .001"},
        {1e-7f, " .0000001"},  // seven digits places after the point still fit
        {1e-8f, " 1E-08"},
        {1.5e-8f, " 1.5E-08"},
        {1.0f / 30.0f, " 3.333334E-02"},  // 0.0333333351 needs eight places
        {-1.0f / 1024.0f, "-9.765625E-04"},
    };
    for (const auto& c : cases) EXPECT_EQ(decimal_text(c.value), c.text) << c.value;
}

// The same layout with sixteen digits, and with D in the exponent instead of E. The type of the
// argument decides: 0.1f passed as a double shows the digits of the single, .1000000014901161,
// where the single itself is written as .1.
TEST(DecimalText, DoubleHasSixteenSignificantDigits) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0.1, " .1"},
        {0.1 + 0.2, " .3"},
        {1.0 / 3.0, " .3333333333333333"},
        {2.0 / 3.0, " .6666666666666666"},
        {2451544.5, " 2451544.5"},
        {-1.5, "-1.5"},
        {static_cast<double>(0.1f), " .1000000014901161"},
        {999999999999999.0, " 999999999999999"},
        {1e15, " 1000000000000000"},
        {-2451545.0, "-2451545"},
        {9999999999999998.0, " 9999999999999998"},
        {1e16, " 1D+16"},
        {1e100, " 1D+100"},
        {1e-16, " .0000000000000001"},
        {1e-17, " 1D-17"},
    };
    for (const auto& c : cases) EXPECT_EQ(decimal_text(c.value), c.text) << c.value;
}

// Integers never take an exponent: 24515440 is written with its eight digits, whereas the same
// value as a single is 2.451544E+07.
TEST(DecimalText, IntegersAreWrittenInFull) {
    EXPECT_EQ(decimal_text(5), " 5");
    EXPECT_EQ(decimal_text(0), " 0");
    EXPECT_EQ(decimal_text(-42), "-42");
    EXPECT_EQ(decimal_text(24515440L), " 24515440");
    EXPECT_EQ(decimal_text(static_cast<short>(-7)), "-7");
}

TEST(DecimalText, ReadingTheTextOfASingleGivesTheSameText) {
    // Seven digits do not always give back the very float, but the float read from them
    // always writes the same text: a date text read and written again does not drift.
    for (float f = 1e-6f; f < 1e9f; f *= 1.0009765f) {
        // The factor is about 1 + 1/1024, so the loop passes some 35000 sizes over fifteen powers
        // of ten, through both the plain and the exponent form.
        for (const float v : {f, -f}) {
            const std::string text = decimal_text(v);
            const float back = static_cast<float>(read_number(text));
            ASSERT_EQ(decimal_text(back), text) << v;
            ASSERT_LE(std::fabs(back - v), std::fabs(v) * 6e-7f) << text;  // half the seventh digit, and the float's own rounding
        }
    }
}

// Blanks before and after the number are allowed, as a field comes back filled up with them, and
// an entirely blank text passes too. A text can be refused here although read_number gets a value
// from it: "1e" reads as 1, but its "e" is left over.
TEST(HoldsOneNumber, IsTheWholeTextANumberAsReadNumberTakesIt) {
    const struct { const char* text; bool number; } cases[] = {
        {"", true},          {"          ", true},  {"2000    ", true},   {"  12.5", true},   {".15", true},
        {"5.", true},        {"-0.1", true},        {"+.5", true},       {"1e-5", true},     {"2.5D+03   ", true},
        {"1e999", true},     // a number, if too large: the limits say so
        {"abc", false},      {"nan", false},        {"inf", false},      {"-inf", false},    {"0x1p-1", false},
        {"1.5abc", false},   {"1e", false},         {"1e+", false},      {"-", false},       {".", false},
        {"1 2", false},      {"1,5", false},        {"\t1", false},
    };
    for (const auto& c : cases) EXPECT_EQ(holds_one_number(c.text), c.number) << '"' << c.text << '"';
}

// Reading stops at the first character that cannot go on with the number, and what came before
// counts; with no digits the result is 0. An exponent without digits is left out whole, so "1e+"
// is 1. D serves as E, and a sign must touch its number: "- 5" is 0.
TEST(ReadNumber, TakesTheLongestNumericPrefix) {
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"", 0},         {"abc", 0},        {"+", 0},         {"-", 0},
        {".", 0},        {"  ", 0},         {"- 5", 0},       {"\t5", 0},  // only blanks are skipped
        {"-.5", -0.5},   {"  12.5", 12.5},  {"+7", 7},        {"5.", 5},
        {" -0012", -12}, {"1.5.3", 1.5},    {"12 30", 12},    {"1,5", 1},
        {"12:30", 12},   {"2000Jan", 2000}, {"1e", 1},        {"1e+", 1},
        {"1e3", 1000},   {"1E-2", 0.01},    {"2D3", 2000},    {"2d-1", 0.2},
        {"1.25e1x", 12.5}, {"0e999999", 0}, {"1e-400", 0},    {"63.83\r\n", 63.83},
    };
    for (const auto& c : cases) EXPECT_EQ(read_number(c.text), c.value) << '"' << c.text << '"';
    // Too large a number becomes an infinity with its sign, not an error, while too small a one,
    // as "1e-400" above, becomes 0.
    EXPECT_EQ(read_number("1e400"), std::numeric_limits<double>::infinity());
    EXPECT_EQ(read_number("-1e400"), -std::numeric_limits<double>::infinity());
}

}  // namespace
}  // namespace zelmar::ui
