/*
 * Converts an orbit state to orbital elements and elements to a two-body orbit, and turns a state
 * into a place on the sky. States are equatorial but the element angles are ecliptic, so the two
 * conversions turn by the same obliquity in opposite senses. perihelion_date needs the mean
 * anomaly and mean motion that osculating_elements fills in. The conversions hold for ellipses,
 * with e below 1.
 */
#include "ephemeris/osculating_elements.hpp"

#include <cmath>

#include "ephemeris/angles.hpp"
#include "time/angle_constants.hpp"

namespace zelmar::ephemeris {

using time::kDegreesPerRadian;
using time::kPi;

namespace {
}  // namespace

OsculatingElements osculating_elements(const OrbitState& state) {
    const Vec3& y = state.position;
    const Vec3& v = state.velocity;
    const double r = norm(y);
    const double v2 = dot(v, v);
    // The energy equation with the Sun's gravitational parameter as 1: r = 1 and v2 = 1 give a =
    // 1. v2 must stay below 2 / r for a to be positive.
    const double a = 1 / (2 / r - v2);
    const double sqrt_a = std::sqrt(a);
    OsculatingElements el{};
    el.semimajor_axis_au = a;
    el.mean_motion_deg_per_day = std::pow(a, -1.5) * 0.985607668601426;
    const double yv = dot(y, v);
    const double e_sin = yv / sqrt_a;
    const double e_cos = r * v2 - 1;
    const double e = std::sqrt(e_sin * e_sin + e_cos * e_cos);
    // The eccentric anomaly E, from e sin E and e cos E; Kepler's equation then gives the mean
    // anomaly as E - e sin E.
    const double ea = angle_of(e_sin, e_cos);
    el.eccentricity = e;
    el.mean_anomaly_rad = ea - e_sin;
    Vec3 p, q;
    for (int c = 0; c < 3; ++c) {
        // p is the unit vector towards perihelion, q the one 90 degrees ahead of it in the orbit
        // plane, both on equatorial axes.
        p[c] = y[c] * std::cos(ea) / r - v[c] * sqrt_a * std::sin(ea);
        q[c] = (y[c] * std::sin(ea) / r + v[c] * sqrt_a * (std::cos(ea) - e)) / std::sqrt(1 - e * e);
    }
    const double h = std::sqrt(r * r * v2 - yv * yv);
    const Vec3 w = (1 / h) * cross(y, v);
    // The ecliptic y of the orbit normal with its sign changed, which is sin i times the cosine of
    // the node.
    const double w_prime = -w[1] * kCosObliquity - w[2] * kSinObliquity;
    el.node_rad = angle_of(w[0], w_prime);
    el.inclination_rad =
        angle_of(std::sqrt(w[0] * w[0] + w_prime * w_prime), w[2] * kCosObliquity - w[1] * kSinObliquity);
    const double ci = std::cos(el.inclination_rad);
    const double sigma = ci > 0 ? 1 : (ci < 0 ? -1 : 0);
    // For a direct orbit this is omega + node, for a retrograde one omega - node. Matching the
    // sign to cos i keeps both arguments from vanishing together when the inclination is near 0 or
    // 180 degrees.
    const double lambda = angle_of(sigma * p[1] * kCosObliquity + sigma * p[2] * kSinObliquity - q[0],
                                   sigma * q[1] * kCosObliquity + sigma * q[2] * kSinObliquity + p[0]);
    double omega = lambda - sigma * el.node_rad;
    if (omega < 0) omega += 2 * kPi;
    el.arg_perihelion_rad = omega;
    return el;
}

TwoBodyOrbit two_body_orbit(double epoch_jd, double a, double e, double m0, double w, double node, double inc) {
    TwoBodyOrbit o;
    o.epoch_jd = epoch_jd;
    o.mean_anomaly_rad = m0;
    o.mean_motion_rad_per_day = std::pow(a, -1.5) * 0.01720209895;
    o.eccentricity = e;
    o.sqrt_a = std::sqrt(a);
    const double b = a * std::sqrt(1 - e * e);
    const double cw = std::cos(w), sw = std::sin(w), cn = std::cos(node), sn = std::sin(node);
    const double ci = std::cos(inc), si = std::sin(inc);
    const double u = sw * cn * ci + cw * sn;
    // a_p and b_q are the perihelion direction and its perpendicular, scaled by the semi-axes a
    // and b: the position at eccentric anomaly E is a_p (cos E - e) + b_q sin E.
    o.a_p = {a * (cw * cn - sw * sn * ci), a * (u * kCosObliquity - sw * si * kSinObliquity),
             a * (u * kSinObliquity + sw * si * kCosObliquity)};
    const double wq = cw * cn * ci - sw * sn;
    o.b_q = {b * (-sw * cn - cw * sn * ci), b * (wq * kCosObliquity - cw * si * kSinObliquity),
             b * (wq * kSinObliquity + cw * si * kCosObliquity)};
    return o;
}

double perihelion_date(double jd, const OsculatingElements& el) {
    // At 0.25 degrees per day, a mean anomaly of 350 degrees counts as -10 and gives jd + 40; one
    // of 10 degrees gives jd - 40.
    const double m = el.mean_anomaly_rad > kPi ? el.mean_anomaly_rad - 2 * kPi : el.mean_anomaly_rad;
    return jd - kDegreesPerRadian * m / el.mean_motion_deg_per_day;
}

GeocentricPlace geocentric_place(const OrbitState& asteroid, const Vec3& earth, const Vec3& earth_before,
                                 const Vec3& earth_after) {
    Vec3 rho = asteroid.position - earth;
    const double distance = norm(rho);
    float earth_motion[3];
    for (int c = 0; c < 3; ++c) earth_motion[c] = static_cast<float>((earth_before[c] - earth_after[c]) / 20);
    const float tau = static_cast<float>(distance * 0.00009935244740213367);
    for (int c = 0; c < 3; ++c) rho[c] = rho[c] - (earth_motion[c] + asteroid.velocity[c]) * tau;
    // atan loses the quadrant, which the two additions restore: x = y = -1 gives 3 h and then 15
    // h, while x = 1, y = -1 gives -3 h and then 21 h.
    double ra = std::atan(rho[1] / rho[0]) * kDegreesPerRadian / 15;
    if (rho[0] < 0) ra += 12;
    if (ra < 0) ra += 24;
    const double dec = std::atan(rho[2] / std::sqrt(rho[0] * rho[0] + rho[1] * rho[1])) * kDegreesPerRadian;
    return {ra, dec, distance};
}

}  // namespace zelmar::ephemeris
