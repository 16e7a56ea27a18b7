/*
 * Converts stars between catalogue values, the record's whole-number units and its 14 packed
 * bytes, and names the zone files a declination belongs to. ppm_star_from rounds and limits the
 * catalogue values; encode_ppm_record then packs them without range checks of its own, so a star
 * built another way must already be in range. unpack_ppm_record gives back the same units, while
 * decode_ppm_record goes through the program's catalogue code to show what the program will see.
 */
#include "data/ppm_record.hpp"

#include "catalogue/star_record.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace zelmar::data {
namespace {

constexpr long kMsPerDay = 24L * 3600 * 1000;
constexpr long kCentiPerDegree = 3600L * 100;

// The motion must lie within kPpmMotionMin and kPpmMotionMax, which makes e run from 0 to 25599
// and the high byte at most 255. A motion of 0 is stored as 179, 28.
void put_motion(int motion, unsigned char& high, unsigned char& low) {
    const int e = motion - kPpmMotionMin;
    high = static_cast<unsigned char>(e / 100);
    low = static_cast<unsigned char>(e % 100);
}

int get_motion(unsigned char high, unsigned char low) { return 100 * high + low + kPpmMotionMin; }

// Sets the flag but does not clear it, so one flag can cover both motions of a star.
int clamp_motion(double value, bool& clamped) {
    const double rounded = std::nearbyint(value);
    if (rounded < kPpmMotionMin || rounded > kPpmMotionMax) clamped = true;
    return static_cast<int>(std::clamp(rounded, double{kPpmMotionMin}, double{kPpmMotionMax}));
}

// The middle digit of the whole part of 100 + d, for 0 <= d < 100.
char tens_digit(double d) { return static_cast<char>('0' + static_cast<int>(100 + d) / 10 % 10); }

}  // namespace

PpmRecord encode_ppm_record(const PpmStar& s) {
    PpmRecord r{};
    const long minutes_total = s.ra_ms / 60000;
    const long ms = s.ra_ms % 60000;
    // The hour is at most 23, which leaves bit 7 free for the skip mark.
    r[0] = static_cast<unsigned char>(minutes_total / 60 | (s.skip ? 128 : 0));
    r[1] = static_cast<unsigned char>(minutes_total % 60);
    r[2] = static_cast<unsigned char>(ms >> 8);
    r[3] = static_cast<unsigned char>(ms & 255);
    put_motion(s.pm_ra, r[4], r[5]);
    // A southern declination -D keeps the minutes and seconds of D and stores its degrees as
    // 127 - D, so that -0 30' (127) differs from +0 30' (128).
    const long a = std::labs(s.dec_centi);
    const long degrees = a / kCentiPerDegree;
    // For -1 30' 15.25", a is 541525 and the four bytes are 126, 30, 143 (15 + 128) and 153 (25 +
    // 128).
    r[6] = static_cast<unsigned char>(s.dec_centi < 0 ? 127 - degrees : 128 + degrees);
    r[7] = static_cast<unsigned char>(a / 6000 % 60);
    r[8] = static_cast<unsigned char>(a / 100 % 60 + 128);
    r[9] = static_cast<unsigned char>(a % 100 + 128);
    put_motion(s.pm_dec, r[10], r[11]);
    r[12] = static_cast<unsigned char>(s.magnitude_code);
    r[13] = s.spectral;
    return r;
}

PpmStar unpack_ppm_record(const PpmRecord& r) {
    PpmStar s;
    s.skip = (r[0] & 128) != 0;
    s.ra_ms = ((r[0] & 127) * 60L + (r[1] & 127)) * 60000 + 256L * r[2] + r[3];
    s.pm_ra = get_motion(r[4], r[5]);
    const long rest = (r[7] & 127) * 6000L + (r[8] - 128) * 100L + (r[9] - 128);
    s.dec_centi = r[6] >= 128 ? (r[6] - 128) * kCentiPerDegree + rest : -((127 - r[6]) * kCentiPerDegree + rest);
    s.pm_dec = get_motion(r[10], r[11]);
    s.magnitude_code = r[12];
    s.spectral = r[13];
    return s;
}

DecodedPpmStar decode_ppm_record(const unsigned char* b) {
    // The builder checks what it wrote with the program's own decoder.
    catalogue::StarBytes bytes{};
    // The caller's pointer must have at least bytes.size() bytes behind it.
    std::copy(b, b + bytes.size(), bytes.begin());
    const catalogue::StarRecord star = catalogue::decode_star(bytes);
    DecodedPpmStar s;
    s.ra_rad = star.ra_rad;
    s.dec_rad = star.dec_rad;
    s.pm_ra = star.pm_ra;
    s.pm_dec = star.pm_dec;
    s.magnitude = b[12] / 10.0 - 10;  // in double, where the program keeps a single
    s.skip = star.skip;
    return s;
}

PpmConversion ppm_star_from(double ra_rad, double dec_rad, double pm_ra_cosdec_mas, double pm_dec_mas,
                            double v_mag, unsigned char spectral) {
    PpmConversion c;
    // Adding a full turn first brings a small negative angle into range: -1 h becomes 23 h.
    const double ra_hours = std::fmod(ra_rad * 12 / std::numbers::pi + 24, 24.0);
    // A value just under 24 h can round up to 86400000, which the remainder turns into 0.
    c.star.ra_ms = std::lround(ra_hours * 3600000) % kMsPerDay;
    c.star.dec_centi = std::lround(dec_rad * 180 / std::numbers::pi * kCentiPerDegree);
    // 0.0001 s of time is 0.0015" of a great circle at the equator, 1/cos(dec) of it elsewhere.
    const double cos_dec = std::max(std::cos(dec_rad), 1e-9);
    // At declination 60 degrees, 30 mas a year gives 30 / (1.5 * 0.5) = 40 units. Near a pole the
    // floor on cos_dec keeps the quotient finite, and the clamp does the rest.
    c.star.pm_ra = clamp_motion(pm_ra_cosdec_mas / (1.5 * cos_dec), c.clamped);
    c.star.pm_dec = clamp_motion(pm_dec_mas, c.clamped);
    // V = 5.5 gives 155. A magnitude outside -10 to 15.5 is limited silently, without setting
    // clamped.
    c.star.magnitude_code = static_cast<int>(std::clamp(std::lround((v_mag + 10) * 10), 0L, 255L));
    c.star.spectral = spectral;
    return c;
}

double ppm_dec_degrees(const PpmStar& s) { return static_cast<double>(s.dec_centi) / kCentiPerDegree; }

std::string primary_zone_of(double dec_deg) {
    if (dec_deg > 0) return std::string("ppm") + tens_digit(dec_deg) + "0";
    // Exactly 0 falls in ppm-00N and exactly -2.2 in ppm-00S; -10 goes on to the next line and
    // gives ppm-10.
    if (dec_deg > -10) return dec_deg > -2.2 ? "ppm-00N" : "ppm-00S";
    return std::string("ppm-") + tens_digit(-dec_deg) + "0";
}

std::string supplement_zone_of(double dec_deg) {
    if (dec_deg > 0 && dec_deg < 10) return "ppm700";
    if (dec_deg < 0) return std::string("ppm7-") + tens_digit(-dec_deg) + "0";
    return "";
}

}  // namespace zelmar::data
