/*
 * Checks the 24-byte record of the one-off star, 14 bytes of packed values and a 10-byte name,
 * from both sides. One test compares the encoder's bytes with values worked out by hand; others
 * pass them through a decoder written here and allow half a unit of rounding. Values that do not
 * fit their bytes must throw, and the star shipped by default is held against its catalogue place.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "data/one_off_star.hpp"
#include "time/angle_constants.hpp"

namespace zelmar::data {
namespace {

// The star of a 14-byte record, decoded the way the catalogue readers decode it.
struct Decoded {
    // The motions stay in the record's units: 0.0001 s of time a year in right ascension, 0.001
    // arcsecond a year in declination.
    double ra_hours, dec_deg, pm_ra_units, pm_dec_units, magnitude;
};
Decoded decode(const std::array<unsigned char, 24>& b) {
    Decoded d;
    d.ra_hours = (b[0] & 127) + (b[1] & 127) / 60.0 + (256 * b[2] + b[3]) / 3600000.0;
    double dec = std::abs(b[6] - 128) + (b[7] & 127) / 60.0 + ((b[8] - 128) + (b[9] - 128) / 100.0) / 3600.0;
    // A southern star stores 127 - degrees, so the sum above is one degree too large. For -0.5 the
    // bytes are 127 and 30, the sum is 1.5, and 1 - 1.5 = -0.5. The sign thus survives at zero
    // degrees.
    if (b[6] < 128) dec = 1 - dec;
    d.dec_deg = dec;
    d.pm_ra_units = 100 * b[4] + b[5] - 17928;
    d.pm_dec_units = 100 * b[10] + b[11] - 17928;
    d.magnitude = b[12] / 10.0 - 10;
    return d;
}

TEST(OneOffStar, EncodesAsTheCatalogueZonesDo) {
    StarPlace s;
    s.ra_hours = 12 + 34 / 60.0 + 56.789 / 3600.0;
    s.dec_deg = -0.5;
    s.pm_ra_s_per_yr = -0.0012;
    s.pm_dec_as_per_yr = 0.012;
    s.magnitude = 9.3;
    s.spectral = 7;
    s.name = "Test star extra";
    const auto b = encode_one_off_star(s);
    EXPECT_EQ(b[0], 12);
    EXPECT_EQ(b[1], 34);
    EXPECT_EQ(b[2], 221);  // 56789 ms
    EXPECT_EQ(b[3], 213);
    EXPECT_EQ(b[4], 179);  // 17916
    EXPECT_EQ(b[5], 16);
    EXPECT_EQ(b[6], 127);  // -0 degrees
    EXPECT_EQ(b[7], 30);
    EXPECT_EQ(b[8], 128);
    EXPECT_EQ(b[9], 128);
    EXPECT_EQ(b[10], 179);  // 17940
    EXPECT_EQ(b[11], 40);
    EXPECT_EQ(b[12], 193);
    EXPECT_EQ(b[13], 7);
    // The name is cut to ten characters, the last of them a blank here.
    EXPECT_EQ(std::string(b.begin() + 14, b.end()), "Test star ");
}

TEST(OneOffStar, DecodesBackToTheStarWithinItsUnits) {
    const struct { double ra, dec, pm_ra, pm_dec, mag; } stars[] = {
        {10.139530833, 11.967208333, -0.0170, 0.006, 1.4},
        {13.419883, -11.161319, -0.0021, -0.031, 1.0},  // south: 127 - degrees
        {23.9999999, -89.99, 0.5, -5, 15.5},            // rounds up to 0 h
        {0, 0, 0, 0, -10},
        {5.5, -23.25, 0.7671, 7.671, 0},                // the largest motions the bytes hold
        {18.6156, 38.7837, 0.0172, 0.287, 0.03},
    };
    for (const auto& s : stars) {
        StarPlace in;
        in.ra_hours = s.ra;
        in.dec_deg = s.dec;
        in.pm_ra_s_per_yr = s.pm_ra;
        in.pm_dec_as_per_yr = s.pm_dec;
        in.magnitude = s.mag;
        const Decoded d = decode(encode_one_off_star(in));
        // Compares hours around the circle: 23.9999999 h is stored as 0 h, a raw difference of
        // almost -24. Adding 36, reducing by 24 and taking off 12 leaves 0.0000001 h.
        EXPECT_NEAR(std::fmod(d.ra_hours - s.ra + 36, 24) - 12, 0, 0.5 / 3600000 + 1e-12) << s.ra;
        EXPECT_NEAR(d.dec_deg, s.dec, 0.005 / 3600 + 1e-12) << s.dec;
        EXPECT_NEAR(d.pm_ra_units, s.pm_ra * 10000, 0.5) << s.pm_ra;
        EXPECT_NEAR(d.pm_dec_units, s.pm_dec * 1000, 0.5) << s.pm_dec;
        EXPECT_NEAR(d.magnitude, s.mag, 0.05 + 1e-9) << s.mag;
    }
}

// Each value lies just outside what its bytes hold. A motion of 0.7672 s is 7672 + 17928 = 25600,
// whose high part would be 256; -1.8 s gives -72. Magnitude 15.6 would need 256, and -10.1 would
// need -1.
TEST(OneOffStar, RefusesValuesBeyondTheirBytes) {
    const struct { double pm_ra, pm_dec, mag; } bad[] = {{0.7672, 0, 1}, {-1.8, 0, 1}, {0, 7.672, 1}, {0, 0, 15.6}, {0, 0, -10.1}};
    for (const auto& c : bad) {
        StarPlace s;
        s.pm_ra_s_per_yr = c.pm_ra;
        s.pm_dec_as_per_yr = c.pm_dec;
        s.magnitude = c.mag;
        EXPECT_THROW(encode_one_off_star(s), std::out_of_range) << c.pm_ra << " " << c.pm_dec << " " << c.mag;
    }
}

TEST(OneOffStar, TheShippedStarIsRegulus) {
    const StarPlace regulus = default_one_off_star();
    const auto b = encode_one_off_star(regulus);
    EXPECT_EQ(std::string(b.begin() + 14, b.end()), "Regulus   ");
    const Decoded d = decode(b);
    // J2000: 10h 08m 22.311s, +11 58' 01.95"; mu_alpha cos(delta) -248.73 mas/yr, mu_delta
    // +5.59 mas/yr; V 1.40.
    EXPECT_NEAR(d.ra_hours * 3600, 10 * 3600 + 8 * 60 + 22.311, 0.0005);
    EXPECT_NEAR(d.dec_deg * 3600, 11 * 3600 + 58 * 60 + 1.95, 0.005);
    // Tenths of a millisecond of time become milliseconds, times 15 milliarcseconds, and the
    // cosine turns the change in right ascension into motion on the sky.
    const double pm_ra_mas = d.pm_ra_units / 10.0 * 15 * std::cos(d.dec_deg / time::kDegreesPerRadian);
    EXPECT_NEAR(pm_ra_mas, -248.73, 0.5 * 1.5);  // half a unit of 0.0001 s of time
    EXPECT_NEAR(d.pm_dec_units, 5.59, 0.5);
    EXPECT_NEAR(d.magnitude, 1.4, 1e-9);
}

}  // namespace
}  // namespace zelmar::data
