#include "data/pluto_terms.hpp"

#include <fstream>
#include <sstream>
#include <stdexcept>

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
