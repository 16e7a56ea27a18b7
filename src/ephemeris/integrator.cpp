/*
 * Follows an asteroid's motion by keeping running sums and differences of its accelerations in one
 * table. start_integration has to come first: it fills seven rows around the epoch from
 * kepler_state and corrects them once. Each integration_step then moves the rows down, predicts
 * the new place, calls compute_accelerations once there and rebuilds the newest row. The functions
 * share the Integrator, and x and r must be set before accelerations are asked for. centre_state
 * only reads, so the state at a date is ready once the front is three steps past it.
 */
#include "ephemeris/integrator.hpp"

#include <algorithm>
#include <cmath>

#include "time/angle_constants.hpp"

namespace zelmar::ephemeris {

using time::kPi;

namespace {

// Divisors the formulas hold in single precision (60480/31, 3628800/289, 633.3).
constexpr double k60480Over31 = double{1950.968f};
constexpr double k3628800Over289 = double{12556.4f};
// Only centre_state uses this value; form_first_sums has 633.29438 for the same term.
constexpr double kCentre633 = double{633.3f};

// The masses carry k^2 * 1e9 and the table wants h^2 * 1e7, hence the division by 100. For a step
// of 10 or -10 days the factor is exactly 1.
float acceleration_factor(const Integrator& in) { return static_cast<float>(in.step_days * in.step_days / 100); }

// Each difference is the newer row less the older, and each order has one row fewer, down to a
// single sixth difference. Values 5, 3, 2 from row 0 on give first differences 2, 1 and a second
// difference of 1.
void form_differences(DifferenceTable& t, int c) {
    for (int m = 1; m <= 6; ++m)
        for (int r = 0; r <= 6 - m; ++r) t(c, 2 + m, r) = t(c, 1 + m, r) - t(c, 1 + m, r + 1);
}

// The first sums, from the velocity slot at row 3 outwards.
void form_first_sums(DifferenceTable& t, int c) {
    t(c, 1, 3) = t(c, 8, 4) + t(c, 2, 3) / 2 + (t(c, 3, 2) + t(c, 3, 3)) / 24 -
                 (t(c, 5, 1) + t(c, 5, 2)) * 11 / 1440 + (t(c, 7, 0) + t(c, 7, 1)) / 633.29438;
    for (int r = 2; r >= 0; --r) t(c, 1, r) = t(c, 1, r + 1) + t(c, 2, r);
    for (int r = 4; r <= 6; ++r) t(c, 1, r) = t(c, 1, r - 1) - t(c, 2, r - 1);
}

// The second sums, from the position slot at row 4 outwards.
void form_second_sums(DifferenceTable& t, int c) {
    // The second sum belonging to time row r stands at row r + 1, so the centre, row 3, has its
    // sum at row 4. centre_state solves this same relation for the position.
    t(c, 0, 4) = t(c, 9, 4) - t(c, 2, 3) / 12 + t(c, 4, 2) / 240 - t(c, 6, 1) / k60480Over31 +
                 t(c, 8, 0) / k3628800Over289;
    for (int r = 3; r >= 0; --r) t(c, 0, r) = t(c, 0, r + 1) + t(c, 1, r);
    for (int r = 5; r <= 7; ++r) t(c, 0, r) = t(c, 0, r - 1) - t(c, 1, r - 1);
}

// The order matters: the first sums need the differences, and the second sums need both.
void form_table(DifferenceTable& t) {
    for (int c = 0; c < 3; ++c) {
        form_differences(t, c);
        form_first_sums(t, c);
        form_second_sums(t, c);
    }
}

}  // namespace

OrbitState kepler_state(const TwoBodyOrbit& o, double jd) {
    double m = (jd - o.epoch_jd) * o.mean_motion_rad_per_day + o.mean_anomaly_rad;
    // Many turns at once first: 2 pi at a time never ends on a huge angle (NaN ends at once).
    if (std::fabs(m) > 1e4) m = std::remainder(m, 2 * kPi);
    while (m > kPi) m -= 2 * kPi;
    while (m < -kPi) m += 2 * kPi;
    double e_anom = m;
    // Newton's steps converge in a handful for every e < 0.9; the bound ends a NaN.
    for (int i = 0; i < 100; ++i) {
        // Newton's correction for Kepler's equation. With M = 1 and e = 0.5 the first pass adds
        // 0.4207 / 0.7298 = 0.5765 to the starting value E = M.
        const double delta = (m - e_anom + o.eccentricity * std::sin(e_anom)) / (1 - o.eccentricity * std::cos(e_anom));
        e_anom += delta;
        if (std::fabs(delta) <= 0.0000001) break;
    }
    const double ce = std::cos(e_anom), se = std::sin(e_anom);
    OrbitState s;
    for (int c = 0; c < 3; ++c) s.position[c] = (ce - o.eccentricity) * o.a_p[c] + se * o.b_q[c];
    s.distance = norm(s.position);
    // Dividing by sqrt(a) times the distance gives the velocity per Gaussian time unit, so k does
    // not appear.
    for (int c = 0; c < 3; ++c) s.velocity[c] = (ce * o.b_q[c] - se * o.a_p[c]) / (o.sqrt_a * s.distance);
    return s;
}

platform::Failure compute_accelerations(Integrator& in, double jd, bool start_phase) {
    PlanetPositions planets;
    if (platform::Failure failed = in.planets(jd, planets)) return failed;
    const float s = acceleration_factor(in);
    const float c0 = static_cast<float>(-s * in.masses[0] / (in.r * in.r * in.r));
    for (int c = 0; c < 3; ++c) in.acceleration[c] = c0 * in.x[c];
    if (start_phase) {
        // Dividing by the signed step makes the column independent of direction: points -3 to 3 go
        // to columns 3 to 9. start_integration finds them again as column 9 - r for table row r.
        const int column = 6 + static_cast<int>(std::lround(in.t / in.step_days));
        for (int c = 0; c < 3; ++c) in.table(c, column, 7) = in.acceleration[c];
    }
    for (int p = 1; p <= 9; ++p) {
        const double rp = planets.distance[p];
        const float rp3 = static_cast<float>(rp * rp * rp);
        const Vec3 delta = in.x - planets.position[p];
        const double d = norm(delta);
        const float d3 = static_cast<float>(d * d * d);
        const float mass = -s * in.masses[p];
        // The planet's pull on the asteroid less its pull on the Sun.
        for (int c = 0; c < 3; ++c)
            in.acceleration[c] += static_cast<float>(mass * (planets.position[p][c] / rp3 + delta[c] / d3));
    }
    return {};
}

platform::Failure start_integration(Integrator& in) {
    DifferenceTable& t = in.table;
    t = DifferenceTable{};
    const double h = in.step_days;
    for (int j = -3; j <= 3; ++j) {
        in.t = j * h;
        const OrbitState st = kepler_state(in.orbit, in.orbit.epoch_jd + in.t);
        in.x = st.position;
        in.r = st.distance;
        if (j == 0)
            for (int c = 0; c < 3; ++c) {
                // During the start both slots are in table units, the velocity per step.
                // integration_step later writes them in AU and AU per Gaussian time unit.
                t(c, 9, 4) = st.position[c] * kTableScale;
                t(c, 8, 4) = st.velocity[c] * h * kVelocityScale;
            }
        if (platform::Failure failed = compute_accelerations(in, in.orbit.epoch_jd + in.t, true)) return failed;
        for (int c = 0; c < 3; ++c) t(c, 2, 3 - j) = in.acceleration[c];
    }
    form_table(t);

    // The accelerations were of the two-body places; the Sun's share changes with the
    // improved places. The planets' shares are not recomputed.
    const float s = acceleration_factor(in);
    // Row r + 1 of the second sums gives the improved place at time row r. At row 0 the centred
    // second difference would need a newer row, so max takes the nearest one.
    for (int r = 0; r <= 6; ++r) {
        Vec3 y;
        for (int c = 0; c < 3; ++c)
            y[c] = (t(c, 0, r + 1) + t(c, 2, r) / 12 - t(c, 4, std::max(r - 1, 0)) / 240 +
                    t(c, 6, 1) * 0.0005125661375661375) *
                   0.0000001;
        const double ry = norm(y);
        const float g = static_cast<float>(s * in.masses[0] / (ry * ry * ry));
        // Row 7 now turns from the old Sun's share into the new share less the old, which is what
        // gets added to f below.
        for (int c = 0; c < 3; ++c) t(c, 9 - r, 7) = -g * y[c] - t(c, 9 - r, 7);
    }
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r <= 6; ++r) t(c, 2, r) = t(c, 2, r) + t(c, 9 - r, 7);
    // The slots at row 4 are unchanged, so the new sums still pass through the two-body position
    // and velocity at the epoch.
    form_table(t);
    in.t = 3 * h;
    return {};
}

// A failure returns after t has advanced and the rows have shifted, so calling again would not
// repeat the same step.
platform::Failure integration_step(Integrator& in) {
    DifferenceTable& t = in.table;
    const double h = in.step_days;
    in.t += h;
    for (int c = 0; c < 3; ++c) {
        // Shift down one row; column 8 shifts only row 1, the slots stay.
        for (int m = 0; m <= 8; ++m)
            for (int w = std::min(7, 9 - m); w >= 1; --w) t(c, m, w) = t(c, m, w - 1);
        // Predict: the sixth difference held constant, the lower ones and f extrapolated.
        t(c, 8, 0) = t(c, 8, 1);
        // Runs from the highest order down, since each value needs the new one of the next order.
        for (int m = 7; m >= 2; --m) t(c, m, 0) = t(c, m, 1) + t(c, m + 1, 0);
        // Centred differences at the front would need rows not yet there, so backward ones stand
        // in: weights 1, 1, 1, 1, 1 for the second difference and 1, 2, 3 for the fourth.
        t(c, 9, 4) = (t(c, 0, 1) + t(c, 2, 0) / 12 -
                      (t(c, 4, 0) + t(c, 5, 0) + t(c, 6, 0) + t(c, 7, 0) + t(c, 8, 0)) / 240 +
                      (t(c, 6, 0) + 2 * t(c, 7, 0) + 3 * t(c, 8, 0)) / k60480Over31) *
                     0.0000001;
        // Row 0 of the first sums still holds the previous front's sum, hence plus f / 2 where
        // centre_state has minus.
        t(c, 8, 4) = (t(c, 1, 0) + t(c, 2, 0) / 2 - t(c, 3, 0) / 24 + 2 * t(c, 5, 0) * 11 / 1440) / (h * kVelocityScale);
    }
    for (int c = 0; c < 3; ++c) in.x[c] = t(c, 9, 4);
    in.r = norm(in.x);
    if (platform::Failure failed = compute_accelerations(in, in.orbit.epoch_jd + in.t, false)) return failed;
    for (int c = 0; c < 3; ++c) {
        // The acceleration at the predicted place replaces the extrapolated f. Differences then go
        // upwards in order, and the first sum precedes the second, which adds it.
        t(c, 2, 0) = in.acceleration[c];
        for (int m = 1; m <= 6; ++m) t(c, 2 + m, 0) = t(c, 1 + m, 0) - t(c, 1 + m, 1);
        t(c, 1, 0) = t(c, 1, 1) + t(c, 2, 0);
        t(c, 0, 0) = t(c, 0, 1) + t(c, 1, 0);
    }
    return {};
}

OrbitState centre_state(const Integrator& in) {
    const DifferenceTable& t = in.table;
    OrbitState s;
    for (int c = 0; c < 3; ++c) {
        s.position[c] = (t(c, 0, 4) + t(c, 2, 3) / 12 - t(c, 4, 2) / 240 + t(c, 6, 1) / k60480Over31 -
                         t(c, 8, 0) / k3628800Over289) *
                        0.0000001;
        s.velocity[c] = (t(c, 1, 3) - t(c, 2, 3) / 2 - (t(c, 3, 2) + t(c, 3, 3)) / 24 +
                         (t(c, 5, 1) + t(c, 5, 2)) * 11 / 1440 - (t(c, 7, 0) + t(c, 7, 1)) / kCentre633) /
                        (in.step_days * kVelocityScale);
    }
    s.distance = norm(s.position);
    return s;
}

}  // namespace zelmar::ephemeris
