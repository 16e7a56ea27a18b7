// The geocentric places of Eris and Makemake in 2027 from the program's integration (its own
// planetary theory and integrator, on the real tree's elements) against an independent
// computation from the same elements: a fourth-order Runge-Kutta integration written here,
// with the Sun and the four giant planets from the Swiss Ephemeris (DE431) and the inner
// planets' mass added to the Sun's, and the Earth from the same ephemeris.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iomanip>
#include <iostream>

#include "elements/asteroid_record.hpp"
#include "ephemeris/asteroid_position_file.hpp"
#include "ephemeris/integration_driver.hpp"
#include "ephemeris/tree_ephemeris.hpp"
#include "test_support/real_tree.hpp"
#include "test_support/scripted_platform.hpp"
#include "test_support/swiss_reference.hpp"
#include "time/angle_constants.hpp"

namespace zelmar::ephemeris {
namespace {

namespace fs = std::filesystem;
using V = std::array<double, 3>;
using test_support::SwissReference;

constexpr double kPi = time::kPi;
constexpr double kRad = kPi / 180;
constexpr double kK = 0.01720209895;           // Gaussian constant: AU, days, solar masses
constexpr double kLightAuPerDay = 173.1446327;
constexpr double kObliquityJ2000 = 23.4392911 * kRad;
// Inverse masses (IAU 2009 / DE431) of the perturbers; the inner planets and the Moon
// together, 5.98e-6 of the Sun, act on a body 40-100 AU away as mass added to the Sun.
constexpr double kInverseMass[4] = {1047.348644, 3497.901768, 22902.98, 19412.26};
constexpr double kInnerMass = 1 / 6023682.0 + 1 / 408523.72 + 1 / 328900.56 + 1 / 3098703.6;

V operator+(V a, V b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
V operator-(V a, V b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
V operator*(double s, V a) { return {s * a[0], s * a[1], s * a[2]}; }
double length(V a) { return std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]); }

// Julian Day of a Gregorian date at 0 h (Meeus, chapter 7).
double jd_of(int y, int m, double d) {
    if (m <= 2) {
        y -= 1;
        m += 12;
    }
    const int a = y / 100, b = 2 - a + a / 4;
    return std::floor(365.25 * (y + 4716)) + std::floor(30.6001 * (m + 1)) + d + b - 1524.5;
}

// Heliocentric ecliptic J2000 position and velocity (AU, AU a day) from osculating elements.
void kepler(double a, double e, double i, double node, double peri, double m, V& r, V& v) {
    double big_e = m;
    for (int k = 0; k < 50; ++k) big_e -= (big_e - e * std::sin(big_e) - m) / (1 - e * std::cos(big_e));
    const double n = kK / std::pow(a, 1.5);
    const double x = a * (std::cos(big_e) - e), y = a * std::sqrt(1 - e * e) * std::sin(big_e);
    const double edot = n / (1 - e * std::cos(big_e));
    const double vx = -a * std::sin(big_e) * edot, vy = a * std::sqrt(1 - e * e) * std::cos(big_e) * edot;
    const double co = std::cos(node), so = std::sin(node), cw = std::cos(peri), sw = std::sin(peri);
    const double ci = std::cos(i), si = std::sin(i);
    const V p{co * cw - so * sw * ci, so * cw + co * sw * ci, sw * si};
    const V q{-co * sw - so * cw * ci, -so * sw + co * cw * ci, cw * si};
    r = x * p + y * q;
    v = vx * p + vy * q;
}

// Positions on a 1-day grid from swetest, heliocentric ecliptic J2000, geometric.
struct Perturbers {
    double first_jd = 0;
    std::vector<std::array<V, 4>> giants;  // Jupiter, Saturn, Uranus, Neptune, one entry a day
    std::vector<V> earth;
    const std::array<V, 4>& at(double jd) const { return giants.at(static_cast<size_t>(std::lround(jd - first_jd))); }
};

Perturbers read_perturbers(double first_jd, int days) {
    Perturbers p;
    p.first_jd = first_jd;
    char date[64];
    std::snprintf(date, sizeof date, "-bj%.1f", first_jd);  // a Julian Day in dynamical time
    const auto giants = SwissReference::rows(std::string(date) + " -p5678 -hel -true -j2000 -nonut -fX -n" +
                                             std::to_string(days) + " -s1");
    for (size_t k = 0; k + 3 < giants.size(); k += 4)
        p.giants.push_back({V{giants[k][0], giants[k][1], giants[k][2]}, V{giants[k + 1][0], giants[k + 1][1], giants[k + 1][2]},
                            V{giants[k + 2][0], giants[k + 2][1], giants[k + 2][2]},
                            V{giants[k + 3][0], giants[k + 3][1], giants[k + 3][2]}});
    const auto sun = SwissReference::rows(std::string(date) + " -p0 -true -j2000 -nonut -fX -n" + std::to_string(days) + " -s1");
    for (const auto& s : sun) p.earth.push_back(V{-s[0], -s[1], -s[2]});  // the Sun seen from the Earth, turned
    return p;
}

V acceleration(V r, const std::array<V, 4>& giants) {
    const double mu = kK * kK;
    const double d = length(r);
    V acc = (-mu * (1 + kInnerMass) / (d * d * d)) * r;
    for (int k = 0; k < 4; ++k) {
        const V rp = giants[static_cast<size_t>(k)];
        const V to = rp - r;
        const double dt = length(to), dp = length(rp);
        acc = acc + (mu / kInverseMass[k]) * ((1 / (dt * dt * dt)) * to - (1 / (dp * dp * dp)) * rp);
    }
    return acc;
}

struct Place {
    double ra_hours, dec_degrees, distance_au;
};

// Steps of 2 days, so that every stage of a step falls on the perturbers' daily grid.
Place independent_place(const elements::AsteroidRecord& rec, const Perturbers& p, double target_jd) {
    using elements::field_value;
    const double epoch = jd_of(static_cast<int>(field_value(rec.epoch_year)), static_cast<int>(field_value(rec.epoch_month)),
                               field_value(rec.epoch_day));
    V r, v;
    kepler(field_value(rec.semimajor_axis), field_value(rec.eccentricity), field_value(rec.inclination) * kRad,
           field_value(rec.node) * kRad, field_value(rec.arg_perihelion) * kRad, field_value(rec.mean_anomaly) * kRad, r, v);
    const double h = 2;
    for (double t = epoch; t < target_jd - 1e-9; t += h) {
        const V k1v = acceleration(r, p.at(t)), k1r = v;
        const V k2v = acceleration(r + (h / 2) * k1r, p.at(t + h / 2)), k2r = v + (h / 2) * k1v;
        const V k3v = acceleration(r + (h / 2) * k2r, p.at(t + h / 2)), k3r = v + (h / 2) * k2v;
        const V k4v = acceleration(r + h * k3r, p.at(t + h)), k4r = v + h * k3v;
        r = r + (h / 6) * (k1r + 2 * k2r + 2 * k3r + k4r);
        v = v + (h / 6) * (k1v + 2 * k2v + 2 * k3v + k4v);
    }
    // Astrometric place: the body where it was when the light left it.
    const V earth = p.earth.at(static_cast<size_t>(std::lround(target_jd - p.first_jd)));
    V geo = r - earth;
    for (int pass = 0; pass < 3; ++pass) geo = (r - (length(geo) / kLightAuPerDay) * v) - earth;
    const V eq{geo[0], geo[1] * std::cos(kObliquityJ2000) - geo[2] * std::sin(kObliquityJ2000),
               geo[1] * std::sin(kObliquityJ2000) + geo[2] * std::cos(kObliquityJ2000)};
    double ra = std::atan2(eq[1], eq[0]) / kRad / 15;
    if (ra < 0) ra += 24;
    return {ra, std::asin(eq[2] / length(eq)) / kRad, length(eq)};
}

double separation_arcsec(const Place& a, const Place& b) {
    const double dra = (a.ra_hours - b.ra_hours) * 15 * kRad * std::cos(a.dec_degrees * kRad);
    const double ddec = (a.dec_degrees - b.dec_degrees) * kRad;
    return std::hypot(dra, ddec) / kRad * 3600;
}

TEST(DwarfPlanetPlaces, ErisAndMakemakeIn2027AgreeWithAnIndependentIntegration) {
    std::string why_not;
    const fs::path tree = test_support::real_tree(why_not);
    if (tree.empty()) GTEST_SKIP() << why_not;
    if (const std::string m = SwissReference::missing(); !m.empty()) GTEST_SKIP() << m;
    platform::Files tree_files(tree);
    const struct { long number; const char* name; } bodies[] = {{136199, "Eris"}, {136472, "Makemake"}};
    for (const auto& body : bodies) {
        const long index = elements::find_record_by_number(tree_files, static_cast<double>(body.number));
        if (index < 0) GTEST_SKIP() << "the real tree has no asteroid numbered above 99999 (rebuild it)";
        const elements::AsteroidRecord record = elements::read_record(tree_files, index);

        const test_support::RealTreeView view(tree);
        auto p = test_support::scripted_platform(view.root(), "");
        TreeEphemeris eph(p->files);
        const double start = jd_of(2027, 1, 6), end = jd_of(2027, 12, 22);  // 2027 on the 10-day grid
        ASSERT_EQ(integrate_asteroid(*p, eph, index, start, end + 10), IntegrationOutcome::integrated);
        std::ifstream in(view.root() / "asteroid" / "asteroid.pos", std::ios::binary);
        const std::string bytes(std::istreambuf_iterator<char>(in), {});
        const size_t count = bytes.size() / kAsteroidPositionRecordLength;
        ASSERT_GT(count, 30u);

        const double epoch = jd_of(static_cast<int>(elements::field_value(record.epoch_year)),
                                   static_cast<int>(elements::field_value(record.epoch_month)),
                                   elements::field_value(record.epoch_day));
        const Perturbers perturbers = read_perturbers(epoch, static_cast<int>(end + 40 - epoch));
        ASSERT_GT(perturbers.giants.size(), static_cast<size_t>(end + 20 - epoch));
        for (size_t k : {size_t{1}, count / 2, count - 2}) {
            const AsteroidPositionRecord rec =
                decode_position_record(std::string_view(bytes).substr(k * kAsteroidPositionRecordLength, kAsteroidPositionRecordLength));
            const double jd = jd_of(static_cast<int>(elements::field_value(rec.elements.epoch_year)),
                                    static_cast<int>(elements::field_value(rec.elements.epoch_month)),
                                    elements::field_value(rec.elements.epoch_day));
            ASSERT_GE(jd, start - 10);
            const Place program{elements::field_value(rec.ra_hours), elements::field_value(rec.dec_degrees),
                                elements::field_value(rec.distance_au)};
            const Place own = independent_place(record, perturbers, jd);
            const double sep = separation_arcsec(program, own);
            std::cout << std::fixed << "[ measured ] " << body.name << " " << rec.elements.epoch_year << "-"
                      << rec.elements.epoch_month << "-" << rec.elements.epoch_day.substr(0, 2) << " (JD " << std::setprecision(1)
                      << jd << "): program RA " << std::setprecision(6) << program.ra_hours << " h Dec " << program.dec_degrees
                      << " deg " << std::setprecision(4) << program.distance_au << " AU; independent RA " << std::setprecision(6)
                      << own.ra_hours << " h Dec " << own.dec_degrees << " deg " << std::setprecision(4) << own.distance_au
                      << " AU; apart " << std::setprecision(3) << sep << "\"\n";
            // The program's own accuracy against DE431 is about 0.25" for (1)-(4) near the
            // epoch; its distances are written to 1e-5 AU.
            EXPECT_LT(sep, 0.6) << body.name << " JD " << jd;
            EXPECT_NEAR(program.distance_au, own.distance_au, 3e-4) << body.name;
        }
    }
}

// 134340 Pluto is also planet 9 of the tables: integrated as an asteroid it is not pulled by
// itself, and lands where the independent integration of the same elements puts it. (The
// package's elements of Pluto are of 2006 and place it about 9' from DE431's Pluto in 2027;
// that is the elements', not the integration's.)
TEST(DwarfPlanetPlaces, PlutoAsAnAsteroidIsNotPulledByItself) {
    std::string why_not;
    const fs::path tree = test_support::real_tree(why_not);
    if (tree.empty()) GTEST_SKIP() << why_not;
    if (const std::string m = SwissReference::missing(); !m.empty()) GTEST_SKIP() << m;
    platform::Files tree_files(tree);
    const long index = elements::find_record_by_number(tree_files, 134340);
    if (index < 0) GTEST_SKIP() << "the real tree has no asteroid numbered above 99999 (rebuild it)";
    const elements::AsteroidRecord record = elements::read_record(tree_files, index);
    const test_support::RealTreeView view(tree);
    auto p = test_support::scripted_platform(view.root(), "");
    TreeEphemeris eph(p->files);
    const double start = jd_of(2027, 1, 6), end = jd_of(2027, 12, 22);
    ASSERT_EQ(integrate_asteroid(*p, eph, index, start, end + 10), IntegrationOutcome::integrated);
    std::ifstream in(view.root() / "asteroid" / "asteroid.pos", std::ios::binary);
    const std::string bytes(std::istreambuf_iterator<char>(in), {});
    const size_t count = bytes.size() / kAsteroidPositionRecordLength;
    ASSERT_GT(count, 30u);
    const double epoch = jd_of(static_cast<int>(elements::field_value(record.epoch_year)),
                               static_cast<int>(elements::field_value(record.epoch_month)),
                               elements::field_value(record.epoch_day));
    const Perturbers perturbers = read_perturbers(epoch, static_cast<int>(end + 40 - epoch));
    for (size_t k : {size_t{1}, count / 2, count - 2}) {
        const AsteroidPositionRecord rec =
            decode_position_record(std::string_view(bytes).substr(k * kAsteroidPositionRecordLength, kAsteroidPositionRecordLength));
        const double jd = jd_of(static_cast<int>(elements::field_value(rec.elements.epoch_year)),
                                static_cast<int>(elements::field_value(rec.elements.epoch_month)),
                                elements::field_value(rec.elements.epoch_day));
        const Place program{elements::field_value(rec.ra_hours), elements::field_value(rec.dec_degrees),
                            elements::field_value(rec.distance_au)};
        const Place own = independent_place(record, perturbers, jd);
        char date[64];
        std::snprintf(date, sizeof date, "-bj%.1f", jd);
        const auto ref = SwissReference::rows(std::string(date) + " -p9 -j2000 -nonut -noaberr -nodefl -fadR");
        ASSERT_EQ(ref.size(), 1u);
        const Place de431{ref[0][0] / 15, ref[0][1], ref[0][2]};
        const double sep = separation_arcsec(program, own);
        std::cout << std::fixed << std::setprecision(3) << "[ measured ] Pluto JD " << std::setprecision(1) << jd
                  << ": program against the independent integration " << std::setprecision(3) << sep
                  << "\"; both elements' places against DE431 " << separation_arcsec(program, de431) << "\"\n";
        // Pulled by itself, Pluto's integration ended in elements that describe no orbit; at
        // 35 AU the two integrations part by up to 0.8" near opposition.
        EXPECT_LT(sep, 1.0) << jd;
        EXPECT_NEAR(program.distance_au, own.distance_au, 3e-4) << jd;
    }
}

}  // namespace
}  // namespace zelmar::ephemeris
