#include "data/pluto_terms.hpp"

#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "time/angle_constants.hpp"

namespace zelmar::data {

std::vector<PlutoTerm> read_pluto_table(const std::filesystem::path& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    std::vector<PlutoTerm> terms;
    std::string line;
    for (int line_number = 1; std::getline(in, line); ++line_number) {
        const auto first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#') continue;
        std::istringstream fields(line);
        PlutoTerm term{};
        for (long& v : term.values)
            if (!(fields >> v))
                throw std::runtime_error(path.string() + ":" + std::to_string(line_number) + ": not nine whole numbers");
        std::string rest;
        if (fields >> rest)
            throw std::runtime_error(path.string() + ":" + std::to_string(line_number) + ": more than nine numbers");
        terms.push_back(term);
    }
    if (terms.size() != kPlutoTermCount)
        throw std::runtime_error(path.string() + ": " + std::to_string(terms.size()) + " terms, expected " +
                                 std::to_string(kPlutoTermCount));
    return terms;
}

std::vector<PlutoTerm> refer_to_program_arguments(const std::vector<PlutoTerm>& published) {
    // Published arguments at T (centuries from J2000): J = 34.35 + 3034.9057 T,
    // S = 50.08 + 1222.1138 T, P = 238.96 + 144.96 T. The program's, at T + 1 centuries from
    // 1900: J = 238.74 + 3034.9057 (T + 1), and so on. The differences, reduced to a turn:
    constexpr double kDegToRad = time::kRadiansPerDegree;
    const double dj = std::remainder(34.35 - 238.74 - 3034.9057, 360.0);
    const double ds = std::remainder(50.08 - 267.26 - 1222.1138, 360.0);
    const double dp = std::remainder(238.96 - 93.48 - 144.96, 360.0);
    std::vector<PlutoTerm> out = published;
    for (PlutoTerm& term : out) {
        auto& v = term.values;
        // A sin(a' + f) + B cos(a' + f) = (A cos f - B sin f) sin a' + (A sin f + B cos f) cos a'.
        const double f = (static_cast<double>(v[0]) * dj + static_cast<double>(v[1]) * ds +
                          static_cast<double>(v[2]) * dp) * kDegToRad;
        for (size_t k = 3; k < 9; k += 2) {
            const double a = static_cast<double>(v[k]), b = static_cast<double>(v[k + 1]);
            v[k] = std::lround(a * std::cos(f) - b * std::sin(f));
            v[k + 1] = std::lround(a * std::sin(f) + b * std::cos(f));
        }
    }
    return out;
}

std::string format_pluto_file(const std::vector<PlutoTerm>& terms) {
    std::string text;
    for (const PlutoTerm& term : terms) {
        for (size_t i = 0; i < term.values.size(); ++i) {
            if (i) text += ',';
            text += std::to_string(term.values[i]);
        }
        text += "\r\n";
    }
    return text;
}

}  // namespace zelmar::data
