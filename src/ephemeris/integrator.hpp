#pragma once
// The orbit integrator: heliocentric motion of one asteroid under the Sun and the nine
// planets, with a fixed step of 10 days forward or backward, by an eighth-order
// Stormer-Cowell method in summed form (second and first sums and the backward differences
// of the accelerations to the sixth). Started from two-body places at seven points and
// refined once; the accurate state is read at the centre of the seven-point window, three
// steps behind the front.
//
// Vectors are heliocentric rectangular, mean equator and equinox J2000.0. Positions in AU,
// velocities in AU per Gaussian time unit (1/k days). The difference table holds positions
// in units of 1e-7 AU and the accelerations scaled by h^2 * 1e7.
#include <array>
#include <functional>

#include "ephemeris/planet_table.hpp"
#include "ephemeris/vec3.hpp"
#include "platform/failure.hpp"

namespace zelmar::ephemeris {

inline constexpr double kGaussK = 0.01720209895;         // radians per day
inline constexpr double kTableScale = 10000000;          // table unit per AU
inline constexpr double kVelocityScale = 172020.9895;    // k * kTableScale

// Masses of the Sun (index 0) and the planets, in k^2 * 1e9 per solar mass.
using PlanetMasses = std::array<float, 10>;
inline constexpr PlanetMasses kPlanetMasses = {295912.21875f, 0.0491f,   0.7243f,  0.8997f,  0.0955f,
                                               282.5329f,     84.5826f,  12.9395f, 15.3211f, 0.0986f};

// The two-body orbit the start is built from, prepared by the driver.
struct TwoBodyOrbit {
    double epoch_jd = 0;
    double mean_anomaly_rad = 0;         // M0 at the epoch
    double mean_motion_rad_per_day = 0;  // n = a^-1.5 k
    double eccentricity = 0;
    Vec3 a_p{};                          // a P, AU
    Vec3 b_q{};                          // b Q, AU, b = a sqrt(1 - e^2)
    double sqrt_a = 0;
};

struct OrbitState {
    Vec3 position{};  // AU
    Vec3 velocity{};  // AU per Gaussian time unit
    double distance = 0;  // |position|, AU
};

// Two-body position and velocity at jd.
OrbitState kepler_state(const TwoBodyOrbit& orbit, double jd);

// Where the planets are at a date: nothing, or the failure of the read (a table missing).
using PlanetSource = std::function<platform::Failure(double jd, PlanetPositions& out)>;

// The summed difference table: T(coordinate, column, row). Columns 0 second sum, 1 first sum,
// 2 the scaled acceleration f, 3 to 8 its backward differences 1 to 6; rows are time points,
// row 0 the newest in the direction of integration. Three cells are slots: T(9, 4) position,
// T(8, 4) velocity, and row 7 of columns 3 to 9 the Sun's share during the start.
struct DifferenceTable {
    std::array<std::array<std::array<double, 8>, 10>, 3> cell{};
    double& operator()(int coordinate, int column, int row) { return cell[coordinate][column][row]; }
    double operator()(int coordinate, int column, int row) const { return cell[coordinate][column][row]; }
};

// One integration run: the table, the front and the working vectors.
struct Integrator {
    TwoBodyOrbit orbit;
    PlanetSource planets;
    PlanetMasses masses = kPlanetMasses;
    double step_days = 10;  // h: +10 or -10
    double t = 0;           // offset of the front from the epoch, days
    DifferenceTable table;
    Vec3 x{};               // asteroid position, AU
    double r = 0;           // its distance
    Vec3 acceleration{};    // scaled acceleration
};

// The scaled acceleration for the position x, r held in the integrator, at jd. In the start
// phase the Sun's share is kept in row 7, column 6 + t/h. Answers the planet source's failure.
[[nodiscard]] platform::Failure compute_accelerations(Integrator& in, double jd, bool start_phase);

// Builds the table from the two-body orbit; the front is then at t = 3h. Answers the planet
// source's failure, if any.
[[nodiscard]] platform::Failure start_integration(Integrator& in);

// Advances the front by h and brings the table up to date. Answers the planet source's
// failure, if any.
[[nodiscard]] platform::Failure integration_step(Integrator& in);

// Position and velocity at the centre of the window, the time epoch + t - 3h.
OrbitState centre_state(const Integrator& in);

}  // namespace zelmar::ephemeris
