#pragma once
// What the tests of the planet search through Menu 3 and through the batch command share:
// the keys that set the menu up from the values it starts with (Mercury to Neptune, a blank
// extension), and the real tree with the planets' coefficient files.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "test_support/real_tree.hpp"

namespace zelmar::app::planet_test {

// F1 and the two dates, each field ended with Enter.
inline std::string period(int y1, int m1, int d1, int y2, int m2, int d2) {
    std::string keys = "{F1}";
    for (int v : {y1, m1, d1, y2, m2, d2}) keys += std::to_string(v) + "{ENTER}";
    return keys;
}

// "g" lowers the last planet from Neptune, then "f" raises the first from Mercury; neither
// wraps on the way, and both pass over the Earth as the keys do.
inline std::string planet_range(int first, int last) {
    std::string keys;
    for (int planet = 8; planet != last; planet = planet - 1 == 3 ? 2 : planet - 1) keys += 'g';
    for (int planet = 1; planet != first; planet = planet + 1 == 3 ? 4 : planet + 1) keys += 'f';
    return keys;
}

// F5 with the extension typed and Enter. F5 goes on to the range stepping, which takes up to
// seven polls of the keys typed ahead: they are given as polls without a key.
inline std::string extension(const std::string& ext) {
    std::string keys = "{F5}" + ext + "{ENTER}";
    for (int i = 0; i < 7; ++i) keys += "{WAIT}";
    return keys;
}

// n polls without a key: the search reads one key at the start of each day.
inline std::string days_without_a_key(int n) {
    std::string keys;
    for (int i = 0; i < n; ++i) keys += "{WAIT}";
    return keys;
}

inline std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The real tree when it has the coefficient files of every planet; empty, with the reason in
// why_not, when not.
inline std::filesystem::path real_planet_tree(std::string& why_not) {
    const std::filesystem::path tree = test_support::real_tree(why_not);
    if (tree.empty()) return {};
    for (const char* series : {"earth", "mercury", "venus", "mars", "jupiter", "saturn", "uranus", "neptune"})
        if (!std::filesystem::exists(tree / "planets" / (std::string(series) + ".dat"))) {
            why_not = "the real tree " + tree.string() + " has no planets/" + series + ".dat";
            return {};
        }
    return tree;
}

}  // namespace zelmar::app::planet_test
