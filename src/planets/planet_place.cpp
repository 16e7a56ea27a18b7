/*
 * Turns the series' positions of the Earth and a planet into the planet's place in the sky, then
 * into its phase, tilt and brightness. The place comes first: it fills a LastPlace, which the
 * physical data take as their only geometric input, without evaluating the series again. The
 * magnitude law is applied last, on the phase angle and latitude just derived. The constant table
 * of planets is the only data the functions share.
 */
#include "planets/planet_place.hpp"

#include <array>
#include <cmath>

#include "ephemeris/planet_series.hpp"
#include "time/angle_constants.hpp"

namespace zelmar::planets {

using time::kDegreesPerRadian;
using time::kDegreesPerRadian5FiguresCut;
using time::kPi;

namespace {

// Days light takes to cross one AU: a planet 5 AU away is seen where it was 0.0289 day, about 42
// minutes, earlier.
constexpr double kLightDaysPerAu = 0.0057755;
// Coarse is enough here: an error of 0.001 AU in the distance shifts the light time by only half a
// second.
constexpr float kLightTimeThreshold = 0.0001f;

// Indexed by planet number, so the blank rows 0 and 3 must stay; row 0 also answers for numbers
// out of range.
const std::array<PlanetData, 10> kPlanets = {{
    {"       ", 0, false, 0, 0},
    {"Mercury", 0.3824f, true, 281.02, 63.96},
    {"Venus  ", 0.948866f, true, 272.78, 67.21},
    {"       ", 0, false, 0, 0},
    {"Mars   ", 0.5326f, true, 317.681, 52.886},
    {"Jupiter", 11.1942f, true, 268.05, 64.49},
    {"Saturn ", 9.40713f, true, 40.66, 83.52},
    {"Uranus ", 3.9823f, true, 257.43, -15.1},
    {"Neptune", 3.8099f, true, 295.33, 40.65},
    {"Pluto  ", 0.3f, false, 0, 0},
}};

// The angle of a point whose tangent is y / x, in the quadrant of (x, y), [0, 2 pi).
double full_angle(double y, double x) {
    // The arctangent lies within a quarter turn of 0, so the half turn for x < 0 must come before
    // the sign test: (y, x) = (1, -1) goes from -45 to 135 degrees, (-1, 1) from -45 to 315.
    double a = std::atan(y / x);
    if (x < 0) a += kPi;
    if (a < 0) a += 2 * kPi;
    return a;
}

}  // namespace

const PlanetData& planet_data(int planet) {
    return planet >= 1 && planet <= 9 ? kPlanets[static_cast<size_t>(planet)] : kPlanets[0];
}

PlanetPlace planet_apparent_position(ephemeris::TreeEphemeris& files, int planet, double jd, float threshold) {
    using ephemeris::Vec3;
    using ephemeris::operator-;
    const Vec3 coarse = ephemeris::compute_planet_position(files, jd, planet, kLightTimeThreshold).equatorial_au;
    const Vec3 earth = ephemeris::compute_planet_position(files, jd, 3, threshold).equatorial_au;
    // One pass without iteration; only the planet is moved back in time, the Earth stays at jd.
    const double light_jd = jd - kLightDaysPerAu * ephemeris::norm(coarse - earth);
    const Vec3 body = ephemeris::compute_planet_position(files, light_jd, planet, threshold).equatorial_au;
    const Vec3 g = body - earth;

    PlanetPlace place;
    place.distance_au = ephemeris::norm(g);
    place.ra_rad = full_angle(g[1], g[0]);
    place.dec_rad = std::atan(g[2] / std::sqrt(g[0] * g[0] + g[1] * g[1]));
    LastPlace& last = place.last;
    // The Sun seen from the Earth lies opposite to the Earth's heliocentric vector.
    last.sun_ra = static_cast<float>(full_angle(-earth[1], -earth[0]));
    last.sun_dec = static_cast<float>(std::atan(-earth[2] / std::sqrt(earth[0] * earth[0] + earth[1] * earth[1])));
    last.earth_sun_au = ephemeris::norm(earth);
    last.planet_sun_au = ephemeris::norm(body);
    last.distance_au = place.distance_au;
    last.ra = static_cast<float>(place.ra_rad);
    last.dec = static_cast<float>(place.dec_rad);
    return place;
}

double planet_magnitude(int planet, double r_au, double delta_au, double phase_deg, double b_deg) {
    // Five times the decimal logarithm of r times delta, as 2.171 is about 5 / ln 10.
    const double l = 2.171 * std::log(r_au * delta_au);
    const double i = phase_deg;
    const double x = i / 100;
    switch (planet) {
        case 1: return l - 0.42 + 3.80 * x - 2.73 * x * x + 2.00 * x * x * x;
        case 2: return l - 4.40 + 0.09 * x + 2.39 * x * x - 0.65 * x * x * x;
        case 4: return l - 1.52 + 0.016 * i;
        case 5: return l - 9.40 + 0.005 * i;
        case 6: {
            const double sin_b = std::sin(b_deg / kDegreesPerRadian5FiguresCut);
            // The absolute value makes both ring faces count alike; at b = 30 the two terms give
            // -1.30 + 0.31, about a magnitude brighter.
            return l - 8.88 + 0.044 * i - 2.60 * std::fabs(sin_b) + 1.25 * sin_b * sin_b;
        }
        case 7: return l - 7.19 + 0.0028 * i;
        case 8: return l - 6.87;
        case 9: return l - 1.01 + 0.041 * i;
        default: return l;
    }
}

PhysicalData planet_physical_data(int planet, const LastPlace& last) {
    const double ra = last.ra, dec = last.dec;
    const double sun_ra = last.sun_ra, sun_dec = last.sun_dec;
    PhysicalData d;

    // The Sun's direction seen from the planet's place: its position angle is the bright limb.
    const double n = std::cos(sun_dec) * std::sin(sun_ra - ra);
    const double m = std::sin(sun_dec) * std::cos(dec) - std::cos(sun_dec) * std::sin(dec) * std::cos(sun_ra - ra);
    const double k = std::sin(sun_dec) * std::sin(dec) + std::cos(sun_dec) * std::cos(dec) * std::cos(sun_ra - ra);
    d.sun_position_angle = std::atan(n / m) * kDegreesPerRadian;
    if (m < 0) d.sun_position_angle += 180;
    if (d.sun_position_angle < 0) d.sun_position_angle += 360;

    // k is the cosine of the elongation and the root its sine; beyond 90 degrees k is negative,
    // and -60 becomes 120.
    double elongation = std::atan(std::sqrt(n * n + m * m) / k) * kDegreesPerRadian;
    if (elongation < 0) elongation += 180;
    const double e = elongation / kDegreesPerRadian;
    // Solves the triangle Sun, Earth, planet for the angle at the planet. The divisor turns
    // negative when that angle exceeds 90 degrees: a distance ratio of 0.3 at elongation 30 gives
    // -41.5, corrected to 138.5.
    d.phase_angle = std::atan(std::sin(e) / (last.distance_au / last.earth_sun_au - std::cos(e))) * kDegreesPerRadian;
    if (d.phase_angle < 0) d.phase_angle += 180;

    const PlanetData& data = planet_data(planet);
    if (data.has_pole) {
        const double pole_ra = data.pole_ra_deg / kDegreesPerRadian, pole_dec = data.pole_dec_deg / kDegreesPerRadian;
        const double n0 = std::cos(pole_dec) * std::sin(pole_ra - ra);
        const double m0 = std::sin(pole_dec) * std::cos(dec) - std::cos(pole_dec) * std::sin(dec) * std::cos(pole_ra - ra);
        // Signed towards the Earth, so the latitude is positive when the north pole leans our way.
        const double z0 = -std::sin(pole_dec) * std::sin(dec) - std::cos(pole_dec) * std::cos(dec) * std::cos(pole_ra - ra);
        d.pole_position_angle = std::atan(n0 / m0) * kDegreesPerRadian;
        if (m0 < 0) d.pole_position_angle += 180;
        d.earth_latitude_b = std::atan(z0 / std::sqrt(n0 * n0 + m0 * m0)) * kDegreesPerRadian;
    }
    d.magnitude = planet_magnitude(planet, last.planet_sun_au, last.distance_au, d.phase_angle, d.earth_latitude_b);
    return d;
}

}  // namespace zelmar::planets
