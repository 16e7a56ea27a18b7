/*
 * Computes Pluto's heliocentric place by summing periodic terms read from a text file. The text is
 * cut into words with their line numbers; a lenient parser turns them into terms, while a separate
 * strict check of the same words puts a fault into words. A computation for a date takes the
 * decoded terms from the TreeEphemeris cache or, failing that, reads the file under the Files trap
 * and stores them. The summed series is then shifted to the equinox J2000.0.
 */
#include "ephemeris/pluto.hpp"

#include <cmath>
#include <cstdlib>
#include <string>

#include "ephemeris/angles.hpp"
#include "ephemeris/tree_ephemeris.hpp"
#include "time/angle_constants.hpp"

namespace zelmar::ephemeris {

using time::kDegreesPerRadian9Figures;

namespace {

bool is_separator(char c) { return c == ',' || c == ' ' || c == '\r' || c == '\n' || c == '\t'; }

// The words of the text between separators, each with the line it stands on (from 1).
struct Word {
    std::string_view text;
    long line;
};

std::vector<Word> pluto_words(std::string_view text) {
    std::vector<Word> words;
    long line = 1;
    size_t i = 0;
    while (i < text.size()) {
        // Counts line ends while skipping separators. CR LF adds one line, at its LF; a lone CR
        // adds one too, even as the last character of the text.
        for (; i < text.size() && is_separator(text[i]); ++i)
            if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) ++line;
        if (i >= text.size()) break;
        size_t end = i;
        while (end < text.size() && !is_separator(text[end])) ++end;
        // The view points into the caller's text, so that text must outlive the words.
        words.push_back({text.substr(i, end - i), line});
        i = end;
    }
    return words;
}

}  // namespace

std::vector<PlutoTerm> parse_pluto_terms(std::string_view text) {
    std::vector<double> numbers;
    // A view has no terminating zero, which strtod needs, hence the copy. A word strtod cannot
    // begin to read becomes 0 but keeps its place, so the numbers after it stay in their columns.
    for (const Word& word : pluto_words(text)) numbers.push_back(std::strtod(std::string(word.text).c_str(), nullptr));
    std::vector<PlutoTerm> terms;
    // An incomplete last term is dropped and numbers beyond 43 terms are ignored: 386 numbers give
    // 42 terms with 8 left over, 400 give 43.
    for (size_t n = 0; n + 9 <= numbers.size() && terms.size() < kPlutoTermCount; n += 9) {
        const double* v = &numbers[n];
        terms.push_back({static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]), v[3], v[4], v[5],
                         v[6], v[7], v[8]});
    }
    return terms;
}

namespace {

// The fault of pluto_terms_fault in words, or empty.
std::string terms_fault_text(std::string_view text) {
    const std::vector<Word> words = pluto_words(text);
    if (words.empty()) return "it is empty";
    std::vector<double> v;
    for (const Word& word : words) {
        const std::string number(word.text);
        char* end = nullptr;
        v.push_back(std::strtod(number.c_str(), &end));
        const std::string line = "line " + std::to_string(word.line);
        // strtod stops at the first character it cannot use, so 12x is caught by comparing end
        // with the word's end. The words inf and nan, or 1e999, are read in full and fall to the
        // next test.
        if (end != number.c_str() + number.size()) return line + " holds a word that is not a number";
        if (!std::isfinite(v.back())) return line + " holds a number that is not finite";
    }
    constexpr size_t kNumbers = 9 * kPlutoTermCount;
    if (v.size() != kNumbers)
        return "it holds " + std::to_string(v.size()) + " numbers, not the " + std::to_string(kNumbers) + " of " +
               std::to_string(kPlutoTermCount) + " terms of 9";
    // The amplitudes summed, in degrees of longitude and latitude and in AU.
    double longitude = 0, latitude = 0, radius = 0;
    // v and words share their index, which gives a bad multiplier its line. |a sin x + b cos x|
    // cannot exceed |a| + |b|, so these sums bound the whole series at any date; a single
    // longitude amplitude of 200000000 already means 200 degrees.
    for (size_t n = 0; n < kNumbers; n += 9) {
        for (size_t m = n; m < n + 3; ++m)
            if (v[m] != std::nearbyint(v[m]) || std::fabs(v[m]) > 10)
                return "line " + std::to_string(words[m].line) + " holds a multiplier that is not a whole number from -10 to 10";
        longitude += (std::fabs(v[n + 3]) + std::fabs(v[n + 4])) * 0.000001;
        latitude += (std::fabs(v[n + 5]) + std::fabs(v[n + 6])) * 0.000001;
        radius += (std::fabs(v[n + 7]) + std::fabs(v[n + 8])) * 0.0000001;
    }
    if (longitude > 180 || latitude > 90 || radius > 30) return "its terms could carry Pluto farther than it ever goes";
    return {};
}

}  // namespace

platform::Failure pluto_terms_fault(std::string_view text) {
    std::string fault = terms_fault_text(text);
    return fault.empty() ? platform::Failure() : platform::Failure::stated(std::move(fault));
}

platform::Failure pluto_file_fault(platform::Files& files) {
    if (!files.exists(kPlutoFile)) return {};
    platform::TextInput input;
    // A file that cannot be read is the read's own failure, met where the terms are used.
    if (files.open_input(kPlutoFile, input)) return {};
    const platform::Failure fault = pluto_terms_fault(input.contents());
    return fault ? platform::Failure::damaged(kPlutoFile, fault.message()) : platform::Failure();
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
    // Brings the longitude into 0 to 360, negative values included: -10 becomes 350. The equinox
    // shift below is added without another reduction, so 359.9 ends near 360.6.
    l = l - 360 * std::floor(l / 360);
    // Both angles are taken before l and b are shifted, so each correction works from the
    // unshifted place.
    const float lr = static_cast<float>(l / kDegreesPerRadian9Figures);
    const float br = static_cast<float>(b / kDegreesPerRadian9Figures);
    // Referred to the ecliptic and equinox of J2000.0.
    l = l + double{0.6981595f} - double{0.006543f * std::cos(lr + 0.0976f) * std::tan(br)};
    b = b + double{0.006543f * std::sin(lr + 0.0976f)};
    return {l / kDegreesPerRadian9Figures, b / kDegreesPerRadian9Figures, r};
}

PlutoPosition compute_pluto_position(TreeEphemeris& ephemeris, double days) {
    platform::Files& files = ephemeris.files();
    auto& cache = ephemeris.pluto;
    std::shared_ptr<const std::vector<PlutoTerm>> terms = cache.trusted(0, files.stamp_epoch());
    // A kept set that is short is not accepted here, so the trap hears of the short file again on
    // later calls.
    if (!terms || terms->size() != kPlutoTermCount) {
        terms = nullptr;
        // Terms the trap skipped are none: Pluto is computed from the mean motion alone.
        (void)files.guard("read", kPlutoFile, [&] {
            const unsigned long epoch = files.stamp_epoch();
            const auto stamp = files.stat(kPlutoFile);
            if (!stamp) return platform::err::kFileNotFound;
            terms = cache.find(0, *stamp, epoch);
            if (!terms) {
                platform::TextInput input;
                if (const platform::Failure failure = files.open_input(kPlutoFile, input)) return failure.code();
                terms = cache.store(0, *stamp, epoch, parse_pluto_terms(input.contents()));
            }
            // terms stays set when this error is returned, so a short file that the trap skips
            // still contributes the terms it has.
            return terms->size() == kPlutoTermCount ? 0 : platform::err::kInputPastEnd;
        });
    }
    static const std::vector<PlutoTerm> kNone;
    return pluto_position(terms ? *terms : kNone, days);
}

}  // namespace zelmar::ephemeris
