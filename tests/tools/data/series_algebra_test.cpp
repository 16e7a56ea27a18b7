#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "data/series_algebra.hpp"

namespace zelmar::data {
namespace {

// A small real series with secular parts, in the shape of the planetary ones. The secular
// parts are small enough that the powers of T above 5, which products drop, stay below
// 1e-14 over the sample times.
ComplexSeries sample_series() {
    ComplexSeries s;
    add_cosine_term(s, 0, 0.2, 0.4, 26.0);
    add_cosine_term(s, 0, 0.03, 1.1, 52.0);
    add_cosine_term(s, 1, 1e-3, 2.0, 13.0);
    add_cosine_term(s, 2, 5e-4, 0.0, 0.0);
    add_cosine_term(s, 0, 1e-4, 5.0, 3.7);
    return merge_terms(std::move(s), 0.0);
}

std::vector<double> sample_times() {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> t(-0.2, 0.2);  // 1800 to 2200
    std::vector<double> times;
    for (int i = 0; i < 25; ++i) times.push_back(t(rng));
    return times;
}

TEST(SeriesAlgebra, CosineTermIsTheSumOfItsComplexPair) {
    ComplexSeries s;
    add_cosine_term(s, 1, 0.7, 0.3, 40.0);
    add_cosine_term(s, 0, 0.5, 2.0, 0.0);  // frequency 0: one real term, A cos B
    ASSERT_EQ(s.size(), 3u);
    for (double t : sample_times()) {
        const std::complex<double> v = evaluate(s, t);
        EXPECT_NEAR(v.real(), 0.7 * t * std::cos(0.3 + 40.0 * t) + 0.5 * std::cos(2.0), 1e-15) << t;
        EXPECT_NEAR(v.imag(), 0.0, 1e-15) << t;
    }
}

TEST(SeriesAlgebra, MergeAddsEqualFrequenciesAndDropsSmallSums) {
    const ComplexSeries merged = merge_terms(
        {
            {0, 10.0, {1.0, 0.0}},
            {0, 10.0 + 0.5 * kFrequencyTolerance, {0.5, 0.0}},  // the same frequency but for rounding
            {1, 10.0, {2.0, 0.0}},                              // another power: kept apart
            {0, 11.0, {1e-9, 0.0}},                             // below the limit
            {0, 12.0, {1e-3, 0.0}},
            {0, 12.0, {-1e-3, 0.0}},                            // cancels
        },
        1e-6);
    ASSERT_EQ(merged.size(), 2u);
    EXPECT_EQ(merged[0].power, 1);  // largest first
    EXPECT_DOUBLE_EQ(merged[0].c.real(), 2.0);
    EXPECT_EQ(merged[1].power, 0);
    EXPECT_DOUBLE_EQ(merged[1].c.real(), 1.5);
    EXPECT_DOUBLE_EQ(merged[1].frequency, 10.0);  // the frequency of the larger part
}

TEST(SeriesAlgebra, ProductMatchesTheProductOfValues) {
    const ComplexSeries a = sample_series();
    ComplexSeries b;
    add_cosine_term(b, 0, 1.5, 0.0, 0.0);
    add_cosine_term(b, 0, 0.1, 0.2, 26.0);  // shares a frequency with a: products merge
    add_cosine_term(b, 1, 0.02, 3.0, 7.0);
    b = merge_terms(std::move(b), 0.0);
    const ComplexSeries ab = multiply(a, b, 1e-18);
    for (double t : sample_times())
        EXPECT_NEAR(std::abs(evaluate(ab, t) - evaluate(a, t) * evaluate(b, t)), 0.0, 1e-15) << t;
}

TEST(SeriesAlgebra, ProductDropsPowersAboveFive) {
    ComplexSeries a, b;
    add_cosine_term(a, 3, 1.0, 0.0, 0.0);
    add_cosine_term(b, 3, 1.0, 0.0, 0.0);
    add_cosine_term(b, 2, 1.0, 0.0, 0.0);
    const ComplexSeries ab = multiply(a, b, 0.0);
    ASSERT_EQ(ab.size(), 1u);
    EXPECT_EQ(ab[0].power, 5);
}

TEST(SeriesAlgebra, ExpAndCosSinMatchTheFunctionsOfTheValue) {
    const ComplexSeries x = sample_series();
    const ComplexSeries e = exp_i(x, 1e-17);
    const CosSin cs = cos_sin(x, 1e-17);
    for (double t : sample_times()) {
        const double v = evaluate(x, t).real();
        EXPECT_NEAR(std::abs(evaluate(e, t) - std::polar(1.0, v)), 0.0, 1e-14) << t;
        EXPECT_NEAR(std::abs(evaluate(cs.cos, t) - std::cos(v)), 0.0, 1e-14) << t;
        EXPECT_NEAR(std::abs(evaluate(cs.sin, t) - std::sin(v)), 0.0, 1e-14) << t;
    }
}

TEST(SeriesAlgebra, ProductLimitBoundsTheError) {
    // Dropping products below a limit costs about that much per dropped term, not more.
    const ComplexSeries x = sample_series();
    const ComplexSeries exact = exp_i(x, 1e-18);
    for (double limit : {1e-6, 1e-9, 1e-12}) {
        const ComplexSeries rough = exp_i(x, limit);
        EXPECT_LT(rough.size(), exact.size()) << limit;
        for (double t : sample_times())
            EXPECT_LT(std::abs(evaluate(rough, t) - evaluate(exact, t)), 100 * limit) << limit << " " << t;
    }
}

}  // namespace
}  // namespace zelmar::data
