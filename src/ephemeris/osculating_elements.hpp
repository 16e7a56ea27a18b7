#pragma once
// From the integrator's centre state to what the driver shows and writes: the osculating
// elements (ecliptic and equinox J2000.0) and the geocentric place of the asteroid.
#include "ephemeris/integrator.hpp"
#include "ephemeris/vec3.hpp"

namespace zelmar::ephemeris {

// The J2000 obliquity as the driver holds it, for the turn between ecliptic and equator.
inline constexpr double kCosObliquity = 0.9174821353516;
inline constexpr double kSinObliquity = 0.397776986904;

struct OsculatingElements {
    double semimajor_axis_au;
    double eccentricity;
    double mean_anomaly_rad;      // [0, 2 pi)
    double arg_perihelion_rad;    // omega
    double node_rad;              // Omega
    double inclination_rad;
    double mean_motion_deg_per_day;
};

// Elements of the heliocentric equatorial state (AU, AU per Gaussian time unit).
OsculatingElements osculating_elements(const OrbitState& state);

// The two-body orbit of a set of elements (angles in radians) for the integrator's start.
TwoBodyOrbit two_body_orbit(double epoch_jd, double semimajor_axis_au, double eccentricity, double mean_anomaly_rad,
                            double arg_perihelion_rad, double node_rad, double inclination_rad);

// The JD of the perihelion nearest to jd for elements at jd: a mean anomaly above pi counts
// towards the next perihelion, one below it back to the last.
double perihelion_date(double jd, const OsculatingElements& elements);

struct GeocentricPlace {
    double ra_hours;      // 0 <= value < 24
    double dec_degrees;
    double distance_au;   // geometric, before the light-time correction
};

// The place seen from the Earth: the Earth at jd and 10 days either side (for its motion),
// the asteroid's state at jd. The light-time correction takes away (earth_motion + V) * tau,
// the Earth's motion per day counted with the velocity per Gaussian time unit.
GeocentricPlace geocentric_place(const OrbitState& asteroid, const Vec3& earth, const Vec3& earth_before,
                                 const Vec3& earth_after);

}  // namespace zelmar::ephemeris
