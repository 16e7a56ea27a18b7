#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>

#include "data/pluto_terms.hpp"
#include "test_support/temp_dir.hpp"

namespace zelmar::data {
namespace {

const std::filesystem::path kShippedTable = std::filesystem::path(ZELMAR_SOURCE_DIR) / "data" / "pluto-periodic-terms.txt";

// pluto.dat as the program reads it: numbers separated by commas, blanks or line ends.
std::vector<double> read_number_stream(const std::string& text) {
    std::vector<double> numbers;
    std::string token;
    for (char c : text + "\n") {
        if (c == ',' || c == ' ' || c == '\r' || c == '\n') {
            if (!token.empty()) numbers.push_back(std::strtod(token.c_str(), nullptr));
            token.clear();
        } else {
            token += c;
        }
    }
    return numbers;
}

TEST(PlutoTerms, ShippedTableHoldsThe43Terms) {
    const auto terms = read_pluto_table(kShippedTable);
    ASSERT_EQ(terms.size(), 43u);
    // The first and last terms as published: the argument P alone, and 3J.
    EXPECT_EQ(terms.front().values, (std::array<long, 9>{0, 0, 1, -19799805, 19850055, -5452852, -14974862, 66865439, 68951812}));
    EXPECT_EQ(terms.back().values, (std::array<long, 9>{3, 0, 0, 0, 0, 1, 0, 10, 3}));
}

TEST(PlutoTerms, FileIsNineNumbersATermAndNothingElse) {
    const auto terms = read_pluto_table(kShippedTable);
    const std::string text = format_pluto_file(terms);
    const auto numbers = read_number_stream(text);
    ASSERT_EQ(numbers.size(), 43u * 9u);
    for (size_t i = 0; i < terms.size(); ++i)
        for (size_t k = 0; k < 9; ++k) EXPECT_EQ(numbers[9 * i + k], static_cast<double>(terms[i].values[k])) << i << " " << k;
    // One term a line, DOS line ends.
    size_t lines = 0;
    for (size_t at = 0; (at = text.find('\n', at)) != std::string::npos; ++at, ++lines) ASSERT_EQ(text[at - 1], '\r');
    EXPECT_EQ(lines, 43u);
    EXPECT_EQ(text.substr(0, 17), "0,0,1,-19799805,1");
}

TEST(PlutoTerms, RefusesATableThatIsNotThe43Terms) {
    test_support::TempDir dir;
    std::ifstream in(kShippedTable);
    std::string line;
    std::vector<std::string> term_lines;
    while (std::getline(in, line))
        if (!line.empty() && line[0] != '#') term_lines.push_back(line);
    ASSERT_EQ(term_lines.size(), 43u);
    const struct { const char* what; std::string text; } cases[] = {
        {"42 terms", [&] { std::string t; for (size_t i = 0; i + 1 < term_lines.size(); ++i) t += term_lines[i] + "\n"; return t; }()},
        {"a short line", [&] { std::string t = "0 0 1 2 3\n"; for (size_t i = 1; i < term_lines.size(); ++i) t += term_lines[i] + "\n"; return t; }()},
        {"a long line", [&] { std::string t; for (const auto& l : term_lines) t += l + " 7\n"; return t; }()},
    };
    for (const auto& c : cases) {
        std::ofstream(dir.path() / "t.txt") << c.text;
        EXPECT_THROW(read_pluto_table(dir.path() / "t.txt"), std::runtime_error) << c.what;
    }
}

}  // namespace
}  // namespace zelmar::data

namespace zelmar::data {
namespace {

TEST(PlutoTermsForTheProgram, ATurnedTermGivesThePublishedValueAtTheProgramsArgument) {
    // Term 0 0 1 with the published arguments: sum = A sin P + B cos P; with the program's
    // P' = P - 0.52 degrees the turned term gives the same sum.
    PlutoTerm t{{0, 0, 1, -19799805, 19850055, -5452852, -14974862, 66865439, 68951812}};
    const PlutoTerm turned = refer_to_program_arguments({t})[0];
    const double p = 200.0 * 3.14159265358979323846 / 180;
    const double p_program = p - 0.52 * 3.14159265358979323846 / 180;
    for (size_t k = 3; k < 9; k += 2) {
        const double published = t.values[k] * std::sin(p) + t.values[k + 1] * std::cos(p);
        const double program = turned.values[k] * std::sin(p_program) + turned.values[k + 1] * std::cos(p_program);
        EXPECT_NEAR(program, published, 1.0) << k;
    }
    // A term of J - 2S turns by 0.7043 - 2 x 0.7062 degrees.
    PlutoTerm u{{1, -2, 0, 1000000, 0, 0, 0, 0, 0}};
    const PlutoTerm v = refer_to_program_arguments({u})[0];
    EXPECT_NEAR(std::atan2(v.values[4], v.values[3]) * 180 / 3.14159265358979323846, 0.7043 - 2 * 0.7062, 1e-4);
}

}  // namespace
}  // namespace zelmar::data
