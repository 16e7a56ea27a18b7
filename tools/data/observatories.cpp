/*
 * Reads observatory list lines and packs observatories into 6-byte records. parse_observatory_line
 * checks the code and lets coordinates find the three numbers, by separators first and by fixed
 * columns otherwise. encode_observatory then scales, rounds and clamps them into 16-bit words. The
 * record does not contain the code, so the caller has to place it by Observatory::code.
 */
#include "data/observatories.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace zelmar::data {

namespace {

constexpr double kEarthRadius1e7Au = 426.35;  // equatorial radius in units of 1e-7 AU
// In hundredths of a degree 320 becomes 32000, which still fits a signed 16-bit word; 360 would
// give 36000, which does not.
constexpr double kNegativeFromDeg = 320.0;     // longitudes above this are stored negative

std::string_view columns(std::string_view line, size_t first, size_t last) {
    if (line.size() < first) return {};
    return line.substr(first - 1, std::min(last, line.size()) - first + 1);
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// "Whole" means that the entire trimmed text must be a number; decimals are accepted. Blank text
// gives nothing rather than zero.
std::optional<double> whole_number(std::string_view s) {
    s = trim(s);
    if (s.empty()) return std::nullopt;
    const std::string text(s);
    char* end = nullptr;
    const double x = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size()) return std::nullopt;
    return x;
}

// The three numbers of columns 4-30 when blanks or signs separate them; the fixed columns
// are needed only where two of them touch without a sign between.
std::optional<std::array<double, 3>> coordinates(std::string_view line) {
    const std::string_view band = columns(line, 4, 30);
    std::vector<std::string_view> tokens;
    size_t k = 0;
    while (k < band.size()) {
        while (k < band.size() && band[k] == ' ') ++k;
        if (k >= band.size()) break;
        // The search for the end starts one past k, so a token's own leading sign does not end it
        // at once. "0.62411+0.77873" splits into "0.62411" and "+0.77873".
        size_t end = k + 1;
        while (end < band.size() && band[end] != ' ' && band[end] != '+' && band[end] != '-') ++end;
        tokens.push_back(band.substr(k, end - k));
        k = end;
    }
    std::array<double, 3> v{};
    // Any other count falls back to the fixed columns. "289.263450.873440-0.486052" from column 5
    // makes two tokens, yet the columns give 289.26345, 0.873440 and -0.486052. Blank coordinates
    // make no token and fail there too.
    if (tokens.size() == 3) {
        for (size_t t = 0; t < 3; ++t) {
            const auto x = whole_number(tokens[t]);
            if (!x) return std::nullopt;
            v[t] = *x;
        }
        return v;
    }
    const auto lon = whole_number(columns(line, 5, 13));
    const auto c = whole_number(columns(line, 14, 21));
    const auto s = whole_number(columns(line, 22, 30));
    if (!lon || !c || !s) return std::nullopt;
    return std::array<double, 3>{*lon, *c, *s};
}

// Clamping comes before the cast, because converting a double outside the range of int16_t is
// undefined.
int16_t nearest_int16(double x, double lo, double hi) {
    return static_cast<int16_t>(std::clamp(std::nearbyint(x), lo, hi));  // halves to even
}

}  // namespace

std::optional<Observatory> parse_observatory_line(std::string_view line) {
    // The length test also covers the reading of line[3] below.
    if (line.size() < 4 || line[0] == '#') return std::nullopt;
    for (size_t k = 0; k < 3; ++k)
        if (line[k] < '0' || line[k] > '9') return std::nullopt;
    if (line[3] != ' ') return std::nullopt;
    const auto v = coordinates(line);
    if (!v) return std::nullopt;
    Observatory obs;
    obs.code = (line[0] - '0') * 100 + (line[1] - '0') * 10 + (line[2] - '0');
    obs.east_longitude_deg = (*v)[0];
    obs.rho_cos_phi = (*v)[1];
    obs.rho_sin_phi = (*v)[2];
    obs.name = std::string(trim(line.size() > 30 ? line.substr(30) : std::string_view()));
    return obs;
}

std::array<unsigned char, kObservatoryRecordLength> encode_observatory(const Observatory& obs) {
    // fmod keeps the sign of its argument, so -70.5 needs the added 360 to become 289.5. A
    // longitude of 350 becomes -10 and is stored as -1000; exactly 320 stays positive.
    double lon = std::fmod(obs.east_longitude_deg, 360.0);
    if (lon < 0) lon += 360.0;
    if (lon > kNegativeFromDeg) lon -= 360.0;
    const int16_t words[3] = {
        nearest_int16(lon * 100.0, -4000, 32000),
        nearest_int16(-obs.rho_cos_phi * kEarthRadius1e7Au, -426, 0),
        nearest_int16(-obs.rho_sin_phi * kEarthRadius1e7Au, -426, 426),
    };
    std::array<unsigned char, kObservatoryRecordLength> record{};
    for (int w = 0; w < 3; ++w) {
        // The unsigned copy holds the two's complement bits, so the shift brings in no sign. For
        // rho cos phi' 0.62411 the word is -266, or FEF6 in hexadecimal, written as F6 FE.
        const auto u = static_cast<uint16_t>(words[w]);
        record[static_cast<size_t>(2 * w)] = static_cast<unsigned char>(u & 0xFF);
        record[static_cast<size_t>(2 * w + 1)] = static_cast<unsigned char>(u >> 8);
    }
    return record;
}

}  // namespace zelmar::data
