#include "data/rectangular_series.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

#include "data/series_algebra.hpp"

namespace zelmar::data {

namespace {

// Products are kept down to this fraction of the final threshold, so that the many small
// terms dropped on the way add up to less than the terms dropped at the end.
constexpr double kProductFraction = 0.1;

ComplexSeries complex_series(const VsopVariable& variable) {
    ComplexSeries series;
    for (size_t k = 0; k < variable.size() && static_cast<int>(k) <= kMaxSeriesPower; ++k)
        for (const VsopTerm& term : variable[k]) add_cosine_term(series, static_cast<int>(k), term.a, term.b, term.c);
    return merge_terms(std::move(series), 0.0);
}

// The constant part of one power of a variable: its terms of frequency 0.
double constant_part(const VsopVariable& variable, size_t power) {
    double sum = 0;
    if (power < variable.size())
        for (const VsopTerm& term : variable[power])
            if (term.c == 0.0) sum += term.a * std::cos(term.b);
    return sum;
}

// L without its mean motion: every term but the constant terms of L0 and L1.
ComplexSeries longitude_residual(const VsopVariable& l) {
    VsopVariable rest = l;
    for (size_t k = 0; k < 2 && k < rest.size(); ++k)
        std::erase_if(rest[k], [](const VsopTerm& term) { return term.c == 0.0; });
    return complex_series(rest);
}

// Re(sum of c e^(iwT)) as cosine terms A cos(B + nu T) with nu >= 0: a term of negative
// frequency is its conjugate at the positive one, and a term of frequency 0 keeps only its
// real part, so the amplitude is what the term really contributes.
void append_real_part(const ComplexSeries& series, int coordinate, double drop_below,
                      std::vector<PlanetSeriesTerm>& out) {
    ComplexSeries folded;
    folded.reserve(series.size());
    for (const ComplexTerm& t : series)
        folded.push_back(t.frequency < 0 ? ComplexTerm{t.power, -t.frequency, std::conj(t.c)} : t);
    for (ComplexTerm& t : merge_terms(std::move(folded), 0.0)) {
        if (t.frequency <= kFrequencyTolerance) t = {t.power, 0.0, {t.c.real(), 0.0}};
        const double amplitude = std::abs(t.c);
        if (amplitude < drop_below) continue;
        double phase = std::arg(t.c);
        if (phase < 0) phase += 2 * std::numbers::pi;
        out.push_back({coordinate, t.power, amplitude, phase, t.frequency});
    }
}

}  // namespace

double planet_series_threshold_au(const VsopPlanet& planet) {
    return kPlanetSeriesRelativeThreshold * constant_part(planet.r, 0);
}

std::vector<PlanetSeriesTerm> rectangular_series(const VsopPlanet& planet, double threshold_au) {
    // Without a limit the power series would never run out of terms.
    if (!(threshold_au > 0)) throw std::invalid_argument("rectangular_series: the threshold must be positive");
    const double product_limit_au = threshold_au * kProductFraction;
    const double lambda0 = constant_part(planet.l, 0);
    const double mean_motion = constant_part(planet.l, 1);
    // The dimensionless factors (cos B, e^(i dL)) end up multiplied by R, about the
    // planet's mean distance: their limit is the one in AU divided by it.
    const double distance = std::max(constant_part(planet.r, 0), 1e-3);
    const double product_limit = product_limit_au / distance;

    const ComplexSeries r = complex_series(planet.r);
    const CosSin cos_sin_b = cos_sin(complex_series(planet.b), product_limit);
    const ComplexSeries e_dl = exp_i(longitude_residual(planet.l), product_limit);

    ComplexSeries xy = multiply(multiply(r, cos_sin_b.cos, product_limit_au), e_dl, product_limit_au);
    const std::complex<double> rotation = std::polar(1.0, lambda0);
    for (ComplexTerm& t : xy) {
        t.c *= rotation;
        t.frequency += mean_motion;
    }
    const ComplexSeries z = multiply(r, cos_sin_b.sin, product_limit_au);

    std::vector<PlanetSeriesTerm> terms;
    append_real_part(xy, 1, threshold_au, terms);
    ComplexSeries y = xy;  // Y = Im(X + iY) = Re(-i (X + iY))
    for (ComplexTerm& t : y) t.c *= std::complex<double>(0.0, -1.0);
    append_real_part(y, 2, threshold_au, terms);
    append_real_part(z, 3, threshold_au, terms);

    std::sort(terms.begin(), terms.end(), [](const PlanetSeriesTerm& a, const PlanetSeriesTerm& b) {
        if (a.amplitude != b.amplitude) return a.amplitude > b.amplitude;
        if (a.coordinate != b.coordinate) return a.coordinate < b.coordinate;
        if (a.power != b.power) return a.power < b.power;
        return a.frequency < b.frequency;
    });
    return terms;
}

}  // namespace zelmar::data
