/*
 * Evaluates short trigonometric series for the ecliptic places of the Moon and the Sun, turns them
 * to the equator, and derives the Moon's distance from a star and its lit share.
 * moon_separation_and_phase takes all four coordinates from one call of sun_and_moon_places, and
 * nothing is kept between calls. Right ascensions run from -pi/2 to 3 pi/2 rather than from 0,
 * which the sines and cosines that use them here allow.
 */
#include "ephemeris/moon.hpp"

#include <cmath>

#include "ephemeris/angles.hpp"
#include "time/angle_constants.hpp"

namespace zelmar::ephemeris {

using time::kDegreesPerRadian;
using time::kDegreesPerRadian9Figures;
using time::kPiF;

namespace {

// arctan(a / b), plus pi when b < 0: a right ascension from its two components.
float right_ascension(float a, float b) {
    // atan covers only -pi/2 to pi/2, so the sign of b picks the half circle: a = 1, b = -1 gives
    // -pi/4, and adding pi makes 3 pi/4.
    float alpha = std::atan(a / b);
    if (b < 0) alpha += kPiF;
    return alpha;
}

}  // namespace

SunMoonPlaces sun_and_moon_places(double jd) {
    // Everything after the day count is single precision.
    const double d = jd - 2415020.0;
    const float t = static_cast<float>(d / 36525);
    // The products stay in double until reduced: at d = 45000 this one is near 587925 degrees,
    // where neighbouring floats lie 0.0625 degrees apart.
    const float m_moon = static_cast<float>(reduce_degrees(296.104608 + 13.0649924 * d));
    const float m_sun = static_cast<float>(reduce_degrees(358.475845 + 0.985600267 * d));
    const float f = static_cast<float>(reduce_degrees(11.250889 + 13.2293504 * d));
    const float el = static_cast<float>(reduce_degrees(350.73749 + 12.1907492 * d));
    const float l_moon = static_cast<float>(reduce_degrees(270.43416 + 13.1763965 * d));
    const float eps = static_cast<float>(reduce_degrees(23.452294 - 0.0130125 * double{t}));

    const float dl = 6.289f * std::sin(m_moon) - 1.274f * std::sin(m_moon - 2 * el) + 0.658f * std::sin(2 * el) -
                     0.186f * std::sin(m_sun) + 0.214f * std::sin(2 * m_moon) - 0.114f * std::sin(2 * f);
    const float lambda = static_cast<float>(l_moon + dl / kDegreesPerRadian9Figures);
    const float beta_deg = 0.033f * std::sin(f - 2 * el) + 5.128f * std::sin(f) - 0.173f * std::sin(f - 2 * el) +
                           0.281f * std::sin(m_moon + f) - 0.046f * std::sin(f - 2 * el + m_moon) +
                           0.055f * std::sin(f - m_moon + 2 * el) - 0.278f * std::sin(f - m_moon);
    const float beta = static_cast<float>(beta_deg / kDegreesPerRadian9Figures);

    const float ce = std::cos(eps), se = std::sin(eps);
    // a, b and w are the y, x and z of the Moon's unit vector on equatorial axes. The Sun reuses a
    // and b, so the Moon's angles must be taken first.
    float a = std::cos(beta) * std::sin(lambda) * ce - std::sin(beta) * se;
    float b = std::cos(beta) * std::cos(lambda);
    const float ra_moon = right_ascension(a, b);
    float w = std::cos(beta) * std::sin(lambda) * se + std::sin(beta) * ce;
    const float dec_moon = std::atan(w / std::sqrt(a * a + b * b));

    const float lambda_sun =
        static_cast<float>(reduce_degrees(279.696678 + 0.985647335 * d + 1.919 * std::sin(m_sun) + 0.02 * std::sin(2 * m_sun)));
    // The Sun's ecliptic latitude is taken as zero, so the beta terms drop out.
    a = std::sin(lambda_sun) * ce;
    b = std::cos(lambda_sun);
    const float ra_sun = right_ascension(a, b);
    const float dec_sun = std::atan(std::sin(lambda_sun) * se / std::sqrt(a * a + b * b));
    return {ra_moon, dec_moon, ra_sun, dec_sun};
}

MoonSeparation moon_separation_and_phase(double jd, float star_ra, float star_dec) {
    const SunMoonPlaces places = sun_and_moon_places(jd);
    const float ra_moon = places.moon_ra, dec_moon = places.moon_dec;
    const float ra_sun = places.sun_ra, dec_sun = places.sun_dec;
    // The products make up the cosine of the Moon-Sun separation: 1 gives 0 percent, 0 gives 50
    // and -1 gives 100.
    const float lit = 50 * (1 - std::sin(dec_sun) * std::sin(dec_moon) -
                            std::cos(dec_sun) * std::cos(dec_moon) * std::cos(ra_moon - ra_sun));

    const float h = ra_moon - star_ra;
    const float a = std::cos(star_dec) * std::sin(h);
    const float b = std::sin(star_dec) * std::cos(dec_moon) - std::cos(star_dec) * std::sin(dec_moon) * std::cos(h);
    const float w = std::sin(star_dec) * std::sin(dec_moon) + std::cos(star_dec) * std::cos(dec_moon) * std::cos(h);
    // The root is the sine of the separation and w its cosine. For 120 degrees w is -0.5, atan
    // gives -60, and the added 180 restores 120.
    float distance = static_cast<float>(std::atan(std::sqrt(a * a + b * b) / w) * kDegreesPerRadian);
    if (w < 0) distance += 180;
    return {distance, lit};
}

}  // namespace zelmar::ephemeris
