/*
 * Checks the binary records that hold a planet's series terms, from single bytes up to computed
 * positions. A term is encoded to 26 bytes, a list of terms to those records one after another,
 * and decoding has to give back the same bits. Values outside the format are refused on both ways,
 * with std::invalid_argument when encoding and std::runtime_error when decoding. The evaluation
 * tests work on terms in memory and need no file.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include "data/planet_series_file.hpp"

namespace zelmar::data {
namespace {

TEST(PlanetSeriesFile, RecordLayout) {
    const auto record = encode_planet_series_term({2, 5, 1.0, -2.0, 0.5});
    // Coordinate and power are stored as ASCII digits, followed by amplitude, phase and frequency
    // as 8-byte doubles: 2 + 3 x 8 = 26 bytes.
    const unsigned char expected[26] = {
        '2', '5',
        0, 0, 0, 0, 0, 0, 0xf0, 0x3f,   // 1.0, little-endian
        0, 0, 0, 0, 0, 0, 0x00, 0xc0,   // -2.0
        0, 0, 0, 0, 0, 0, 0xe0, 0x3f,   // 0.5
    };
    EXPECT_EQ(std::memcmp(record.data(), expected, 26), 0);
}

TEST(PlanetSeriesFile, RoundTripKeepsEveryBit) {
    // These include values that a detour through short decimal text would change, such as 0.1 +
    // 0.2 and the smallest denormal.
    const std::vector<PlanetSeriesTerm> terms = {
        {1, 0, 1.0000010178, 0.0, 0.0},
        {2, 3, 0.1 + 0.2, 6.283185307179586, 6283.0758499914},
        {3, 5, std::numeric_limits<double>::denorm_min(), 3.141592653589793, 1e6},
        {1, 1, 4.2e-13, 1e-300, 77713.7714681205},
    };
    const std::string bytes = encode_planet_series(terms);
    ASSERT_EQ(bytes.size(), terms.size() * kPlanetSeriesRecordBytes);
    const auto back = decode_planet_series(bytes);
    ASSERT_EQ(back.size(), terms.size());
    for (size_t i = 0; i < terms.size(); ++i) {
        EXPECT_EQ(back[i].coordinate, terms[i].coordinate) << i;
        EXPECT_EQ(back[i].power, terms[i].power) << i;
        // Comparing the bits is stricter than ==, which takes 0.0 and -0.0 as equal.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(back[i].amplitude), std::bit_cast<std::uint64_t>(terms[i].amplitude)) << i;
        EXPECT_EQ(std::bit_cast<std::uint64_t>(back[i].phase), std::bit_cast<std::uint64_t>(terms[i].phase)) << i;
        EXPECT_EQ(std::bit_cast<std::uint64_t>(back[i].frequency), std::bit_cast<std::uint64_t>(terms[i].frequency)) << i;
    }
}

TEST(PlanetSeriesFile, RefusesWhatTheFormatCannotHold) {
    // One step outside each limit: the coordinate runs from 1 to 3 and the power from 0 to 5.
    const PlanetSeriesTerm bad[] = {{0, 0, 1, 0, 0}, {4, 0, 1, 0, 0}, {1, -1, 1, 0, 0}, {1, 6, 1, 0, 0}};
    for (const auto& t : bad) EXPECT_THROW(encode_planet_series_term(t), std::invalid_argument) << t.coordinate << t.power;
    std::string bytes = encode_planet_series({{1, 0, 1, 0, 0}});
    EXPECT_THROW(decode_planet_series(bytes.substr(0, 25)), std::runtime_error);
    // Byte 1 is the power digit, so the record keeps its right length and fails on its content
    // alone.
    bytes[1] = '6';
    EXPECT_THROW(decode_planet_series(bytes), std::runtime_error);
}

TEST(PlanetSeriesFile, EvaluatesTermsOfEachCoordinateAndPower) {
    const std::vector<PlanetSeriesTerm> terms = {
        {1, 0, 2.0, 0.5, 10.0},
        {2, 1, 3.0, 1.0, 0.0},
        {3, 2, 0.5, 0.0, 100.0},
        {1, 5, 1.0, 0.0, 0.0},
    };
    // At J2000.0 T = 0: each term of power 0 gives A cos B and the others nothing.
    auto at_epoch = evaluate_planet_series(terms, 2451545.0);
    EXPECT_DOUBLE_EQ(at_epoch[0], 2.0 * std::cos(0.5));
    EXPECT_DOUBLE_EQ(at_epoch[1], 0.0);
    EXPECT_DOUBLE_EQ(at_epoch[2], 0.0);
    const double t = 0.25;  // a quarter millennium
    auto later = evaluate_planet_series(terms, 2451545.0 + t * 365250);
    // A term adds A cos(B + C T) T^power, with T in millennia of 365250 days. Two terms share
    // coordinate 1 here: 2 cos 3 + 0.25^5 = -1.97998 + 0.00098.
    EXPECT_NEAR(later[0], 2.0 * std::cos(0.5 + 10.0 * t) + std::pow(t, 5), 1e-14);
    EXPECT_NEAR(later[1], 3.0 * std::cos(1.0) * t, 1e-14);
    EXPECT_NEAR(later[2], 0.5 * std::cos(100.0 * t) * t * t, 1e-14);
}

}  // namespace
}  // namespace zelmar::data
