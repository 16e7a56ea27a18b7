/*
 * Exercises packing a star into a fixed record of bytes and reading it back. Hand-written bytes go
 * through the decoder to radians, and integer star fields go through the encoder, whose bytes are
 * then checked directly, unpacked to the same integers and decoded. Separate cases cover rounding
 * and clamping when catalogue values become those integers, and the choice of zone names from a
 * declination in degrees.
 */
#include "data/ppm_record.hpp"

#include <gtest/gtest.h>

#include "time/angle_constants.hpp"

#include <cmath>

namespace zelmar::data {
namespace {

// Bytes not given stay zero. The loop does not check the count, so pass no more values than the
// record holds.
PpmRecord bytes(std::initializer_list<int> b) {
    PpmRecord r{};
    std::size_t i = 0;
    for (int v : b) r[i++] = static_cast<unsigned char>(v);
    return r;
}

TEST(PpmRecord, DecodesTheFieldsAsTheProgramReadsThem) {
    // B1 = 133: 5 hours with the skip flag.
    auto s = decode_ppm_record(bytes({133, 0, 0, 0, 179, 28, 128, 0, 128, 128, 179, 28, 100, 0}).data());
    EXPECT_TRUE(s.skip);
    // The skip flag is the 128 in the first byte: 133 - 128 leaves 5 hours, at 15 degrees an hour.
    EXPECT_DOUBLE_EQ(s.ra_rad, 5 * 15 / time::kDegreesPerRadian);
    EXPECT_EQ(s.dec_rad, 0.0);  // B7 128, B8 0, B9 128, B10 128
    EXPECT_EQ(s.pm_ra, 0);      // 179, 28
    EXPECT_DOUBLE_EQ(s.magnitude, 0.0);
    s = decode_ppm_record(bytes({5, 0, 0, 0, 179, 40, 128, 0, 128, 128, 179, 16, 100, 0}).data());
    EXPECT_FALSE(s.skip);
    // Zero motion is stored as 179, 28, so with the same high byte a low byte of 40 gives 40 - 28
    // = 12 and one of 16 gives -12.
    EXPECT_EQ(s.pm_ra, 12);     // 179, 40: +0.0012 s of time a year
    EXPECT_EQ(s.pm_dec, -12);
}

TEST(PpmRecord, StoresSouthernDegreesBelow128) {
    // Northern degrees are stored as 128 + d and southern ones as 127 - d, so -23 gives 104 and -0
    // 30' gives 127, which keeps its sign apart from +0 30' at 128. Minutes are stored plainly,
    // seconds and hundredths with 128 added (59 gives 187, 99 gives 227), all three without sign.
    const struct { long dec_centi; int b7, b8, b9, b10; } cases[] = {
        {-(23 * 3600 + 15 * 60) * 100L, 104, 15, 128, 128},  // -23 15'
        {-30 * 60 * 100L, 127, 30, 128, 128},                 // -0 30'
        {30 * 60 * 100L, 128, 30, 128, 128},                  // +0 30'
        {0, 128, 0, 128, 128},
        {(89 * 3600 + 59 * 60 + 59) * 100L + 99, 217, 59, 187, 227},
        {-(89 * 3600 + 59 * 60 + 59) * 100L - 99, 38, 59, 187, 227},
    };
    for (const auto& c : cases) {
        PpmStar star;
        star.dec_centi = c.dec_centi;
        const PpmRecord r = encode_ppm_record(star);
        EXPECT_EQ(r[6], c.b7) << c.dec_centi;
        EXPECT_EQ(r[7], c.b8) << c.dec_centi;
        EXPECT_EQ(r[8], c.b9) << c.dec_centi;
        EXPECT_EQ(r[9], c.b10) << c.dec_centi;
        const double degrees = static_cast<double>(c.dec_centi) / 360000;
        EXPECT_NEAR(decode_ppm_record(r.data()).dec_rad, degrees / time::kDegreesPerRadian, 1e-15) << c.dec_centi;
    }
}

TEST(PpmRecord, EveryFieldSurvivesARoundTrip) {
    // The extremes are here: 86399999 ms is the last millisecond before 24h, and 32400000
    // hundredths of an arcsecond are 90 degrees.
    const PpmStar cases[] = {
        {0, 0, 0, 0, 0, ' ', false},
        {86399999, -32400000, kPpmMotionMin, kPpmMotionMax, 255, 'M', true},
        {45296789, 8372345, -380, -1223, 86, 'A', false},      // 12 34 56.789
        {60000 - 1, -1, kPpmMotionMax, kPpmMotionMin, 155, 'K', true},
        {3600000 * 23 + 59 * 60000 + 59999, 32400000, 1, -1, 100, 'G', false},
    };
    for (const auto& c : cases) {
        const PpmRecord r = encode_ppm_record(c);
        // Unpacking returns the stored integers, so these comparisons are exact; only the
        // decoder's radians and magnitude need a tolerance.
        const PpmStar back = unpack_ppm_record(r);
        EXPECT_EQ(back.ra_ms, c.ra_ms);
        EXPECT_EQ(back.dec_centi, c.dec_centi);
        EXPECT_EQ(back.pm_ra, c.pm_ra);
        EXPECT_EQ(back.pm_dec, c.pm_dec);
        EXPECT_EQ(back.magnitude_code, c.magnitude_code);
        EXPECT_EQ(back.spectral, c.spectral);
        EXPECT_EQ(back.skip, c.skip);
        const DecodedPpmStar d = decode_ppm_record(r.data());
        EXPECT_NEAR(d.ra_rad, static_cast<double>(c.ra_ms) / 3600000 * 15 / time::kDegreesPerRadian, 1e-13) << c.ra_ms;
        EXPECT_EQ(d.pm_ra, c.pm_ra);
        EXPECT_EQ(d.pm_dec, c.pm_dec);
        EXPECT_NEAR(d.magnitude, c.magnitude_code / 10.0 - 10, 1e-12);
        EXPECT_LT(r[5], 100);   // the low byte of a motion stays below 100
        EXPECT_LT(r[11], 100);
    }
}

TEST(PpmRecord, ConvertsCatalogueUnits) {
    constexpr double kDeg = time::kRadiansPerDegree;
    // Sirius: 6h 45m 08.917s -16 42' 58.02", (-546.02, -1223.10) mas/yr, V -1.425.
    const double dec = -(16 + 42 / 60.0 + 58.02 / 3600) * kDeg;
    const PpmConversion c = ppm_star_from((6 + 45 / 60.0 + 8.917 / 3600) * 15 * kDeg, dec, -546.02, -1223.10, -1.425, 'A');
    EXPECT_FALSE(c.clamped);
    EXPECT_EQ(c.star.ra_ms, (6 * 3600 + 45 * 60 + 8) * 1000L + 917);
    EXPECT_EQ(c.star.dec_centi, -((16 * 3600 + 42 * 60 + 58) * 100L + 2));
    // -546.02 mas of great circle is -570.1 mas of RA at this declination: -0.0380 s.
    EXPECT_EQ(c.star.pm_ra, -380);
    // Motion in Dec is kept in mas and needs no division by cos(dec), unlike the one in RA.
    EXPECT_EQ(c.star.pm_dec, -1223);
    // (-1.425 + 10) x 10 = 85.75, rounded to 86; cutting it off would give 85, or -1.5.
    EXPECT_EQ(c.star.magnitude_code, 86);  // -1.4
    // 23h 59m 59.9996s rounds to 0h, not to 24h.
    EXPECT_EQ(ppm_star_from((24 - 0.0004 / 3600) * 15 * kDeg, 0, 0, 0, 0, ' ').star.ra_ms, 0);
    // Barnard's star moves 10.3" a year in Dec, more than the record holds.
    const PpmConversion barnard = ppm_star_from(4.6 * kDeg, 4.69 * kDeg, -798.6, 10328.1, 9.5, 'M');
    // A motion out of range is held at the limit and reported through the flag, so the star is
    // still returned.
    EXPECT_TRUE(barnard.clamped);
    EXPECT_EQ(barnard.star.pm_dec, kPpmMotionMax);
}

TEST(PpmZones, NameTheBandOfADeclination) {
    // Bands are 10 degrees wide and named by their edge nearer the equator, which belongs to them.
    // The primary band from 0 to -10 is split at -2.2, with -2.2 itself in the S part, while the
    // supplement does not split it. Exactly 0 falls in ppm-00N and has no supplement; an empty
    // name also stands for 10 degrees and north.
    const struct { double dec; const char* primary; const char* supplement; } cases[] = {
        {0, "ppm-00N", ""},       {9.99, "ppm00", "ppm700"},  {10, "ppm10", ""},
        {-2.2, "ppm-00S", "ppm7-00"}, {-2.19, "ppm-00N", "ppm7-00"}, {-10, "ppm-10", "ppm7-10"},
        {23.5, "ppm20", ""},      {-23.5, "ppm-20", "ppm7-20"}, {5, "ppm00", "ppm700"},
        {-85, "ppm-80", "ppm7-80"}, {89.9, "ppm80", ""},     {1e-7, "ppm00", "ppm700"},
        {-1e-7, "ppm-00N", "ppm7-00"}, {-9.9999, "ppm-00S", "ppm7-00"}, {-19.999, "ppm-10", "ppm7-10"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(primary_zone_of(c.dec), c.primary) << c.dec;
        EXPECT_EQ(supplement_zone_of(c.dec), c.supplement) << c.dec;
    }
}

}  // namespace
}  // namespace zelmar::data
