#pragma once
// Orbits of the first four asteroids from the Swiss Ephemeris for the ephemeris tests: the
// osculating elements every 10 days, as a position file holds them, formed from the
// reference's heliocentric states, and the reference's Earth at the instants compared.
#include <algorithm>
#include <cstdio>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/apparent_place.hpp"
#include "test_support/swiss_reference.hpp"
#include "time/angle_constants.hpp"

namespace zelmar::catalogue::reference_orbits {

using test_support::SwissReference;

inline constexpr double kDeg = time::kDegreesPerRadian;
inline constexpr double kGaussK = 0.01720209895;

struct Vec {
    double x, y, z;
};
inline Vec cross(Vec a, Vec b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline double dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline double norm(Vec a) { return std::sqrt(dot(a, a)); }

// Osculating heliocentric elements (ecliptic and equinox J2000) of a state in AU and AU/day.
inline EphemerisElements elements_of_state(double jd, Vec r, Vec v) {
    const double mu = kGaussK * kGaussK;
    const Vec h = cross(r, v);
    const double rn = norm(r);
    const double a = 1 / (2 / rn - dot(v, v) / mu);
    const Vec vh = cross(v, h);
    const Vec ev{vh.x / mu - r.x / rn, vh.y / mu - r.y / rn, vh.z / mu - r.z / rn};
    const double e = norm(ev);
    const double inc = std::acos(h.z / norm(h));
    const double node = std::atan2(h.x, -h.y);
    const Vec n{std::cos(node), std::sin(node), 0};
    double w = std::acos(std::clamp(dot(n, ev) / e, -1.0, 1.0));
    if (ev.z < 0) w = 2 * M_PI - w;
    const double cos_e = (1 - rn / a) / e;
    const double sin_e = dot(r, v) / (e * std::sqrt(mu * a));
    const double ecc = std::atan2(sin_e, cos_e);
    double m = ecc - e * std::sin(ecc);
    if (m < 0) m += 2 * M_PI;

    EphemerisElements el;
    el.epoch_jd = jd;
    el.mean_anomaly_deg = m * kDeg;
    el.arg_perihelion_deg = w * kDeg;
    el.node_deg = std::fmod(node * kDeg + 360, 360);
    el.inclination_deg = inc * kDeg;
    el.eccentricity = e;
    el.semimajor_axis_au = a;
    el.perihelion_distance_au = a * (1 - e);
    return el;
}

// The angle between two places, arc seconds.
inline double separation_arcsec(double ra1_h, double dec1_deg, double ra2_h, double dec2_deg) {
    const double a1 = ra1_h * 15 / kDeg, d1 = dec1_deg / kDeg, a2 = ra2_h * 15 / kDeg, d2 = dec2_deg / kDeg;
    const Vec u{std::cos(d1) * std::cos(a1), std::cos(d1) * std::sin(a1), std::sin(d1)};
    const Vec w{std::cos(d2) * std::cos(a2), std::cos(d2) * std::sin(a2), std::sin(d2)};
    const Vec c = cross(u, w);
    return std::atan2(norm(c), dot(u, w)) * kDeg * 3600;
}

// Geodetic longitude, latitude and height of an observer given as rho cos phi', rho sin phi'
// (Earth radii), for the reference's topocentric option (WGS 84).
struct Geodetic {
    double lon_deg, lat_deg, height_m;
};
inline Geodetic geodetic_of(double lon_deg, double rho_cos, double rho_sin) {
    const double a = 6378137.0, f = 1 / 298.257223563, e2 = f * (2 - f);
    const double p = rho_cos * a, z = rho_sin * a;
    double lat = std::atan2(z, p * (1 - e2)), h = 0;
    for (int i = 0; i < 10; ++i) {
        const double n = a / std::sqrt(1 - e2 * std::sin(lat) * std::sin(lat));
        h = p / std::cos(lat) - n;
        lat = std::atan2(z, p * (1 - e2 * n / (n + h)));
    }
    return {lon_deg, lat * kDeg, h};
}

struct Body {
    const char* name;
    char letter;  // the reference's body letter
};
inline constexpr Body kBodies[] = {{"(1) Ceres", 'F'}, {"(2) Pallas", 'G'}, {"(3) Juno", 'H'}, {"(4) Vesta", 'I'}};

inline constexpr double kStartJd = 2460310.5;  // 2024 Jan 1, on the 10-day grid of the position file
inline constexpr int kSteps = 37;              // one year of 10-day steps
inline constexpr double kInstantStep = 0.37;   // days between the instants compared

// The position records: osculating elements at start + 10 k.
inline std::vector<EphemerisElements> position_records(char body) {
    const auto rows = SwissReference::rows(std::string("-p") + body + " -hel -true -j2000 -fJXss -bj" +
                                           std::to_string(kStartJd) + " -s10 -n" + std::to_string(kSteps + 1));
    std::vector<EphemerisElements> records;
    for (size_t k = 0; k < rows.size(); ++k) {
        const auto& v = rows[k];
        if (v.size() < 7) return {};
        records.push_back(elements_of_state(kStartJd + 10.0 * k, {v[1], v[2], v[3]}, {v[4], v[5], v[6]}));
    }
    return records;
}

inline std::vector<EarthPlace> earth_places(int count) {
    const auto rows = SwissReference::rows("-pC -hel -true -j2000 -fJx -bj" + std::to_string(kStartJd) + " -s" +
                                           std::to_string(kInstantStep) + " -n" + std::to_string(count));
    std::vector<EarthPlace> out;
    for (const auto& v : rows) {
        if (v.size() < 4) return {};
        out.push_back({v[1], v[2], v[3], std::sqrt(v[1] * v[1] + v[2] * v[2] + v[3] * v[3])});
    }
    return out;
}

// Code 568, Mauna Kea, as the observatory file holds it: 204.5278 degrees east (stored west
// of Greenwich), rho cos phi' 0.94083 and rho sin phi' +0.33877, each times -426.35 and rounded.
inline ObservatoryRecord mauna_kea() {
    return {static_cast<std::int16_t>(std::lround(204.5278 * 100 - 36000)),
            static_cast<std::int16_t>(std::lround(0.94083 * -426.35)),
            static_cast<std::int16_t>(std::lround(0.33877 * -426.35))};
}

// The reference's topocentric option for the site an observatory record holds.
inline std::string topo_option(const ObservatoryRecord& obs) {
    const Geodetic site = geodetic_of(obs.east_longitude_centideg / 100.0, obs.neg_rho_cos_phi / -426.35,
                                      obs.neg_rho_sin_phi / -426.35);
    char topo[96];
    std::snprintf(topo, sizeof topo, " -topo%.6f,%.6f,%.1f", site.lon_deg, site.lat_deg, site.height_m);
    return topo;
}

inline int instant_count() { return static_cast<int>(kSteps * 10 / kInstantStep); }

// The reference's astrometric places (JD, RA degrees, Dec degrees, distance) at the
// instants, from the Earth's centre or from a site given as geodetic options "-topo...".
inline std::vector<std::vector<double>> reference_places(char body, const std::string& topo = {}) {
    return SwissReference::rows(std::string("-p") + body + " -j2000 -noaberr -nodefl -fJadR -bj" +
                                std::to_string(kStartJd) + " -s" + std::to_string(kInstantStep) + " -n" +
                                std::to_string(instant_count()) + topo);
}

}  // namespace zelmar::catalogue::reference_orbits
