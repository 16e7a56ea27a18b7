#pragma once
// \zelmar\starcats\special.dat, the one-off star: one 24-byte record, a star in the 14-byte
// encoding of the catalogue zones followed by a 10-character name.
#include <array>
#include <string>

namespace zelmar::data {

inline constexpr int kOneOffRecordLength = 24;

struct StarPlace {
    double ra_hours = 0;         // J2000.0
    double dec_deg = 0;          // J2000.0
    double pm_ra_s_per_yr = 0;   // proper motion in right ascension, seconds of time per year
    double pm_dec_as_per_yr = 0; // proper motion in declination, arc seconds per year
    double magnitude = 0;        // visual
    unsigned char spectral = 0;  // byte 14, not read by the program
    std::string name;            // cut or padded to 10 characters
};

// Right ascension to the millisecond, declination to the hundredth of an arc second, proper
// motions to 0.0001 s and 0.001" a year, magnitude to 0.1, each rounded to the nearest
// unit; a negative declination -D stores 127 - degrees of D. Throws std::out_of_range when
// a value does not fit its bytes.
std::array<unsigned char, kOneOffRecordLength> encode_one_off_star(const StarPlace& star);

// The star the builder writes: Regulus (alpha Leonis), near the ecliptic and so often passed
// by asteroids.
StarPlace default_one_off_star();

}  // namespace zelmar::data
