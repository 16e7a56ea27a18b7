// The apparent place against the Swiss Ephemeris (DE431) for the first four asteroids. The
// elements are osculating elements every 10 days, as a position file holds them; here they
// are formed from the reference's own heliocentric states, and the Earth is the reference's,
// so what is measured is this module alone: the carry of the elements, the light time and
// the frames. (The search's own chain, integrator and planetary theory, is measured where
// those run on a real data tree.)
#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <iostream>

#include "catalogue/apparent_place.hpp"
#include "test_support/swiss_reference.hpp"

namespace zelmar::catalogue {
namespace {

using test_support::SwissReference;

constexpr double kDeg = 57.29577951308238;
constexpr double kGaussK = 0.01720209895;

struct Vec {
    double x, y, z;
};
Vec cross(Vec a, Vec b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double norm(Vec a) { return std::sqrt(dot(a, a)); }

// Osculating heliocentric elements (ecliptic and equinox J2000) of a state in AU and AU/day.
EphemerisElements elements_of_state(double jd, Vec r, Vec v) {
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
double separation_arcsec(double ra1_h, double dec1_deg, double ra2_h, double dec2_deg) {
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
Geodetic geodetic_of(double lon_deg, double rho_cos, double rho_sin) {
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
constexpr Body kBodies[] = {{"(1) Ceres", 'F'}, {"(2) Pallas", 'G'}, {"(3) Juno", 'H'}, {"(4) Vesta", 'I'}};

constexpr double kStartJd = 2460310.5;  // 2024 Jan 1, on the 10-day grid of the position file
constexpr int kSteps = 37;              // one year of 10-day steps
constexpr double kInstantStep = 0.37;   // days between the instants compared

// The position records: osculating elements at start + 10 k.
std::vector<EphemerisElements> position_records(char body) {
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

std::vector<EarthPlace> earth_places(int count) {
    const auto rows = SwissReference::rows("-pC -hel -true -j2000 -fJx -bj" + std::to_string(kStartJd) + " -s" +
                                           std::to_string(kInstantStep) + " -n" + std::to_string(count));
    std::vector<EarthPlace> out;
    for (const auto& v : rows) {
        if (v.size() < 4) return {};
        out.push_back({v[1], v[2], v[3], std::sqrt(v[1] * v[1] + v[2] * v[2] + v[3] * v[3])});
    }
    return out;
}

struct Worst {
    double arcsec = 0;
    double jd = 0;
    double distance_error_au = 0;
};

// The places at every instant of the year from the records (base k, rates k -> k + 1).
Worst compare(const std::vector<EphemerisElements>& records, const std::vector<EarthPlace>& earth,
              const std::vector<std::vector<double>>& reference, const std::optional<ObservatoryRecord>& observatory) {
    Worst worst;
    for (size_t i = 0; i < reference.size() && i < earth.size(); ++i) {
        const double jd = kStartJd + kInstantStep * static_cast<double>(i);
        const size_t k = static_cast<size_t>(std::floor((jd - kStartJd) / 10));
        if (k + 1 >= records.size()) break;
        const ElementRates rates = element_rates(records[k], records[k + 1]);
        const ApparentPlace p = apparent_place(records[k], rates, jd, observatory, earth[i]);
        const auto& ref = reference[i];  // JD, RA degrees, Dec degrees, distance
        const double sep = separation_arcsec(p.ra_hours, p.dec_degrees, ref[1] / 15, ref[2]);
        if (sep > worst.arcsec) worst = {sep, jd, p.distance_au - ref[3]};
    }
    return worst;
}

int instant_count() { return static_cast<int>(kSteps * 10 / kInstantStep); }

TEST(ApparentPlaceReference, GeocentricFirstFourAsteroidsWithinHalfAnArcSecond) {
    if (const std::string why = SwissReference::missing(); !why.empty()) GTEST_SKIP() << why;
    const auto earth = earth_places(instant_count());
    ASSERT_GT(earth.size(), 900u);
    for (const Body& body : kBodies) {
        const auto records = position_records(body.letter);
        ASSERT_EQ(records.size(), static_cast<size_t>(kSteps + 1)) << body.name;
        const auto reference = SwissReference::rows(std::string("-p") + body.letter + " -j2000 -noaberr -nodefl -fJadR -bj" +
                                                    std::to_string(kStartJd) + " -s" + std::to_string(kInstantStep) +
                                                    " -n" + std::to_string(instant_count()));
        ASSERT_EQ(reference.size(), earth.size()) << body.name;
        const Worst worst = compare(records, earth, reference, std::nullopt);
        std::cout << std::fixed << std::setprecision(3) << "  " << body.name << ": worst " << worst.arcsec << " arcsec at JD " << worst.jd
                  << " (distance off by " << std::scientific << worst.distance_error_au << " AU)\n";
        RecordProperty(std::string(body.name) + " worst arcsec", std::to_string(worst.arcsec));
        EXPECT_LT(worst.arcsec, 0.5) << body.name;
        EXPECT_LT(std::abs(worst.distance_error_au), 1e-6) << body.name;
    }
}

TEST(ApparentPlaceReference, TopocentricFromMaunaKea) {
    if (const std::string why = SwissReference::missing(); !why.empty()) GTEST_SKIP() << why;
    // Code 568 as the observatory file holds it: 204.5278 degrees east, rho cos phi' 0.94083,
    // rho sin phi' +0.33877, each times -426.35 and rounded.
    const ObservatoryRecord mauna_kea{static_cast<std::int16_t>(std::lround(204.5278 * 100 - 36000)),
                                      static_cast<std::int16_t>(std::lround(0.94083 * -426.35)),
                                      static_cast<std::int16_t>(std::lround(0.33877 * -426.35))};
    const Geodetic site = geodetic_of(mauna_kea.east_longitude_centideg / 100.0, mauna_kea.neg_rho_cos_phi / -426.35,
                                      mauna_kea.neg_rho_sin_phi / -426.35);
    const auto earth = earth_places(instant_count());
    const auto records = position_records('I');  // Vesta: 1.2 AU at its nearest this year, the parallax is large
    ASSERT_EQ(records.size(), static_cast<size_t>(kSteps + 1));
    char topo[96];
    std::snprintf(topo, sizeof topo, " -topo%.6f,%.6f,%.1f", site.lon_deg, site.lat_deg, site.height_m);
    const auto reference = SwissReference::rows(std::string("-pI -j2000 -noaberr -nodefl -fJadR -bj") +
                                                std::to_string(kStartJd) + " -s" + std::to_string(kInstantStep) +
                                                " -n" + std::to_string(instant_count()) + topo);
    ASSERT_EQ(reference.size(), earth.size());
    const Worst topocentric = compare(records, earth, reference, mauna_kea);
    // The same instants seen from the Earth's centre differ by the parallax, up to 7 arc
    // seconds: the topocentric correction must take nearly all of it away.
    const Worst geocentric_vs_topocentric = compare(records, earth, reference, std::nullopt);
    std::cout << std::fixed << std::setprecision(3) << "  (4) Vesta from 568: worst " << topocentric.arcsec << " arcsec at JD " << topocentric.jd
              << " (geocentric place differs by up to " << geocentric_vs_topocentric.arcsec << ")\n";
    EXPECT_GT(geocentric_vs_topocentric.arcsec, 3.0);
    EXPECT_LT(topocentric.arcsec, 0.5);
}

}  // namespace
}  // namespace zelmar::catalogue
