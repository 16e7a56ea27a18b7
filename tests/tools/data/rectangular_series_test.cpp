#include <gtest/gtest.h>

#include <cmath>

#include "data/rectangular_series.hpp"
#include "time/angle_constants.hpp"

namespace zelmar::data {
namespace {

constexpr double kPi = time::kPi;

double wrap(double angle) {
    angle = std::fmod(angle, 2 * kPi);
    return angle < 0 ? angle + 2 * kPi : angle;
}

double angle_difference(double a, double b) {
    const double d = wrap(a - b);
    return std::min(d, 2 * kPi - d);
}

// Spherical series of a circular orbit of radius a, longitude lambda0 + n T, with the
// latitude beta cos(omega T + phi) (beta = 0 for an orbit in the ecliptic).
VsopPlanet circular_orbit(double a, double lambda0, double n, double beta, double omega, double phi) {
    VsopPlanet p;
    p.name = "test";
    p.l = {{{lambda0, 0, 0}}, {{n, 0, 0}}};
    p.b = {{}};
    if (beta != 0) p.b[0].push_back({beta, phi, omega});
    p.r = {{{a, 0, 0}}};
    return p;
}

const PlanetSeriesTerm* find_term(const std::vector<PlanetSeriesTerm>& terms, int coordinate, double frequency) {
    for (const PlanetSeriesTerm& t : terms)
        if (t.coordinate == coordinate && std::abs(t.frequency - frequency) < 1e-9) return &t;
    return nullptr;
}

struct ExpectedTerm {
    int coordinate;
    double amplitude;
    double phase;
    double frequency;
};

// The terms expected are there to within ten times the threshold of the conversion.
void expect_terms(const std::vector<PlanetSeriesTerm>& terms, const std::vector<ExpectedTerm>& expected,
                  double threshold) {
    double rest = 0;  // what the conversion holds beyond the expected terms
    for (const PlanetSeriesTerm& t : terms) rest += t.amplitude;
    for (const ExpectedTerm& e : expected) {
        const PlanetSeriesTerm* t = find_term(terms, e.coordinate, e.frequency);
        ASSERT_NE(t, nullptr) << "coordinate " << e.coordinate << " frequency " << e.frequency;
        EXPECT_EQ(t->power, 0);
        EXPECT_NEAR(t->amplitude, e.amplitude, 10 * threshold) << e.coordinate << " " << e.frequency;
        EXPECT_NEAR(angle_difference(t->phase, e.phase), 0.0, 1e-9) << e.coordinate << " " << e.frequency;
        rest -= t->amplitude;
    }
    EXPECT_LT(rest, 1000 * threshold);
}

TEST(RectangularSeries, CircleInTheEclipticIsOneTermPerAxis) {
    const double a = 2.5, lambda0 = 1.0, n = 300.0;
    const double threshold = 1e-14;
    const auto terms = rectangular_series(circular_orbit(a, lambda0, n, 0, 0, 0), threshold);
    ASSERT_EQ(terms.size(), 2u);
    // X = a cos(lambda0 + nT), Y = a sin(lambda0 + nT) = a cos(lambda0 - pi/2 + nT), Z = 0
    expect_terms(terms, {{1, a, lambda0, n}, {2, a, lambda0 - kPi / 2, n}}, threshold);
}

TEST(RectangularSeries, InclinedCircleGivesBesselTerms) {
    // With B = beta cos(theta), theta = omega T + phi:
    //   cos B = J0(beta) - 2 J2(beta) cos 2theta + 2 J4(beta) cos 4theta - ...
    //   sin B = 2 J1(beta) cos theta - 2 J3(beta) cos 3theta + ...
    // so X, Y carry a J0 at n and a J2, a J4 at n +- 2 omega, n +- 4 omega, and Z the odd ones.
    const double a = 2.0, lambda0 = 1.0, n = 100.0, beta = 0.1, omega = 7.0, phi = 0.3;
    const double threshold = 1e-14;
    const auto terms = rectangular_series(circular_orbit(a, lambda0, n, beta, omega, phi), threshold);
    std::vector<ExpectedTerm> expected;
    auto j = [&](int order) { return std::cyl_bessel_j(order, beta); };
    for (int m : {0, 2, 4, 6}) {
        const double amplitude = a * j(m);
        const double sign = (m / 2) % 2 == 0 ? 0.0 : kPi;  // the alternating signs as phases
        for (int side : m == 0 ? std::vector<int>{1} : std::vector<int>{1, -1}) {
            const double frequency = n + side * m * omega;
            const double phase = lambda0 + side * m * phi + sign;
            expected.push_back({1, amplitude, phase, frequency});
            expected.push_back({2, amplitude, phase - kPi / 2, frequency});
        }
    }
    for (int m : {1, 3, 5})
        expected.push_back({3, 2 * a * j(m), m * phi + ((m / 2) % 2 == 0 ? 0.0 : kPi), m * omega});
    expect_terms(terms, expected, threshold);
}

// An eccentric, inclined orbit with secular terms in every variable, in the shape of the
// real series: the conversion must follow the direct evaluation everywhere.
VsopPlanet eccentric_orbit() {
    VsopPlanet p;
    p.name = "test";
    const double n = 2000.0, e = 0.2;
    p.l = {{{1.3, 0, 0}, {2 * e, 3.0, n}, {1.25 * e * e, 2.9, 2 * n}, {1e-3, 0.5, 150.0}},
           {{n, 0, 0}, {1e-3, 1.0, n}},
           {{2e-4, 0, 0}, {5e-5, 2.0, 2 * n}},
           {{1e-6, 1.0, n}}};
    p.b = {{{0.1, 0.7, n + 3.0}, {0.02, 1.5, 2 * n}}, {{1e-4, 2.0, n}}};
    p.r = {{{0.8, 0, 0}, {0.8 * e, 1.4, n}, {0.4 * e * e, 4.0, 2 * n}}, {{1e-4, 0.1, n}}, {{3e-6, 0, 0}}};
    return p;
}

TEST(RectangularSeries, FollowsTheSphericalSeries) {
    const VsopPlanet planet = eccentric_orbit();
    const auto terms = rectangular_series(planet, 1e-13);
    for (double t = -0.3; t <= 0.3; t += 0.0137) {
        const auto expected = vsop_rectangular_position(planet, t);
        const auto got = evaluate_planet_series(terms, 2451545.0 + t * 365250);
        const double error = std::hypot(got[0] - expected[0], got[1] - expected[1], got[2] - expected[2]);
        EXPECT_LT(error, 1e-11) << "T " << t;
    }
}

TEST(RectangularSeries, TermsAreAsTheFileExpectsThem) {
    const auto terms = rectangular_series(eccentric_orbit(), 1e-12);
    ASSERT_FALSE(terms.empty());
    for (size_t i = 0; i < terms.size(); ++i) {
        const PlanetSeriesTerm& t = terms[i];
        // The reader compares the stored amplitude with its threshold and stops at the
        // first one below: amplitudes are what a term contributes, largest first.
        EXPECT_GE(t.amplitude, 1e-12) << i;
        if (i) {
            EXPECT_LE(t.amplitude, terms[i - 1].amplitude) << i;
        }
        EXPECT_GE(t.phase, 0.0) << i;
        EXPECT_LT(t.phase, 2 * kPi) << i;
        EXPECT_GE(t.frequency, 0.0) << i;
        EXPECT_TRUE(t.power >= 0 && t.power <= 5) << i;
        EXPECT_TRUE(t.coordinate >= 1 && t.coordinate <= 3) << i;
        if (t.frequency == 0.0) {
            EXPECT_TRUE(t.phase == 0.0 || t.phase == kPi) << i;
        }
    }
}

TEST(RectangularSeries, RefusesAThresholdOfZero) {
    EXPECT_THROW(rectangular_series(eccentric_orbit(), 0.0), std::invalid_argument);
}

}  // namespace
}  // namespace zelmar::data
