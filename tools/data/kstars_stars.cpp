/*
 * Turns the fixed-column text of the star list into positions in radians, proper motions and
 * magnitudes. The file reader hands each line to the line parser, which cuts it with one strict
 * numeric helper and drops the whole line when a needed column does not read. Only a file that
 * cannot be opened throws.
 */
#include "data/kstars_stars.hpp"

#include <charconv>
#include <cmath>
#include <fstream>
#include <stdexcept>
#include <string>

#include "time/angle_constants.hpp"

namespace zelmar::data {
namespace {

// The number in columns [from, from + width) of the line, blanks and a leading '+' allowed.
std::optional<double> field(std::string_view line, std::size_t from, std::size_t width) {
    if (line.size() < from + width) return std::nullopt;
    std::string_view f = line.substr(from, width);
    while (!f.empty() && f.front() == ' ') f.remove_prefix(1);
    while (!f.empty() && f.back() == ' ') f.remove_suffix(1);
    // std::from_chars takes a leading minus but no plus, so the plus has to go first.
    if (!f.empty() && f.front() == '+') f.remove_prefix(1);
    if (f.empty()) return std::nullopt;
    double value = 0;
    const auto [end, ec] = std::from_chars(f.data(), f.data() + f.size(), value);
    // The number must fill the trimmed field, so "12x" or "1 2" gives nothing instead of 12 or 1.
    if (ec != std::errc() || end != f.data() + f.size()) return std::nullopt;
    return value;
}

}  // namespace

std::optional<ReferenceStar> parse_kstars_star(std::string_view line) {
    // 51 is the end of the last field read, the magnitude at offset 45 with width 6.
    if (line.empty() || line.front() == '#' || line.size() < 51) return std::nullopt;
    const auto rh = field(line, 0, 2), rm = field(line, 2, 2), rs = field(line, 4, 5);
    const auto dd = field(line, 11, 2), dm = field(line, 13, 2), ds = field(line, 15, 4);
    const auto pma = field(line, 20, 9), pmd = field(line, 29, 9), v = field(line, 45, 6);
    // The sign is kept apart from the degrees because "-00" would read as a zero that compares
    // equal to +0, losing the south for declinations between 0 and -1 degree.
    const char sign = line[10];
    if (!rh || !rm || !rs || !dd || !dm || !ds || !pma || !pmd || !v || (sign != '+' && sign != '-'))
        return std::nullopt;
    constexpr double kRadPerDeg = time::kRadiansPerDegree;
    ReferenceStar s;
    // Hours to degrees by 15: 06 45 08.92 is 6.752478 h, or 101.28717 degrees, before the change
    // to radians.
    s.ra_rad = (*rh + *rm / 60 + *rs / 3600) * 15 * kRadPerDeg;
    const double dec_deg = *dd + *dm / 60 + *ds / 3600;
    s.dec_rad = (sign == '-' ? -dec_deg : dec_deg) * kRadPerDeg;
    s.pm_ra_mas = *pma;
    s.pm_dec_mas = *pmd;
    s.v_mag = *v;
    return s;
}

std::vector<ReferenceStar> read_kstars_stars(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + path.string());
    std::vector<ReferenceStar> stars;
    for (std::string line; std::getline(in, line);)
        if (auto s = parse_kstars_star(line)) stars.push_back(*s);
    return stars;
}

}  // namespace zelmar::data
