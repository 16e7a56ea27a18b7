#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>

#include "ephemeris/planet_series.hpp"
#include "ephemeris/tree_ephemeris.hpp"
#include "ephemeris_files.hpp"
#include "test_support/temp_dir.hpp"

namespace zelmar::ephemeris {
namespace {

using testing::encode_terms;
using testing::write_bytes;

class PlanetSeriesTest : public ::testing::Test {
protected:
    void write_mars(const std::vector<PlanetSeriesTerm>& terms) {
        write_bytes(root.path() / "planets" / "mars.dat", encode_terms(terms));
    }
    test_support::TempDir root;
    // The series are computed from the tree's files alone: no platform, no console.
    platform::Files files{root.path()};
    TreeEphemeris eph{files};
};

TEST_F(PlanetSeriesTest, AtJ2000EveryPowerZeroTermGivesACosBAndHigherPowersNothing) {
    write_mars({{1, 0, 1.5, 0.25, 100}, {2, 0, 0.75, 1.0, 200}, {3, 0, 0.5, 2.0, 300},
                {1, 1, 0.4, 0.0, 400}, {2, 3, 0.3, 0.0, 500}, {3, 5, 0.2, 0.0, 600}, {1, 0, 0.1, 3.0, 700}});
    const PlanetPosition pos = compute_planet_position(eph, 2451545.0, 4, 0);
    const double x = 1.5 * std::cos(0.25) + 0.1 * std::cos(3.0), y = 0.75 * std::cos(1.0), z = 0.5 * std::cos(2.0);
    EXPECT_DOUBLE_EQ(pos.radius_au, std::sqrt(x * x + y * y + z * z));
    EXPECT_NEAR(pos.longitude_rad, std::atan2(y, x) + (y < 0 ? 2 * std::numbers::pi : 0), 1e-14);
    EXPECT_NEAR(pos.latitude_rad, std::atan2(z, std::hypot(x, y)), 1e-14);
    // The rotation from the ecliptic and equinox of VSOP87 to the FK5 equator of J2000, as
    // Bretagnon and Francou publish it with the VSOP87 files (and Meeus, Astronomical
    // Algorithms, after them). The program's first row carries 4.54036e-07 for 4.40360e-07,
    // 3 milliarcseconds that its results keep: within the 2e-8 AU allowed here.
    constexpr double kFk5[3][3] = {{1.000000000000, 0.000000440360, -0.000000190919},
                                   {-0.000000479966, 0.917482137087, -0.397776982902},
                                   {0.000000000000, 0.397776982902, 0.917482137087}};
    for (int row = 0; row < 3; ++row)
        EXPECT_NEAR(pos.equatorial_au[row], kFk5[row][0] * x + kFk5[row][1] * y + kFk5[row][2] * z, 2e-8) << row;
}

TEST_F(PlanetSeriesTest, PowersOfTAndTheFrequencyCountAwayFromJ2000) {
    write_mars({{1, 2, 3.0, 0.5, 2.0}, {2, 0, 1.0, 0.0, 0.0}});
    const double jd = 2451545.0 + 365250 * 0.3;  // T = 0.3 millennia
    const PlanetPosition pos = compute_planet_position(eph, jd, 4, 0);
    const double t = (jd - 2451545.0) / 365250;
    EXPECT_NEAR(pos.radius_au, std::hypot(3.0 * std::cos(0.5 + 2.0 * t) * t * t, 1.0), 1e-14);
}

TEST_F(PlanetSeriesTest, ThresholdStopsAfterTheFirstTermBelowIt) {
    write_mars({{1, 0, 2.0, 0, 0}, {1, 0, 0.5, 0, 0}, {1, 0, 0.25, 0, 0}, {1, 0, 0.125, 0, 0}, {2, 0, 1e-9, 0, 0}});
    const struct { float threshold; double x; } cases[] = {
        {0, 2.875},       // every term
        {3.0f, 2.0},      // larger than the first amplitude: exactly one term
        {1.0f, 2.5},      // 0.5 is below it and still counts
        {0.3f, 2.75},
        {0.2f, 2.875},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(compute_planet_position(eph, 2451545.0, 4, c.threshold).equatorial_au[0], c.x, 1e-6) << c.threshold;
}

TEST_F(PlanetSeriesTest, LongitudeLiesInZeroToTwoPiInEveryQuadrant) {
    for (double angle = 0.05; angle < 2 * std::numbers::pi; angle += 0.4) {
        // Amplitudes are never negative (a negative one would be below a threshold of 0).
        write_mars({{1, 0, 1, angle, 0}, {2, 0, 1, angle - std::numbers::pi / 2, 0}});
        // Fresh content of the same size: the cache must see the new file.
        std::filesystem::last_write_time(root.path() / "planets" / "mars.dat",
                                         std::filesystem::file_time_type::clock::now() +
                                             std::chrono::seconds(static_cast<long>(angle * 10)));
        const double l = compute_planet_position(eph, 2451545.0, 4, 0).longitude_rad;
        EXPECT_GE(l, 0);
        EXPECT_LT(l, 2 * std::numbers::pi);
        EXPECT_NEAR(l, angle, 1e-12);
    }
}

TEST_F(PlanetSeriesTest, TermCountIsTheLengthOver26RoundedHalfToEven) {
    // Two terms take 52 bytes and three take 78, so 12 extra bytes make 2.46 terms and 14 make
    // 2.54. Only 13 extra bytes hit an exact half, where the even count wins.
    const std::string two = encode_terms({{1, 0, 1, 0, 0}, {1, 0, 2, 0, 0}});
    const std::string three = two + encode_terms({{1, 0, 4, 0, 0}});
    EXPECT_EQ(decode_planet_series(two + std::string(12, 'x')).size(), 2u);
    EXPECT_EQ(decode_planet_series(two + std::string(13, '\0')).size(), 2u);   // 2.5 -> 2
    EXPECT_EQ(decode_planet_series(three + std::string(13, '\0')).size(), 4u); // 3.5 -> 4
    EXPECT_EQ(decode_planet_series(two + std::string(14, 'x')).size(), 3u);
    // The part of a last record that is not there reads as zero bytes.
    const auto partial = decode_planet_series(two + three.substr(52, 10) + std::string(4, '\0'));
    // The 14 extra bytes round up to a third record. Its first 10 bytes hold the two digits and
    // the whole amplitude; the phase starts after them, with four zero bytes present and the rest
    // absent.
    ASSERT_EQ(partial.size(), 3u);
    EXPECT_EQ(partial[2].amplitude, 4.0);
    EXPECT_EQ(partial[2].phase, 0.0);
}

TEST(PlanetSeriesFault, DamagedBytesAreNamedSoundOnesPass) {
    const std::string sound = encode_terms({{1, 0, 1, 0, 0}, {2, 0, 1, 0, 0}, {3, 1, 0.5, 0, 2}});
    std::string bad_coordinate = sound, bad_power = sound, nan = sound;
    bad_coordinate[26] = '4';
    bad_power[27] = '6';
    const double not_finite = std::nan("");
    std::memcpy(nan.data() + 26 + 10, &not_finite, 8);  // little-endian on every machine it runs on
    const struct { std::string bytes; const char* fault; } cases[] = {
        {sound, ""},
        {"", "it is empty"},
        {"abc", "its length of 3 bytes is not a whole number of 26-byte terms"},
        {sound.substr(0, 70), "its length of 70 bytes is not a whole number of 26-byte terms"},
        {bad_coordinate, "term 2 has no coordinate 1 to 3"},
        {bad_power, "term 2 has no power 0 to 5"},
        {nan, "term 2 holds a number that is not finite"},
        {encode_terms({{1, 0, 1, 0, 0}, {2, 0, 1, 0, 0}}), "it has no terms of Z"},
        {std::string(260, '\x9c'), "term 1 has no coordinate 1 to 3"},
    };
    for (const auto& c : cases) {
        const platform::Failure fault = planet_series_fault(c.bytes);
        EXPECT_EQ(fault.message(), c.fault) << c.bytes.size();
        EXPECT_EQ(fault.kind(), std::string(c.fault).empty() ? platform::FailureKind::none : platform::FailureKind::stated);
    }
}

TEST_F(PlanetSeriesTest, MissingFileGoesToTheTrapAndSumsToNothing) {
    std::vector<int> codes;
    files.set_trap([&](int code) {
        codes.push_back(code);
        return platform::TrapAnswer::skip;
    });
    std::filesystem::create_directories(root.path() / "planets");
    compute_planet_position(eph, 2451545.0, 2, 0);
    compute_planet_position(eph, 2451545.0, 9, 0);  // no file name for 9
    EXPECT_EQ(codes, (std::vector<int>{platform::err::kFileNotFound, platform::err::kBadFileName}));
    EXPECT_FALSE(std::filesystem::exists(root.path() / "planets" / "venus.dat"));
}

TEST_F(PlanetSeriesTest, MissingFileWithoutTrapEndsTheProgram) {
    EXPECT_THROW(compute_planet_position(eph, 2451545.0, 2, 0), platform::FatalError);
}

TEST_F(PlanetSeriesTest, KeptTermsGiveWhatAFreshReadGives) {
    testing::write_all_series(root.path());
    for (double jd = 2440000.5; jd < 2470000; jd += 3333.3) {
        for (int planet = 1; planet <= 8; ++planet) {
            const auto bytes = [&] {
                std::ifstream in(root.path() / "planets" / planet_series_file(planet).substr(16), std::ios::binary);
                return std::string(std::istreambuf_iterator<char>(in), {});
            }();
            const Vec3 fresh = sum_planet_series(decode_planet_series(bytes), jd, 0.0001f);
            const PlanetPosition kept = compute_planet_position(eph, jd, planet, 0.0001f);
            EXPECT_EQ(planet_position_from_ecliptic(fresh).equatorial_au, kept.equatorial_au);
        }
    }
}

// Two trees in one process each get their own series, and a run that holds its tree takes
// the terms it read once, whatever happens to the file meanwhile, until the hold ends.
TEST_F(PlanetSeriesTest, EachTreeKeepsItsOwnSeriesAndAHoldTrustsWhatItRead) {
    const test_support::TempDir other_root;
    write_bytes(other_root.path() / "planets" / "mars.dat", encode_terms({{1, 0, 2.0, 0, 0}}));
    platform::Files other_files(other_root.path());
    TreeEphemeris other(other_files);
    write_mars({{1, 0, 1.0, 0, 0}});
    const auto x = [](TreeEphemeris& on) { return compute_planet_position(on, 2451545.0, 4, 0).equatorial_au[0]; };
    EXPECT_NEAR(x(eph), 1.0, 1e-6);
    EXPECT_NEAR(x(other), 2.0, 1e-6);
    {
        const platform::Files::TreeHold hold(files);
        EXPECT_NEAR(x(eph), 1.0, 1e-6);
        write_mars({{1, 0, 3.0, 0, 0}, {2, 0, 1.0, 0, 0}});  // another size: a stamp would tell
        EXPECT_NEAR(x(eph), 1.0, 1e-6) << "within the hold the terms read first stay";
    }
    EXPECT_NEAR(x(eph), 3.0, 1e-6) << "after it the file is read afresh";
    std::filesystem::remove(root.path() / "planets" / "mars.dat");
    EXPECT_THROW(x(eph), platform::FatalError) << "a file gone is missed at once outside a hold";
}

}  // namespace
}  // namespace zelmar::ephemeris
