#include "time/delta_t.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "ui/number_text.hpp"

namespace zelmar::time {
namespace {

TEST(LookupDeltaT, ReadsPairsUntilTheYearMatches) {
    const struct {
        const char* text;
        float year;
        bool read_past_end;
        bool found;
        float delta_t_s;
    } cases[] = {
        {"1999, 64\r\n2000, 65\r\n", 2000, false, true, 65},
        {"1999, 64\r\n2000, 65\r\n", 1999, false, true, 64},
        {"1999, 64\r\n2000, 65\r\n", 2001, false, false, 0},  // the caller asks the user
        {"1999 64 2000 65", 2000, false, true, 65},            // blanks separate as commas do
        {"1999,64\n2000 65", 2000, false, true, 65},
        {"1999,\t64,2000,65", 2000, false, true, 65},
        {"2001 66 1999 64", 1999, false, true, 64},            // any order
        {"2000 65 2000 66", 2000, false, true, 65},            // the first match wins
        {"2000, 63.83", 2000, false, true, 63.83f},
        {"2000, -2.72", 2000, false, true, -2.72f},
        {"1999 64\r\n\r\n", 2001, false, false, 0},            // separators only after the last pair
        {"", 2000, true, false, 0},                            // an empty file fails the read
        {"\r\n", 2000, true, false, 0},
        {"1999", 1999, true, false, 0},                        // no complete pair
        {"1999 64 2000", 2001, true, false, 0},                // odd trailing number
        {"1999 64 2000", 1999, false, true, 64},               // ...not reached when matched before
        {"1999 64\x1a" "2000 65", 2000, false, false, 0},      // Ctrl-Z ends a DOS text file
        {"1999\n64\n2000\n65", 2000, false, true, 65},          // a pair may span lines
        {"1999.0 64", 1999, false, true, 64},                  // the year is matched by value
    };
    for (const auto& c : cases) {
        const DeltaTLookup r = lookup_delta_t(c.text, c.year);
        EXPECT_EQ(r.read_past_end, c.read_past_end) << '"' << c.text << "\" " << c.year;
        EXPECT_EQ(r.found, c.found) << '"' << c.text << "\" " << c.year;
        EXPECT_EQ(r.delta_t_s, c.delta_t_s) << '"' << c.text << "\" " << c.year;
        EXPECT_EQ(r.bad_data, "") << '"' << c.text << "\" " << c.year;
    }
}

// A damaged value is never taken as a Delta T (a nan read as 0 s puts every time 69 s off,
// 1e20 s hangs the date arithmetic): the reading stops there, naming the line.
TEST(LookupDeltaT, BadDataStopsTheReadingWithItsLine) {
    const struct {
        const char* text;
        float year;
        const char* bad_data;
    } cases[] = {
        {"2023, 69.2\r\n2024, 1e20\r\n", 2024, "line 2: Delta T \"1e20\" of 2024 is not a plausible value (more than a day)"},
        {"2024, 1e300\r\n", 2024, "line 1: Delta T \"1e300\" of 2024 is not a plausible value (more than a day)"},
        {"2024, 1e999\r\n", 2024, "line 1: Delta T \"1e999\" of 2024 is not a plausible value (more than a day)"},
        {"2024, -90000\r\n", 2024, "line 1: Delta T \"-90000\" of 2024 is not a plausible value (more than a day)"},
        {"2024, inf\r\n", 2024, "line 1: Delta T \"inf\" of 2024 is not a number"},
        {"2024, nan\r\n", 2024, "line 1: Delta T \"nan\" of 2024 is not a number"},
        {"1999 abc", 1999, "line 1: Delta T \"abc\" of 1999 is not a number"},
        {"1999 64\n20x4 65", 2000, "line 2: the year \"20x4\" is not a number"},
        {"1999.5 64", 1999, "line 1: the year \"1999.5\" is not a whole number"},
        // A year without its value would pair with the next line's year.
        {"2023, 69.2\r\n2024\r\n2025, 69.4\r\n", 2024, "line 2: the year \"2024\" has no Delta T"},
        {"2023, 69.2\r\n2024,\r\n2025, 69.4\r\n2026, 69.6\r\n", 2026, "line 2: the year \"2024\" has no Delta T"},
        {"1999 \x01\x02", 1999, "line 1: Delta T \"??\" of 1999 is not a number"},  // only printable text
    };
    for (const auto& c : cases) {
        const DeltaTLookup r = lookup_delta_t(c.text, c.year);
        EXPECT_FALSE(r.found) << c.text;
        EXPECT_EQ(r.delta_t_s, 0) << c.text;
        EXPECT_EQ(r.bad_data, c.bad_data) << c.text;
    }
    // A year found before the damage is taken.
    EXPECT_EQ(lookup_delta_t("2023, 69.2\r\n2024, nan\r\n", 2023).delta_t_s, 69.2f);
}

// The table the project ships as \zelmar\deltat.dat.
TEST(ShippedDeltaTTable, EveryYearFrom1800To2050OnceInCrLfLines) {
    const std::string path = std::string(ZELMAR_SOURCE_DIR) + "/data/deltat.dat";
    std::ifstream in(path, std::ios::binary);
    if (!in) GTEST_SKIP() << path << " is not there";
    std::stringstream buf;
    buf << in.rdbuf();
    const std::string text = buf.str();

    std::map<int, float> table;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t end = text.find("\r\n", pos);
        ASSERT_NE(end, std::string::npos) << "line without CR LF at byte " << pos;
        const std::string line = text.substr(pos, end - pos);
        ASSERT_EQ(line.find('\n'), std::string::npos) << line;
        const std::size_t comma = line.find(", ");
        ASSERT_NE(comma, std::string::npos) << line;
        const int year = static_cast<int>(ui::read_number(line.substr(0, comma)));
        const std::string value = line.substr(comma + 2);
        const std::size_t point = value.find('.');
        ASSERT_TRUE(point == std::string::npos || value.size() - point - 1 <= 2) << line;  // at most 2 decimals
        ASSERT_TRUE(table.emplace(year, static_cast<float>(ui::read_number(value))).second) << "twice: " << year;
        pos = end + 2;
    }
    ASSERT_EQ(table.size(), 251u);
    EXPECT_EQ(table.begin()->first, 1800);
    EXPECT_EQ(table.rbegin()->first, 2050);

    // Delta T changes smoothly: never by 2 s or more from one year to the next.
    for (auto it = std::next(table.begin()); it != table.end(); ++it)
        EXPECT_LT(std::fabs(it->second - std::prev(it)->second), 2.0f) << it->first;

    // The lookup finds every year of it, with the value of its line.
    for (const auto& [year, value] : table) {
        const DeltaTLookup r = lookup_delta_t(text, static_cast<float>(year));
        ASSERT_TRUE(r.found) << year;
        EXPECT_EQ(r.delta_t_s, value) << year;
    }
    EXPECT_FALSE(lookup_delta_t(text, 2051).found);
    EXPECT_FALSE(lookup_delta_t(text, 2051).read_past_end);

    // Observed values, start of the year (IERS).
    EXPECT_NEAR(table.at(2000), 63.83f, 0.01f);
    EXPECT_NEAR(table.at(2020), 69.36f, 0.01f);
}

}  // namespace
}  // namespace zelmar::time
