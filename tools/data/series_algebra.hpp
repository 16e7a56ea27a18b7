#pragma once
// Arithmetic on Poisson series: sums of terms c * T^k * e^(i w T). The planetary series
// come as spherical coordinates (L, B, R); the planet files want rectangular X, Y, Z.
// Every product of two such terms is again one term (powers add, frequencies add), so the
// rectangular series follow from the spherical ones by multiplying series, with terms
// below a limit dropped as they appear.
#include <complex>
#include <vector>

namespace zelmar::data {

// One term c * T^power * e^(i * frequency * T). T in Julian millennia from J2000.0,
// frequency in radians per Julian millennium.
struct ComplexTerm {
    int power;
    double frequency;
    std::complex<double> c;
};
using ComplexSeries = std::vector<ComplexTerm>;

// The planet files hold powers of T from 0 to 5; higher powers never come back down in a
// product, so they are dropped as soon as they appear.
inline constexpr int kMaxSeriesPower = 5;

// Frequencies closer than this (radians per millennium) are one frequency. Sums such as
// w1 + w2 - w1 differ from w2 only by rounding; over a millennium the phase error of a
// merge is at most 1e-7 radians of the merged term.
inline constexpr double kFrequencyTolerance = 1e-7;

// Appends A * T^power * cos(phase + frequency * T) as its two complex terms (one when the
// frequency is 0).
void add_cosine_term(ComplexSeries& series, int power, double amplitude, double phase, double frequency);

// Adds up the terms of equal power and (within kFrequencyTolerance) equal frequency and
// drops the results smaller than drop_below. The result is in decreasing order of |c|,
// the order multiply() relies on to stop early.
ComplexSeries merge_terms(ComplexSeries terms, double drop_below);

// a * b without the products smaller than product_limit and without powers above
// kMaxSeriesPower, merged with merge_terms(.., product_limit). Both factors must be in
// decreasing order of |c| (as merge_terms leaves them).
ComplexSeries multiply(const ComplexSeries& a, const ComplexSeries& b, double product_limit);

// e^(i x) = sum of (i x)^m / m!, each power of x formed from the previous one by multiply()
// with the given limit, until a power has no term left.
ComplexSeries exp_i(const ComplexSeries& x, double product_limit);

// cos x and sin x of a real series x, by the same power series.
struct CosSin {
    ComplexSeries cos;
    ComplexSeries sin;
};
CosSin cos_sin(const ComplexSeries& x, double product_limit);

// The value of the series at time t (Julian millennia).
std::complex<double> evaluate(const ComplexSeries& series, double t);

}  // namespace zelmar::data
