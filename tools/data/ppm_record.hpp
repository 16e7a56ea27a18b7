#pragma once
// The 14-byte star record of the PPM zone files and the zone a declination belongs to, as
// the builder writes them. The program reads them with its own catalogue code; the decoder
// here is the builder's check of what it wrote.
#include <array>
#include <string>

namespace zelmar::data {

// One star in the record's own units, before it is packed.
struct PpmStar {
    long ra_ms = 0;          // right ascension, milliseconds of time, 0 ... 86399999
    long dec_centi = 0;      // declination, hundredths of an arc second, signed
    int pm_ra = 0;           // proper motion in RA, 0.0001 second of time per year
    int pm_dec = 0;          // proper motion in Dec, 0.001 arc second per year
    int magnitude_code = 0;  // byte 13: (V + 10) * 10
    unsigned char spectral = ' ';  // byte 14: letter of the spectral class (not read by the program)
    bool skip = false;       // bit 7 of byte 1: the search passes the star over in ppm400
};

using PpmRecord = std::array<unsigned char, 14>;

// Either proper motion is stored as 100 * B1 + B2 - 17928 with B2 below 100.
constexpr int kPpmMotionMin = -17928;
constexpr int kPpmMotionMax = 100 * 255 + 99 - 17928;  // 7671

PpmRecord encode_ppm_record(const PpmStar& star);
// The exact inverse of encode_ppm_record.
PpmStar unpack_ppm_record(const PpmRecord& record);

// What the program makes of a record: radians with its own degree factor 57.29577951308238.
struct DecodedPpmStar {
    double ra_rad = 0;
    double dec_rad = 0;
    int pm_ra = 0;
    int pm_dec = 0;
    double magnitude = 0;
    bool skip = false;
};
DecodedPpmStar decode_ppm_record(const unsigned char* record);

// A catalogue star in the record's units, rounded to the record's steps. Proper motions
// outside the record's range are clamped, and `clamped` says so.
struct PpmConversion {
    PpmStar star;
    bool clamped = false;
};
PpmConversion ppm_star_from(double ra_rad, double dec_rad, double pm_ra_cosdec_mas, double pm_dec_mas,
                            double v_mag, unsigned char spectral);

// Declination of a packed star in degrees, as the zone split sees it.
double ppm_dec_degrees(const PpmStar& star);

// The main zone of a declination (degrees): "ppm80" ... "ppm00", "ppm-00N", "ppm-00S",
// "ppm-10" ... "ppm-80"; the tens digit is the middle digit of the whole part of 100 + |dec|.
std::string primary_zone_of(double dec_deg);
// The supplement zone: "ppm700" for 0 < dec < 10, "ppm7-00" ... "ppm7-80" south of 0, and
// nothing (an empty name) at 0 and from +10 northwards.
std::string supplement_zone_of(double dec_deg);

}  // namespace zelmar::data
