#include "ephemeris/pluto.hpp"

#include <cmath>
#include <string>

#include "ephemeris/angles.hpp"
#include "ephemeris/file_cache.hpp"

namespace zelmar::ephemeris {

namespace {

constexpr const char* kPlutoFile = "\\zelmar\\planets\\pluto.dat";

// The terms of the tree's pluto.dat; the key is always 0.
using PlutoCache = FileCache<int, std::vector<PlutoTerm>>;

}  // namespace

std::vector<PlutoTerm> parse_pluto_terms(std::string_view text) {
    std::vector<double> numbers;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ',' || text[i] == ' ' || text[i] == '\r' || text[i] == '\n' || text[i] == '\t'))
            ++i;
        if (i >= text.size()) break;
        size_t end = i;
        while (end < text.size() && text[end] != ',' && text[end] != ' ' && text[end] != '\r' && text[end] != '\n' &&
               text[end] != '\t')
            ++end;
        numbers.push_back(std::strtod(std::string(text.substr(i, end - i)).c_str(), nullptr));
        i = end;
    }
    std::vector<PlutoTerm> terms;
    for (size_t n = 0; n + 9 <= numbers.size() && terms.size() < kPlutoTermCount; n += 9) {
        const double* v = &numbers[n];
        terms.push_back({static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]), v[3], v[4], v[5],
                         v[6], v[7], v[8]});
    }
    return terms;
}

PlutoPosition pluto_position(const std::vector<PlutoTerm>& terms, double days) {
    // Julian centuries from JD 2415020.0, each division rounded to single precision.
    const float years = static_cast<float>(days / 365.25);
    const float t = years / 100.0f;
    const double j = reduce_degrees(double{238.74f} + 3034.9057 * t);
    const double s = reduce_degrees(double{267.26f} + 1222.1138 * t);
    const double p = reduce_degrees(double{93.48f} + double{144.96f * t});
    double sum_l = 0, sum_b = 0, sum_r = 0;
    for (const PlutoTerm& term : terms) {
        const double alpha = term.j_mult * j + term.s_mult * s + term.p_mult * p;
        const double sa = std::sin(alpha), ca = std::cos(alpha);
        sum_l += term.lon_sin * sa + term.lon_cos * ca;
        sum_b += term.lat_sin * sa + term.lat_cos * ca;
        sum_r += term.rad_sin * sa + term.rad_cos * ca;
    }
    double l = 93.297471 + double{144.96f * t} + 0.000001 * sum_l;
    double b = -3.909434 + 0.000001 * sum_b;
    const double r = 40.7247248 + 0.0000001 * sum_r;
    l = l - 360 * std::floor(l / 360);
    const float lr = static_cast<float>(l / 57.2957795);
    const float br = static_cast<float>(b / 57.2957795);
    // Referred to the ecliptic and equinox of J2000.0.
    l = l + double{0.6981595f} - double{0.006543f * std::cos(lr + 0.0976f) * std::tan(br)};
    b = b + double{0.006543f * std::sin(lr + 0.0976f)};
    return {l / 57.2957795, b / 57.2957795, r};
}

PlutoPosition compute_pluto_position(platform::Files& files, double days) {
    PlutoCache& cache = files.kept<PlutoCache>();
    std::shared_ptr<const std::vector<PlutoTerm>> terms = cache.trusted(0, files.stamp_epoch());
    if (!terms || terms->size() != kPlutoTermCount) {
        terms = nullptr;
        files.guard(std::string("read ") + kPlutoFile, [&] {
            const unsigned long epoch = files.stamp_epoch();
            const auto stamp = files.stat(kPlutoFile);
            if (!stamp) return platform::err::kFileNotFound;
            terms = cache.find(0, *stamp, epoch);
            if (!terms) {
                platform::TextInput input;
                if (const int code = files.open_input(kPlutoFile, input)) return code;
                terms = cache.store(0, *stamp, epoch, parse_pluto_terms(input.contents()));
            }
            return terms->size() == kPlutoTermCount ? 0 : platform::err::kInputPastEnd;
        });
    }
    static const std::vector<PlutoTerm> kNone;
    return pluto_position(terms ? *terms : kNone, days);
}

}  // namespace zelmar::ephemeris
