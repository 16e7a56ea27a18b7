#pragma once
// Heliocentric positions of the eight major planets from the trigonometric series of the
// coefficient files "\zelmar\planets\mercury.dat" ... "neptune.dat".
//
// Each file is a headerless run of 26-byte terms, largest amplitude first:
//   offset 0   1  coordinate, ASCII digit: 1 X, 2 Y, 3 Z (ecliptic and equinox J2000.0)
//   offset 1   1  power k of T, ASCII digit 0 to 5
//   offset 2   8  amplitude A, AU, IEEE double little-endian
//   offset 10  8  phase B, radians
//   offset 18  8  frequency nu, radians per Julian millennium
// A term adds A * T^k * cos(B + nu T), T in Julian millennia from JD 2451545.0.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ephemeris/vec3.hpp"
#include "platform/files.hpp"

namespace zelmar::ephemeris {

class TreeEphemeris;

inline constexpr int kPlanetSeriesTermBytes = 26;

struct PlanetSeriesTerm {
    int coordinate;    // 1 X, 2 Y, 3 Z; 0 when the digit is not one
    int power;         // power of T
    double amplitude;  // A, AU
    double phase;      // B, radians
    double frequency;  // nu, radians per Julian millennium
};

// The terms of a whole file: its length divided by 26, rounded to the nearest whole number
// (halves to even); a last partial record reads as if padded with zero bytes.
std::vector<PlanetSeriesTerm> decode_planet_series(std::string_view bytes);

// What makes the bytes of a coefficient file unusable, stated in words ("term 2 has no power 0
// to 5"), or nothing: no terms, a length that is not a whole number of terms, a coordinate
// digit other than 1 to 3 or a power other than 0 to 5, a number that is not finite, or a
// coordinate with no term at all.
[[nodiscard]] platform::Failure planet_series_fault(std::string_view bytes);

// The same for the file of planet 1 to 8 in the tree: nothing when it is sound or missing (a
// missing file is reported as such by its readers), else the file damaged and why (its
// message "\zelmar\planets\venus.dat is damaged: it is empty").
platform::Failure planet_series_file_fault(platform::Files& files, int planet);

// "\zelmar\planets\mercury.dat" for planet 1 ... "neptune.dat" for 8; empty for any other.
std::string planet_series_file(int planet);

// Where a planet is, from its series.
struct PlanetPosition {
    double longitude_rad;  // heliocentric ecliptic longitude, J2000.0, [0, 2 pi)
    double latitude_rad;   // heliocentric ecliptic latitude, J2000.0
    double radius_au;      // heliocentric distance
    Vec3 equatorial_au;    // X, Y, Z referred to the mean equator and equinox of J2000.0
};

// X, Y, Z (ecliptic J2000.0, AU) at jd: the terms summed in file order, stopping after the
// first term whose amplitude is below threshold (that term still counts). 0 uses every term.
Vec3 sum_planet_series(const std::vector<PlanetSeriesTerm>& terms, double jd, float threshold);

// L, B, R and the equatorial X, Y, Z of an ecliptic rectangular position.
PlanetPosition planet_position_from_ecliptic(const Vec3& ecliptic_au);

// The planet's position at jd (planet 1 to 8) from its coefficient file, the terms being
// read once and kept in `files`. A missing file goes to the error trap (error 53, 52 for a
// planet number without a file); when the trap skips, the sums are 0. Nothing is drawn: the
// screens that show what follows a computation of the series in light green (10), as the
// program always has, set that colour themselves (kSeriesColour) before they compute.
PlanetPosition compute_planet_position(TreeEphemeris& files, double jd, int planet, float threshold);

// The colour the screens show in after a computation of the series: light green.
inline constexpr int kSeriesColour = 10;

// The series of one planet as compute_planet_position reads them (through the same cache);
// no terms when the file is missing and the trap skipped.
std::shared_ptr<const std::vector<PlanetSeriesTerm>> planet_series_terms(TreeEphemeris& files, int planet);

}  // namespace zelmar::ephemeris
