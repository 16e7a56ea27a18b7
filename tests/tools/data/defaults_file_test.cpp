#include <gtest/gtest.h>

#include "data/defaults_file.hpp"

namespace zelmar::data {
namespace {

TEST(DefaultsFile, HoldsTheReviewCriteriaAndNoAstrometrySource) {
    const std::vector<std::string> lines = default_lines();
    ASSERT_EQ(lines.size(), 20u);
    for (size_t k = 0; k < 14; ++k) EXPECT_EQ(lines[k], "") << "line " << k + 1;
    const struct { size_t line; const char* text; } cases[] = {
        {15, "    "},  // longitude: four blanks, as wide as its field, so the criterion is blank
        {16, "   "},   // latitude: three blanks
        {17, "5"},     // minimum duration
        {18, "1.5"},   // maximum distance (before the magnitude drop, unlike the screen)
        {19, "0.7"},   // minimum magnitude drop
        {20, ""},      // astrometry source: none, manual entry
    };
    for (const auto& c : cases) EXPECT_EQ(lines[c.line - 1], c.text) << "line " << c.line;
}

TEST(DefaultsFile, EndsEveryLineWithCarriageReturnAndLineFeed) {
    const std::string text = defaults_file_text();
    size_t ends = 0;
    for (size_t k = 0; k < text.size(); ++k) {
        if (text[k] == '\n') {
            ASSERT_GT(k, 0u);
            EXPECT_EQ(text[k - 1], '\r');
            ++ends;
        } else if (text[k] == '\r') {
            ASSERT_LT(k + 1, text.size());
            EXPECT_EQ(text[k + 1], '\n');
        }
    }
    EXPECT_EQ(ends, 20u);
    EXPECT_EQ(text.substr(14 * 2), "    \r\n   \r\n5\r\n1.5\r\n0.7\r\n\r\n");
}

}  // namespace
}  // namespace zelmar::data
