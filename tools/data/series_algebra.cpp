#include "data/series_algebra.hpp"

#include <algorithm>
#include <cmath>

namespace zelmar::data {

void add_cosine_term(ComplexSeries& series, int power, double amplitude, double phase, double frequency) {
    if (frequency == 0.0) {
        series.push_back({power, 0.0, {amplitude * std::cos(phase), 0.0}});
        return;
    }
    // A cos(B + wT) = A/2 e^(iB) e^(iwT) + A/2 e^(-iB) e^(-iwT)
    const std::complex<double> half = std::polar(amplitude / 2, phase);
    series.push_back({power, frequency, half});
    series.push_back({power, -frequency, std::conj(half)});
}

ComplexSeries merge_terms(ComplexSeries terms, double drop_below) {
    std::sort(terms.begin(), terms.end(), [](const ComplexTerm& a, const ComplexTerm& b) {
        return a.power != b.power ? a.power < b.power : a.frequency < b.frequency;
    });
    ComplexSeries merged;
    merged.reserve(terms.size() / 2 + 1);
    for (size_t i = 0; i < terms.size();) {
        const double first = terms[i].frequency;
        std::complex<double> sum = 0;
        // The merged term keeps the frequency of its largest part, so a big term is never
        // moved by the rounding noise of the small ones merged into it.
        double largest = -1, frequency = first;
        size_t j = i;
        for (; j < terms.size() && terms[j].power == terms[i].power &&
               terms[j].frequency - first <= kFrequencyTolerance;
             ++j) {
            sum += terms[j].c;
            const double size = std::norm(terms[j].c);
            if (size > largest) largest = size, frequency = terms[j].frequency;
        }
        if (std::abs(sum) >= drop_below) merged.push_back({terms[i].power, frequency, sum});
        i = j;
    }
    std::sort(merged.begin(), merged.end(),
              [](const ComplexTerm& a, const ComplexTerm& b) { return std::norm(a.c) > std::norm(b.c); });
    return merged;
}

ComplexSeries multiply(const ComplexSeries& a, const ComplexSeries& b, double product_limit) {
    ComplexSeries products;
    if (a.empty() || b.empty()) return products;
    std::vector<double> b_size(b.size());
    for (size_t j = 0; j < b.size(); ++j) b_size[j] = std::abs(b[j].c);
    for (const ComplexTerm& p : a) {
        const double p_size = std::abs(p.c);
        // Both factors are sorted by size: once the largest partner is too small for this
        // term it is too small for every later one.
        if (p_size * b_size[0] < product_limit) break;
        const double partner_limit = product_limit / p_size;
        for (size_t j = 0; j < b.size() && b_size[j] >= partner_limit; ++j) {
            const int power = p.power + b[j].power;
            if (power > kMaxSeriesPower) continue;
            products.push_back({power, p.frequency + b[j].frequency, p.c * b[j].c});
        }
    }
    return merge_terms(std::move(products), product_limit);
}

namespace {

// Runs the power series sum of coefficient(m) * x^m / m! and returns the partial sums of
// the even and of the odd powers, each power formed from the previous one.
template <class Coefficient>
void power_series(const ComplexSeries& x, double product_limit, Coefficient coefficient, ComplexSeries& even,
                  ComplexSeries& odd) {
    ComplexSeries power = {{0, 0.0, 1.0}};
    even.push_back({0, 0.0, coefficient(0)});
    ComplexSeries x_over_m = x;
    for (int m = 1; m < 100; ++m) {
        for (size_t j = 0; j < x.size(); ++j) x_over_m[j].c = x[j].c / static_cast<double>(m);
        power = multiply(power, x_over_m, product_limit);  // x^m / m!
        if (power.empty()) break;
        const std::complex<double> factor = coefficient(m);
        ComplexSeries& sum = (m % 2 == 0) ? even : odd;
        for (const ComplexTerm& t : power) sum.push_back({t.power, t.frequency, t.c * factor});
    }
}

}  // namespace

ComplexSeries exp_i(const ComplexSeries& x, double product_limit) {
    static const std::complex<double> i_power[4] = {1.0, {0.0, 1.0}, -1.0, {0.0, -1.0}};
    ComplexSeries even, odd;
    power_series(x, product_limit, [](int m) { return i_power[m % 4]; }, even, odd);
    even.insert(even.end(), odd.begin(), odd.end());
    return merge_terms(std::move(even), product_limit);
}

CosSin cos_sin(const ComplexSeries& x, double product_limit) {
    // cos x = 1 - x^2/2! + x^4/4! ..., sin x = x - x^3/3! + ...: the sign changes every
    // second power.
    ComplexSeries even, odd;
    power_series(x, product_limit, [](int m) { return std::complex<double>((m / 2) % 2 == 0 ? 1.0 : -1.0); },
                 even, odd);
    return {merge_terms(std::move(even), product_limit), merge_terms(std::move(odd), product_limit)};
}

std::complex<double> evaluate(const ComplexSeries& series, double t) {
    std::complex<double> sum = 0;
    for (const ComplexTerm& term : series)
        sum += term.c * std::pow(t, term.power) * std::polar(1.0, term.frequency * t);
    return sum;
}

}  // namespace zelmar::data
