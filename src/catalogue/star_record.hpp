#pragma once
// One star of the PPM catalogue as the program uses it, and its 14-byte record. The same
// encoding holds the one-off star of special.dat.
#include <array>
#include <cstddef>
#include <string_view>

namespace zelmar::catalogue {

constexpr int kStarRecordBytes = 14;
using StarBytes = std::array<unsigned char, kStarRecordBytes>;

// One star of a catalogue zone, decoded from its 14-byte record.
struct StarRecord {
    long number = 0;          // catalogue number: record number - 2 + the zone's first number
    double ra_rad = 0;        // right ascension, equinox and epoch J2000.0, radians
    double dec_rad = 0;       // declination, J2000.0, radians
    int pm_ra = 0;            // proper motion in RA, 0.0001 s of time per year
    int pm_dec = 0;           // proper motion in Dec, 0.001 arc second per year
    float magnitude = 0;      // visual
    bool skip = false;        // set on bright-star supplement entries the search passes over
};

// The bytes B1..B14 of a record held in text (as records are read from files).
StarBytes star_bytes(std::string_view record);

// Decodes B1..B14. The catalogue number is not in the record: it is left 0 for the caller.
StarRecord decode_star(const StarBytes& b);
StarRecord decode_star(const unsigned char* b);

// The place and the skip flag alone, exactly as decode_star gives them: what a search tests
// every record it reads against; the rest is decoded only for the stars that pass.
struct StarPosition {
    double ra_rad = 0;
    double dec_rad = 0;
    bool skip = false;
};
StarPosition decode_star_position(const unsigned char* b);

}  // namespace zelmar::catalogue
