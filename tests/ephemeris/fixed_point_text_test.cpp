#include <gtest/gtest.h>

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
}  // namespace zelmar::ephemeris
