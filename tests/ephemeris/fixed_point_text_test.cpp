#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "ephemeris/fixed_point_text.hpp"

namespace zelmar::ephemeris {
namespace {

TEST(FixedPointText, TruncatesToEightDecimals) {
    const struct { double x; const char* text; } cases[] = {
        {2.5, "2.50000000"},
        {-0.125, "-0.12500000"},
        {0.999999999, "0.99999999"},   // truncated, not rounded up to 1
        {12, "12.00000000"},
        {0, "0.00000000"},
        {-0.0, "0.00000000"},
        {-1e-10, "-0.00000000"},
        {123.123456789, "123.12345678"},
        {359.999999999999, "359.99999999"},
        {2.76661904465, "2.76661904"},
        {1e15 + 0.5, "1000000000000000.50000000"},
    };
    for (const auto& c : cases) EXPECT_EQ(fixed_point_text(c.x), c.text) << c.x;
}

TEST(FixedPointText, IsCutToItsFieldOnTheRight) {
    const struct { double x; size_t width; const char* text; } cases[] = {
        {-12.3456789012, 11, "-12.3456789"},
        {1.23456789, 8, "1.234567"},
        {123.12345678, 10, "123.123456"},
        {5.5, 12, "5.50000000  "},
    };
    for (const auto& c : cases) EXPECT_EQ(fixed_point_field(c.x, c.width), c.text) << c.x;
}

}  // namespace
// The text is that of the exact binary value cut after 8 decimals, as the C library prints it
// to 40 decimals: for values of every size the integration writes and beyond, near whole
// numbers and near the eighth decimal's steps, of both signs.
TEST(FixedPointText, IsTheExactValueCutAfterTheEighthDecimal) {
    auto printed = [](double x) {
        char text[400];
        std::snprintf(text, sizeof text, "%.40f", std::fabs(x));
        std::string t(text);
        return (x < 0 ? "-" : "") + t.substr(0, t.find('.') + 9);
    };
    std::mt19937_64 random(18);
    std::vector<double> values = {0.0, -0.0, 1e-300, 5e-324, 0.999999999, 0.99999999, 1.0 - 1e-16, 12, 2.5, -0.125,
                                  9007199254740991.0, 9007199254740992.0, 1e17, 359.99999999999994};
    for (int i = 0; i < 200000; ++i) {
        const double magnitude = std::ldexp(1.0, static_cast<int>(random() % 140) - 80);
        double x = magnitude * std::generate_canonical<double, 64>(random);
        if (i % 3 == 0) x = std::nextafter(std::round(x * 1e8) / 1e8, (i % 2) ? 1e300 : -1e300);
        values.push_back(i % 2 ? x : -x);
    }
    for (double x : values) ASSERT_EQ(fixed_point_text(x), printed(x)) << std::hexfloat << x;
}

}  // namespace zelmar::ephemeris
