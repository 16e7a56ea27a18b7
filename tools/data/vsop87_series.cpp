/*
 * Loads a planet's series from text files and sums them into a position. The path list fixes the
 * order in which files are read, and the loader deals them out to L, B and R by the same power
 * counts. Evaluation then needs only the loaded terms, with the place of each inner list giving
 * its power of T.
 */
#include "data/vsop87_series.hpp"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace zelmar::data {

std::vector<std::filesystem::path> vsop_file_paths(const std::filesystem::path& dir, const VsopPlanetFiles& planet) {
    std::vector<std::filesystem::path> paths;
    // This order must match the one in read_vsop_planet, which takes the paths by position: for
    // Uranus (5, 4, 5) B0 is path 5 and R0 path 9.
    const std::pair<char, int> variables[] = {{'L', planet.l_powers}, {'B', planet.b_powers}, {'R', planet.r_powers}};
    for (const auto& [letter, powers] : variables)
        for (int k = 0; k < powers; ++k)
            paths.push_back(dir / (std::string(planet.name) + "." + letter + std::to_string(k) + ".vsop"));
    return paths;
}

std::vector<VsopTerm> read_vsop_terms(const std::filesystem::path& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    std::vector<VsopTerm> terms;
    std::string line;
    // Blank lines are counted too, so that errors name the line an editor shows.
    for (int line_number = 1; std::getline(in, line); ++line_number) {
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        double values[3];
        const char* p = line.c_str();
        for (double& v : values) {
            char* end = nullptr;
            // strtod sets errno on a range error but does not clear it, so an old ERANGE would
            // reject a good number.
            errno = 0;
            v = std::strtod(p, &end);
            if (end == p || errno == ERANGE)
                throw std::runtime_error(path.string() + ":" + std::to_string(line_number) + ": not three numbers");
            p = end;
        }
        // Allowing \r here lets files with CRLF line ends through.
        if (std::string(p).find_first_not_of(" \t\r") != std::string::npos)
            throw std::runtime_error(path.string() + ":" + std::to_string(line_number) + ": more than three numbers");
        terms.push_back({values[0], values[1], values[2]});
    }
    return terms;
}

VsopPlanet read_vsop_planet(const std::filesystem::path& dir, const VsopPlanetFiles& planet) {
    VsopPlanet result;
    result.name = planet.name;
    const auto paths = vsop_file_paths(dir, planet);
    size_t next = 0;
    // The pairs hold pointers, so the loop fills result itself.
    for (auto [variable, powers] : {std::pair{&result.l, planet.l_powers}, std::pair{&result.b, planet.b_powers},
                                    std::pair{&result.r, planet.r_powers}})
        for (int k = 0; k < powers; ++k) variable->push_back(read_vsop_terms(paths[next++]));
    return result;
}

double evaluate_vsop_variable(const VsopVariable& variable, double t) {
    double value = 0, t_power = 1;
    for (const auto& terms : variable) {
        double sum = 0;
        for (const VsopTerm& term : terms) sum += term.a * std::cos(term.b + term.c * t);
        // t_power starts at 1, so T^0 counts in full even at t = 0. Sums 2, 3, 4 at t = 0.5 give 2
        // + 1.5 + 1 = 4.5.
        value += sum * t_power;
        t_power *= t;
    }
    return value;
}

std::array<double, 3> vsop_rectangular_position(const VsopPlanet& planet, double t) {
    const double l = evaluate_vsop_variable(planet.l, t);
    const double b = evaluate_vsop_variable(planet.b, t);
    const double r = evaluate_vsop_variable(planet.r, t);
    return {r * std::cos(b) * std::cos(l), r * std::cos(b) * std::sin(l), r * std::sin(b)};
}

}  // namespace zelmar::data
