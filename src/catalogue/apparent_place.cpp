#include "catalogue/apparent_place.hpp"

#include <algorithm>
#include <cmath>

#include "time/angle_constants.hpp"

namespace zelmar::catalogue {

using time::kDegreesPerRadian;
using time::kDegreesPerRadian5Figures;
using time::kDegreesPerRadian5FiguresCut;
using time::kPi;

namespace {

constexpr double kGaussK = 0.01720209895;      // radians per day at 1 AU
constexpr double kCosObliquity = 0.917482062146;
constexpr double kSinObliquity = 0.3977771558;
constexpr double kLightDaysPerAu = 0.0057756;
constexpr int kLightTimePasses = 2;
constexpr double kKeplerTolerance = 1e-8;
constexpr int kKeplerMaxIterations = 100;  // e < 1 converges in a handful

// The elements carried from the epoch to tq, the start of the 0.05-day slot of the instant.
struct CarriedOrbit {
    double tq = 0;         // JD
    double mean_anomaly = 0;  // at tq, radians
    double e = 0;
    double n = 0;          // mean motion, radians per day
    double px = 0, py = 0, pz = 0;  // a P
    double qx = 0, qy = 0, qz = 0;  // b Q
};

CarriedOrbit carry_orbit(const EphemerisElements& el, const ElementRates& rates, double jd) {
    // A fraction of the 10-day step counted in whole slots of 0.05 day; without a rate of the
    // mean anomaly the base elements stand for every instant.
    const double s = rates.d_mean_anomaly > 0 ? std::floor(20 * (jd - el.epoch_jd)) / 200 : 0.0;
    CarriedOrbit o;
    o.tq = el.epoch_jd + 10 * s;
    o.mean_anomaly = (el.mean_anomaly_deg + s * rates.d_mean_anomaly) / kDegreesPerRadian;
    o.e = el.eccentricity + s * rates.d_eccentricity;
    const double a = el.semimajor_axis_au + s * rates.d_semimajor_axis;
    // The perihelion distance is carried by the same rule in the record but the orbit below
    // is fixed by a and e alone, so it is not needed here.
    const double w = (el.arg_perihelion_deg + s * rates.d_arg_perihelion) / kDegreesPerRadian;
    const double node = (el.node_deg + s * rates.d_node) / kDegreesPerRadian;
    const double inc = (el.inclination_deg + s * rates.d_inclination) / kDegreesPerRadian;

    o.n = kGaussK * std::pow(a, -1.5);
    const double b = a * std::sqrt(1 - o.e * o.e);
    const double cw = std::cos(w), sw = std::sin(w);
    const double cn = std::cos(node), sn = std::sin(node);
    const double ci = std::cos(inc), si = std::sin(inc);

    o.px = a * (cw * cn - sw * sn * ci);
    const double p = sw * cn * ci + cw * sn;
    o.py = a * (p * kCosObliquity - sw * si * kSinObliquity);
    o.pz = a * (p * kSinObliquity + sw * si * kCosObliquity);

    o.qx = b * (-sw * cn - cw * sn * ci);
    const double k = cw * cn * ci - sw * sn;
    o.qy = b * (k * kCosObliquity - cw * si * kSinObliquity);
    o.qz = b * (k * kSinObliquity + cw * si * kCosObliquity);
    return o;
}

double eccentric_anomaly(double mean_anomaly, double e) {
    double ecc = mean_anomaly;
    for (int i = 0; i < kKeplerMaxIterations; ++i) {
        const double step = (mean_anomaly - ecc + e * std::sin(ecc)) / (1 - e * std::cos(ecc));
        ecc += step;
        if (std::abs(step) <= kKeplerTolerance) break;
    }
    return ecc;
}

// A change of an angle brought into -180..180 by adding or subtracting one turn.
float one_turn_into_half_circle(double change_deg) {
    if (change_deg > 180) change_deg -= 360;
    else if (change_deg < -180) change_deg += 360;
    return static_cast<float>(change_deg);
}

}  // namespace

ElementRates element_rates(const EphemerisElements& earlier, const EphemerisElements& later) {
    ElementRates r;
    r.d_mean_anomaly = later.mean_anomaly_deg - earlier.mean_anomaly_deg;
    if (r.d_mean_anomaly < 0) r.d_mean_anomaly += 360;
    r.d_arg_perihelion = one_turn_into_half_circle(later.arg_perihelion_deg - earlier.arg_perihelion_deg);
    r.d_node = one_turn_into_half_circle(later.node_deg - earlier.node_deg);
    r.d_inclination = static_cast<float>(later.inclination_deg - earlier.inclination_deg);
    r.d_eccentricity = static_cast<float>(later.eccentricity - earlier.eccentricity);
    r.d_semimajor_axis = static_cast<float>(later.semimajor_axis_au - earlier.semimajor_axis_au);
    r.d_perihelion_distance = static_cast<float>(later.perihelion_distance_au - earlier.perihelion_distance_au);
    return r;
}

ObserverOffset observer_offset(const ObservatoryRecord& obs, double jd) {
    const double longitude_deg = obs.east_longitude_centideg / 100.0;
    const double u = obs.neg_rho_cos_phi / 1e7;
    const double w = obs.neg_rho_sin_phi / 1e7;
    // Greenwich sidereal time from the days since 1900 January 0.5 and the fraction of the
    // day since 0 h; the instant is taken as it comes (dynamical time).
    double days = jd - 2415020;
    double f = jd - std::floor(jd) + 0.5;
    if (f >= 1) f -= 1;
    days -= f;
    double theta = 0.985647335 * days + 99.691 + 2.9e-13 * days * days + 360.98 * f;
    theta -= 360 * std::floor(theta / 360);
    const double local = longitude_deg + theta;
    return {u * std::cos(local / kDegreesPerRadian5Figures), u * std::sin(local / kDegreesPerRadian5Figures), w};
}

ApparentPlace apparent_place(const EphemerisElements& el, const ElementRates& rates, double jd,
                             const std::optional<ObservatoryRecord>& observatory, const EarthPlace& earth) {
    const CarriedOrbit o = carry_orbit(el, rates, jd);
    // The Earth stands at jd in both passes and the observer turns with it, so both are
    // the same in each pass.
    const ObserverOffset offset = observatory ? observer_offset(*observatory, jd) : ObserverOffset{};

    double tau = 0;
    double x = 0, y = 0, z = 0, xi = 0, eta = 0, zeta = 0, delta = 0;
    for (int pass = 0; pass < kLightTimePasses; ++pass) {
        double m = o.mean_anomaly + o.n * (jd - tau - o.tq);
        // Many turns at once first: 2 pi at a time never ends on a huge angle (NaN ends at once).
        if (std::fabs(m) > 1e4) m = std::remainder(m, 2 * kPi);
        while (m > kPi) m -= 2 * kPi;
        while (m < -kPi) m += 2 * kPi;
        const double ecc = eccentric_anomaly(m, o.e);
        const double c = std::cos(ecc) - o.e, s = std::sin(ecc);
        x = c * o.px + s * o.qx;
        y = c * o.py + s * o.qy;
        z = c * o.pz + s * o.qz;
        xi = x - earth.x + offset.x;
        eta = y - earth.y + offset.y;
        zeta = z - earth.z + offset.z;
        delta = std::sqrt(xi * xi + eta * eta + zeta * zeta);
        tau = kLightDaysPerAu * delta;
    }

    ApparentPlace place;
    double ra = std::atan(eta / xi) * kDegreesPerRadian / 15;
    if (xi < 0) ra += 12;
    if (ra < 0) ra += 24;
    place.ra_hours = ra;
    place.dec_degrees = std::atan(zeta / std::sqrt(xi * xi + eta * eta)) * kDegreesPerRadian;
    place.distance_au = delta;

    double sun_ra = std::atan(earth.y / earth.x);
    if (earth.x < 0) sun_ra += kPi;
    place.sun_ra_deg = static_cast<float>(sun_ra * kDegreesPerRadian + 180);
    place.sun_dec_deg = static_cast<float>(-std::atan(earth.z / std::sqrt(earth.x * earth.x + earth.y * earth.y)) * kDegreesPerRadian);

    const double r = std::sqrt(x * x + y * y + z * z);
    place.helio_distance_au = r;

    // Elongation from the triangle Sun - Earth - asteroid, then the phase angle at the
    // asteroid from its sine (by the sine rule) and its cosine.
    const double big_r = earth.r;
    const double g = (big_r * big_r + delta * delta - r * r) / (2 * big_r * delta);
    double elongation = std::atan(std::sqrt(std::max(0.0, 1 - g * g)) / g) * kDegreesPerRadian;
    if (g < 0) elongation += 180;
    const double sin_beta = std::sin(elongation / kDegreesPerRadian5FiguresCut) * big_r / r;
    const double cos_beta = (r * r + delta * delta - big_r * big_r) / (2 * r * delta);
    double beta = std::atan(sin_beta / cos_beta);
    if (cos_beta < 0) beta += kPi;
    place.phase_angle = static_cast<float>(beta);

    double mag = el.mag_h + 5 * std::log10(delta) + el.mag_log_r_coeff * std::log10(r);
    if (el.mag_phase_coeff > 0) {
        const double t = std::tan(beta / 2);
        const double phi1 = std::exp(-3.33 * std::pow(t, 0.63));
        const double phi2 = std::exp(-1.87 * std::pow(t, 1.22));
        mag -= 2.5 * std::log10((1 - el.mag_phase_coeff) * phi1 + el.mag_phase_coeff * phi2);
    }
    place.magnitude = static_cast<float>(mag);
    return place;
}

}  // namespace zelmar::catalogue
