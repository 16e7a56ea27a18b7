#pragma once
// Where an asteroid stands in the sky at an instant, from one set of osculating elements and
// their changes over the 10-day step of the asteroid position file: the two-body orbit with
// the elements carried to the instant, two passes of light time, and the observer's place.
#include <optional>

#include "catalogue/observatory.hpp"

namespace zelmar::catalogue {

// The changes of the osculating elements over 10 days: later record minus earlier record.
struct ElementRates {
    double d_mean_anomaly = 0;        // degrees; 360 added when the difference is negative
    float d_arg_perihelion = 0;       // degrees, brought into -180..180
    float d_node = 0;                 // degrees, brought into -180..180
    float d_inclination = 0;          // degrees
    float d_eccentricity = 0;
    float d_semimajor_axis = 0;       // AU
    float d_perihelion_distance = 0;  // AU
};

// The orbit and magnitude numbers of an elements record.
struct EphemerisElements {
    double epoch_jd = 0;             // 0 h of the epoch's date (only the whole day counts)
    double mean_anomaly_deg = 0;     // M0 at the epoch; 0: the date is the time of perihelion
    double arg_perihelion_deg = 0;   // omega, ecliptic and equinox J2000
    double node_deg = 0;             // Omega
    double inclination_deg = 0;      // i
    double eccentricity = 0;
    double semimajor_axis_au = 0;
    double perihelion_distance_au = 0;
    double mag_h = 0;                // absolute magnitude H
    double mag_log_r_coeff = 0;      // K: coefficient of log10 r
    double mag_phase_coeff = 0;      // slope G; 0 switches the phase term off (comets)
};

// The asteroid's place and what goes with it.
struct ApparentPlace {
    double ra_hours = 0;           // 0 <= ra < 24, equator and equinox J2000
    double dec_degrees = 0;
    double distance_au = 0;        // from the observer (or the Earth's centre)
    double helio_distance_au = 0;  // from the Sun
    float phase_angle = 0;         // Sun - asteroid - observer, radians
    float magnitude = 0;           // apparent, H-G system
    float sun_ra_deg = 0;          // the Sun from the Earth's centre, 90..450 (not reduced)
    float sun_dec_deg = 0;
};

// The rates from two consecutive position records, as the search forms them: 360 added to a
// negative change of the mean anomaly (it wrapped), the changes of the perihelion and the node
// brought into -180..180 by one turn.
ElementRates element_rates(const EphemerisElements& earlier, const EphemerisElements& later);

// The Earth's heliocentric place at the instant, equatorial J2000, AU.
struct EarthPlace {
    double x = 0, y = 0, z = 0;
    double r = 0;  // the Earth's distance from the Sun
};

// The observer's offset from the Earth's centre at Greenwich sidereal time for jd, added to a
// geocentric vector (AU, equatorial).
struct ObserverOffset {
    double x = 0, y = 0, z = 0;
};
ObserverOffset observer_offset(const ObservatoryRecord& observatory, double jd);

// The place from the Earth's position at jd; no observatory means the Earth's centre.
ApparentPlace apparent_place(const EphemerisElements& elements, const ElementRates& rates, double jd,
                             const std::optional<ObservatoryRecord>& observatory, const EarthPlace& earth);

}  // namespace zelmar::catalogue
