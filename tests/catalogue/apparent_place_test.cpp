#include <gtest/gtest.h>

#include <cmath>

#include "catalogue/apparent_place.hpp"
#include "time/angle_constants.hpp"

namespace zelmar::catalogue {
namespace {

constexpr double kDeg = time::kDegreesPerRadian;

// Ceres-like elements for the tests that need no reference.
EphemerisElements ceres_like() {
    EphemerisElements el;
    el.epoch_jd = 2459800.5;
    el.mean_anomaly_deg = 60.0;
    el.arg_perihelion_deg = 73.4;
    el.node_deg = 80.3;
    el.inclination_deg = 10.6;
    el.eccentricity = 0.0785;
    el.semimajor_axis_au = 2.766;
    el.perihelion_distance_au = 2.766 * (1 - 0.0785);
    el.mag_h = 3.34;
    el.mag_log_r_coeff = 5;
    el.mag_phase_coeff = 0.12;
    return el;
}

const EarthPlace kEarth{0.7307, -0.6449, -0.2796, std::sqrt(0.7307 * 0.7307 + 0.6449 * 0.6449 + 0.2796 * 0.2796)};

ElementRates some_rates() {
    ElementRates r;
    r.d_mean_anomaly = 2.14;
    r.d_arg_perihelion = 0.011f;
    r.d_node = -0.0015f;
    r.d_inclination = 0.0001f;
    r.d_eccentricity = 2e-5f;
    r.d_semimajor_axis = -3e-5f;
    r.d_perihelion_distance = -5e-5f;
    return r;
}

TEST(ApparentPlace, CarriesTheElementsToTheSlotOfTheInstant) {
    // 3.26 days after the epoch lies in the slot that starts at 3.25 days: s = 0.325. The
    // place must equal that of the elements carried there by hand and used without rates.
    const EphemerisElements base = ceres_like();
    const ElementRates rates = some_rates();
    const double jd = base.epoch_jd + 3.26;
    const double s = 0.325;
    EphemerisElements carried = base;
    carried.epoch_jd = base.epoch_jd + 10 * s;
    carried.mean_anomaly_deg += s * rates.d_mean_anomaly;
    carried.arg_perihelion_deg += s * rates.d_arg_perihelion;
    carried.node_deg += s * rates.d_node;
    carried.inclination_deg += s * rates.d_inclination;
    carried.eccentricity += s * rates.d_eccentricity;
    carried.semimajor_axis_au += s * rates.d_semimajor_axis;

    const ApparentPlace with_rates = apparent_place(base, rates, jd, std::nullopt, kEarth);
    const ApparentPlace by_hand = apparent_place(carried, ElementRates{}, jd, std::nullopt, kEarth);
    EXPECT_NEAR(with_rates.ra_hours, by_hand.ra_hours, 1e-12);
    EXPECT_NEAR(with_rates.dec_degrees, by_hand.dec_degrees, 1e-11);
    EXPECT_NEAR(with_rates.distance_au, by_hand.distance_au, 1e-12);

    // The carry moves in whole slots: to the end of the slot the same carried elements hold.
    const ApparentPlace late = apparent_place(base, rates, base.epoch_jd + 3.2999, std::nullopt, kEarth);
    const ApparentPlace late_by_hand = apparent_place(carried, ElementRates{}, base.epoch_jd + 3.2999, std::nullopt, kEarth);
    EXPECT_NEAR(late.ra_hours, late_by_hand.ra_hours, 1e-12);
}

TEST(ApparentPlace, WithoutAMeanAnomalyRateTheBaseElementsStand) {
    const EphemerisElements base = ceres_like();
    ElementRates rates = some_rates();
    for (double d_mean_anomaly : {0.0, -1.0}) {
        rates.d_mean_anomaly = d_mean_anomaly;
        for (double days : {0.0, 4.3, 9.99, 25.0}) {
            const double jd = base.epoch_jd + days;
            const ApparentPlace a = apparent_place(base, rates, jd, std::nullopt, kEarth);
            const ApparentPlace b = apparent_place(base, ElementRates{}, jd, std::nullopt, kEarth);
            EXPECT_EQ(a.ra_hours, b.ra_hours) << days;
            EXPECT_EQ(a.dec_degrees, b.dec_degrees) << days;
        }
    }
}

TEST(ApparentPlace, SunPlaceRunsFrom90To450) {
    const struct {
        double x, y;
        float sun_ra;
    } cases[] = {
        {1, 0, 180}, {-1, 0, 360}, {0.6, -0.8, 126.8699f}, {0.6, 0.8, 233.1301f}, {-0.6, -0.8, 413.1301f},
        {-0.6, 0.8, 306.8699f},
    };
    for (const auto& c : cases) {
        const EarthPlace earth{c.x, c.y, 0.1, std::sqrt(c.x * c.x + c.y * c.y + 0.01)};
        const ApparentPlace p = apparent_place(ceres_like(), ElementRates{}, 2459800.5, std::nullopt, earth);
        EXPECT_NEAR(p.sun_ra_deg, c.sun_ra, 1e-3) << c.x << " " << c.y;
        EXPECT_NEAR(p.sun_dec_deg, -std::atan(0.1) * kDeg, 1e-4);
    }
}

TEST(ApparentPlace, PhaseAngleAndMagnitude) {
    // A circular orbit in the ecliptic with the asteroid at 2 AU on the x axis at the epoch.
    EphemerisElements el;
    el.epoch_jd = 2451544.5;
    el.semimajor_axis_au = 2;
    el.mag_h = 5;
    el.mag_log_r_coeff = 5;
    const struct {
        const char* what;
        EarthPlace earth;
        double phase_deg;
    } cases[] = {
        {"opposition", {1, 0, 0, 1}, 0},
        {"Earth at right angles seen from the Sun", {0, 1, 0, 1}, std::atan(0.5) * kDeg},
        {"conjunction beyond the Sun", {-1, 0, 0, 1}, 0},
    };
    for (const auto& c : cases) {
        const ApparentPlace p = apparent_place(el, ElementRates{}, el.epoch_jd, std::nullopt, c.earth);
        EXPECT_NEAR(p.phase_angle * kDeg, c.phase_deg, 0.01) << c.what;
        EXPECT_NEAR(p.helio_distance_au, 2, 1e-9) << c.what;
        // G = 0 (a comet): no phase term at all.
        EXPECT_NEAR(p.magnitude, 5 + 5 * std::log10(p.distance_au) + 5 * std::log10(2.0), 1e-5) << c.what;
    }
    el.mag_phase_coeff = 0.15;
    const ApparentPlace quadrature = apparent_place(el, ElementRates{}, el.epoch_jd, std::nullopt, {0, 1, 0, 1});
    const double t = std::tan(quadrature.phase_angle / 2.0);
    const double phase_term = -2.5 * std::log10(0.85 * std::exp(-3.33 * std::pow(t, 0.63)) +
                                                0.15 * std::exp(-1.87 * std::pow(t, 1.22)));
    EXPECT_NEAR(quadrature.magnitude, 5 + 5 * std::log10(quadrature.distance_au) + 5 * std::log10(2.0) + phase_term, 1e-5);
    EXPECT_GT(phase_term, 0.5) << "26.6 degrees of phase dims the asteroid by more than half a magnitude";
}

TEST(ElementRates, FormedAsTheSearchFormsThem) {
    EphemerisElements a = ceres_like(), b = ceres_like();
    const struct {
        double m0, m1, w0, w1, n0, n1;
        double dm;
        float dw, dn;
    } cases[] = {
        {10, 12.5, 20, 20.5, 30, 29.5, 2.5, 0.5f, -0.5f},
        {359, 1.2, 359.9, 0.1, 0.2, 359.8, 2.2, 0.2f, -0.4f},  // the mean anomaly, perihelion and node wrap
    };
    for (const auto& c : cases) {
        a.mean_anomaly_deg = c.m0, b.mean_anomaly_deg = c.m1;
        a.arg_perihelion_deg = c.w0, b.arg_perihelion_deg = c.w1;
        a.node_deg = c.n0, b.node_deg = c.n1;
        const ElementRates r = element_rates(a, b);
        EXPECT_NEAR(r.d_mean_anomaly, c.dm, 1e-9);
        EXPECT_NEAR(r.d_arg_perihelion, c.dw, 1e-5);
        EXPECT_NEAR(r.d_node, c.dn, 1e-5);
    }
}

TEST(ObserverOffset, TurnsWithSiderealTime) {
    // The stored vector points from the observer to the Earth's centre, so the observer's
    // own direction is the opposite one: its angle is the local sidereal time (the short
    // formula keeps it within about 0.01 degree of the mean sidereal time for decades).
    const struct {
        double jd;
        double east_longitude;
        double sidereal_deg;  // Greenwich mean sidereal time + longitude
    } cases[] = {
        {2451544.5, 0, 99.9677},                    // 2000 Jan 1 0 h: 6 h 39 m 52.3 s
        {2451544.75, 0, 99.9677 + 90.2464},         // six hours later, sidereal rate
        {2451544.5, 90, 99.9677 + 90},
        {2460310.5, -155.4722, 100.1425 - 155.4722},  // 2024 Jan 1 0 h: 6 h 40 m 34.2 s
    };
    for (const auto& c : cases) {
        const ObservatoryRecord obs{static_cast<std::int16_t>(std::lround(c.east_longitude * 100)), -300, -200};
        const ObserverOffset o = observer_offset(obs, c.jd);
        double angle = std::atan2(-o.y, -o.x) * kDeg;
        double want = std::fmod(c.sidereal_deg + 720, 360);
        if (angle < 0) angle += 360;
        EXPECT_NEAR(angle, want, 0.015) << c.jd << " " << c.east_longitude;
        EXPECT_NEAR(std::hypot(o.x, o.y), 300e-7, 1e-15);
        EXPECT_NEAR(o.z, -200e-7, 1e-15);
    }
}

}  // namespace
}  // namespace zelmar::catalogue
