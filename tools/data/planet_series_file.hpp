#pragma once
// The planet coefficient files "\zelmar\planets\mercury.dat" ... "neptune.dat": headerless
// 26-byte records, one term A * T^k * cos(B + nu T) of heliocentric rectangular X, Y or Z
// (AU, ecliptic and equinox of J2000.0), T in Julian millennia from JD 2451545.0.
//
//   offset 0  1 byte   coordinate, ASCII digit: '1' X, '2' Y, '3' Z
//   offset 1  1 byte   power k of T, ASCII digit '0' ... '5'
//   offset 2  8 bytes  amplitude A, AU, IEEE double little-endian
//   offset 10 8 bytes  phase B, radians, IEEE double little-endian
//   offset 18 8 bytes  frequency nu, radians per Julian millennium, IEEE double little-endian
//
// The reader stops at the first term whose amplitude is below its threshold, so the terms
// are kept in decreasing order of amplitude, all coordinates and powers mixed.
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace zelmar::data {

inline constexpr size_t kPlanetSeriesRecordBytes = 26;

struct PlanetSeriesTerm {
    int coordinate;    // 1 X, 2 Y, 3 Z
    int power;         // 0 to 5
    double amplitude;  // AU, not negative
    double phase;      // radians, 0 to 2 pi
    double frequency;  // radians per Julian millennium, not negative
};

std::array<char, kPlanetSeriesRecordBytes> encode_planet_series_term(const PlanetSeriesTerm& term);
PlanetSeriesTerm decode_planet_series_term(std::string_view record);  // record: 26 bytes

// A whole file's bytes, and back (the length must be a whole number of records).
std::string encode_planet_series(const std::vector<PlanetSeriesTerm>& terms);
std::vector<PlanetSeriesTerm> decode_planet_series(std::string_view bytes);

// X, Y, Z (AU, ecliptic J2000) at jd with every term, summed in file order as the program
// sums them.
std::array<double, 3> evaluate_planet_series(const std::vector<PlanetSeriesTerm>& terms, double jd);

}  // namespace zelmar::data
