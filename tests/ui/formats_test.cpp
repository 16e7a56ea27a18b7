#include "ui/formats.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace zelmar::ui {
namespace {

TEST(FormatSexagesimal, EveryStyleOfTwelveAndAHalf) {
    const char* expected[] = {"12 30 00", "+12 30 00", "+ 12 30 00", "+12 30 00.0",
                              "+ 12 30 00.0", "+12 30 00.000", "+12 30 00.00"};
    for (int style = 0; style <= 6; ++style) EXPECT_EQ(format_sexagesimal(12.5, style), expected[style]) << style;
}

TEST(FormatSexagesimal, EdgeCases) {
    const struct {
        double value;
        int style;
        const char* text;
    } cases[] = {
        {-0.5, 1, "- 0 30 00"},
        {23.99999, 1, "+24 00 00"},  // the increment carries it over
        {5.25, 3, "+ 5 15 00.0"},    // units not padded with zeros, minutes and seconds are
        {-5.25, 0, " 5 15 00"},      // style 0 shows the size only
        {-7.5, 2, "-  7 30 00"},
        {123 + 4 / 60.0 + 5 / 3600.0, 2, "+123 04 05"},
        {5 + 4 / 60.0 + 5 / 3600.0, 0, " 5 04 05"},
        {-0.0, 1, "+ 0 00 00"},       // -0 is not below 0
        {123.5, 1, "+23 30 00"},      // the leading digit is lost to the sign...
        {123.5, 0, "23 30 00"},       // ...or to the field
        {-89.5, 6, "-89 30 00.00"},
        // 1 h 00 m 56.25 s exactly: the increments are just under half of the last place,
        // so an exact half rounds down.
        {1.015625, 3, "+ 1 00 56.2"},
        {1.015625, 6, "+ 1 00 56.25"},
        {1.015625, 5, "+ 1 00 56.250"},
        {1 + 56.26 / 3600.0, 3, "+ 1 00 56.3"},
        // The working values are 32-bit: 12.3456789 h is 12 h 20 m 44.444 s, but as a float
        // it is 12.3456793 h, 44.445 s.
        {12.3456789, 5, "+12 20 44.445"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(format_sexagesimal(c.value, c.style), c.text) << c.value << " style " << c.style;
}

TEST(FormatSexagesimal, NoNumberIsSaidAsSuchInTheWidthOfTheText) {
    const struct { double value; int style; const char* text; } cases[] = {
        {std::nan(""), 0, "     NaN"},
        {std::numeric_limits<double>::infinity(), 1, "     +Inf"},
        {-1e300, 5, "         -Inf"},  // past any single
        {1e30, 1, "+30 00 00"},       // a single still: " 1.000000E+30" cut on the left as ever
    };
    for (const auto& c : cases) {
        EXPECT_EQ(format_sexagesimal(c.value, c.style), c.text) << c.value << " style " << c.style;
        EXPECT_EQ(format_sexagesimal(c.value, c.style).size(), format_sexagesimal(12.5, c.style).size());
    }
}

TEST(FormatSexagesimal, UnknownStyleIsAProgrammingError) {
    EXPECT_THROW(format_sexagesimal(1, 7), std::invalid_argument);
    EXPECT_THROW(format_sexagesimal(1, -1), std::invalid_argument);
}

TEST(FormatSigned3dp, CutsToThreeDecimals) {
    const struct {
        float value;
        const char* text;
    } cases[] = {
        {-2.5f, "-2.500"},  {0.9999f, "+0.999"}, {2.5f, "+2.500"},  {0.05f, "+0.050"},
        {0.0f, "+0.000"},   {-0.0004f, "-0.000"}, {9.9999f, "+9.999"}, {-1.2345f, "-1.234"},
        {12.345f, "+2.345"},  // 10 or more loses its leading digit
        // 0.009f is 0.00899999961; times 1000 it rounds to 9 in 32 bits (64 bits: 8.9999996).
        {0.009f, "+0.009"},
    };
    for (const auto& c : cases) EXPECT_EQ(format_signed_3dp(c.value), c.text) << c.value;
}

TEST(Trimmed, TakesOffTheBlanksOfTheSidesAsked) {
    const struct {
        const char* text;
        const char* both;
        const char* left;
        const char* right;
        const char* no_blanks;
    } cases[] = {
        {"  1 Ceres  ", "1 Ceres", "1 Ceres  ", "  1 Ceres", "1Ceres"},
        {"Ceres", "Ceres", "Ceres", "Ceres", "Ceres"},
        {"     ", "", "", "", ""},
        {"", "", "", "", ""},
        // Only spaces are blanks: a tab or a line end is kept.
        {"\tx \r", "\tx \r", "\tx \r", "\tx \r", "\tx\r"},
        {" a", "a", "a", " a", "a"},
        {"a ", "a", "a ", "a", "a"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(trimmed(c.text), c.both) << '"' << c.text << '"';
        EXPECT_EQ(trimmed_left(c.text), c.left) << '"' << c.text << '"';
        EXPECT_EQ(trimmed_right(c.text), c.right) << '"' << c.text << '"';
        EXPECT_EQ(without_blanks(c.text), c.no_blanks) << '"' << c.text << '"';
    }
}

}  // namespace
}  // namespace zelmar::ui
