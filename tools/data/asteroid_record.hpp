#pragma once
// The 128-byte text record of \zelmar\asteroid\asteroid.dat, and the orbital elements the
// builder gathers for it from the published orbit catalogues.
#include <optional>
#include <string>
#include <vector>

namespace zelmar::data {

inline constexpr int kAsteroidRecordLength = 128;
// Slope parameter of the H, G system when a catalogue gives none (the usual asteroid value).
inline constexpr double kDefaultSlopeG = 0.15;
// Geometric albedo assumed when a diameter has to be estimated from H.
inline constexpr double kAssumedAlbedo = 0.15;

// One asteroid's osculating elements, ecliptic and equinox J2000, as read from a catalogue.
struct AsteroidElements {
    long number = 0;
    std::string name;                 // as published; cut to the record's 15 characters on writing
    int epoch_year = 2000;            // epoch of the elements, TT
    int epoch_month = 1;
    double epoch_day = 1;             // day of the month with fraction (0 h when whole)
    double mean_anomaly_deg = 0;      // at the epoch
    double arg_perihelion_deg = 0;
    double node_deg = 0;
    double inclination_deg = 0;
    double eccentricity = 0;
    double semimajor_axis_au = 0;
    double perihelion_distance_au = 0;
    double mag_h = 0;                    // absolute magnitude H
    std::optional<double> slope_g;       // slope parameter G, when the catalogue gives one
    std::optional<double> diameter_km;   // measured diameter, when the catalogue gives one
};

// The elements the Minor Planet Center publishes for a numbered asteroid (angles in degrees,
// a in AU), with the perihelion distance a (1 - e); epoch, G and name are the caller's.
AsteroidElements mpc_elements(long number, double mean_anomaly_deg, double arg_perihelion_deg, double node_deg,
                              double inclination_deg, double eccentricity, double semimajor_axis_au, double mag_h);

// The diameter of an asteroid of absolute magnitude h and the assumed albedo, km:
// D = 1329 / sqrt(albedo) * 10^(-h/5).
double diameter_from_h(double h);

// Julian Days of 1000 Jan 1 and 3000 Jan 1: an epoch outside them is no orbit's (the elements
// file holds four digits of year, and the program's calendar formulas hold from 1000 to 3000).
inline constexpr double kFirstEpochJd = 2086302.5;
inline constexpr double kLastEpochJd = 2816787.5;
inline bool epoch_jd_holds(double jd) { return jd >= kFirstEpochJd && jd <= kLastEpochJd; }

// Moves the epoch to 0 h of the calendar date of jd (TT) and carries the mean anomaly back
// along the mean motion, because the program reads only the whole day of the epoch.
void set_epoch_jd(AsteroidElements& elements, double jd);

// Gregorian calendar date of a Julian Day: year, month and day with its fraction.
struct CalendarDate {
    int year;
    int month;
    double day;
};
CalendarDate calendar_date_of_jd(double jd);

// The shortest decimal text of value that fits width characters, rounded to as many
// decimals as fit; a whole part wider than the field is cut on the right.
std::string fit_decimal(double value, int width);

// Why the elements are no orbit the search can follow: what the search would say of their
// record ("eccentricity \"-0.1\" is negative"), or an eccentricity of 1 or more with a
// semi-major axis (its perihelion distance would be negative); empty for an orbit.
std::string impossible_orbit(const AsteroidElements& elements);

// The orbits of a file that were left out as impossible: how many, and the first few named.
struct RefusedOrbits {
    static constexpr size_t kNamed = 5;
    long count = 0;
    std::vector<std::string> named;  // "(4) Vesta: eccentricity \"-0.1\" is negative"
    void add(const AsteroidElements& elements, const std::string& why);
};

// The record's 128 bytes: numeric fields left-aligned decimal text padded with blanks,
// equinox 2000, 5 as the log r coefficient, G 0.15 when unknown, the diameter estimated from
// H when unknown, and a carriage return as the record's last byte (as the editor writes it).
std::string encode_asteroid_record(const AsteroidElements& elements);

}  // namespace zelmar::data
