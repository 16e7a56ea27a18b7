/*
 * Checks the reader of Stellarium star files against real records and against stars written by the
 * fixtures. A real record is held as hex text, wrapped by one_record_file in a header and a table
 * of star counts per triangle, written to a temporary directory and read back for position, motion
 * and magnitude. The fixture stars go through write_stellarium_catalogue in both record types,
 * which covers the poles and 0h. The last test hands the reader files it must refuse.
 */
#include "data/stellarium_stars.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <numbers>

#include "test_support/temp_dir.hpp"
#include "time/angle_constants.hpp"
#include "tools/data/star_fixtures.hpp"

namespace zelmar::data {
namespace {

constexpr double kDeg = time::kRadiansPerDegree;
constexpr double kArcsec = kDeg / 3600;

// Takes two digits per byte, so "5d7e" gives 0x5d, 0x7e. An odd last digit is dropped, and a pair
// that does not start with a hex digit makes std::stoi throw.
std::vector<unsigned char> from_hex(const std::string& hex) {
    std::vector<unsigned char> out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(static_cast<unsigned char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

// A file holding one record, copied byte for byte from the installed catalogues, in its
// triangle.
std::filesystem::path one_record_file(const std::filesystem::path& dir, std::uint32_t type, std::uint32_t level,
                                      std::int32_t mag_min, std::uint32_t range, std::uint32_t steps,
                                      std::size_t triangle, const std::string& hex) {
    std::string out;
    // The header is eight 32-bit words. A negative magnitude limit keeps its bit pattern in the
    // cast: -2000 is written as 4294965296.
    for (std::uint32_t v : {kStellariumMagic, type, 0u, 0u, level, static_cast<std::uint32_t>(mag_min), range, steps})
        test_support::put_u32(out, v);
    // Twenty triangles at level 0, four times as many with each level: 20 << 6 = 1280 at level 3.
    const std::size_t triangles = 20u << (2 * level);
    // The count of 1 at this place is what ties the record to its triangle; a triangle past the
    // end of the table would leave the record uncounted.
    for (std::size_t z = 0; z < triangles; ++z) test_support::put_u32(out, z == triangle ? 1 : 0);
    for (unsigned char c : from_hex(hex)) out += static_cast<char>(c);
    const auto path = dir / ("t" + std::to_string(type) + ".cat");
    // The unnamed stream closes at the end of this statement, so the bytes are on disk before the
    // path is handed to a reader.
    std::ofstream(path, std::ios::binary) << out;
    return path;
}

TEST(StellariumTriangles, ScaleHalvesWithEachLevel) {
    const double expected[] = {0.763932, 0.381966, 0.190983, 0.0954915};
    for (int level = 0; level < 4; ++level) EXPECT_NEAR(triangle_scale(level), expected[level], 1e-6) << level;
    EXPECT_EQ(triangle_frames(3).size(), 1280u);
}

TEST(StellariumRecords, SiriusFromTheHipparcosFile) {
    test_support::TempDir dir;
    // stars_0_0v0_8.cat, triangle 14 of level 0: HIP 32349.
    const auto path = one_record_file(dir.path(), 0, 0, -2000, 12800, 256, 14,
                                      "5d7e0000772e9be34e6af6cc100b420127e6ffff8bc7ffff21940000");
    const auto stars = read_stellarium_catalogue(path, 0);
    ASSERT_EQ(stars.size(), 1u);
    const StellariumStar& s = stars[0];
    EXPECT_EQ(s.hip, 32349);
    EXPECT_EQ(s.component, 0);
    // Sirius, J2000: 6h 45m 08.917s, -16 42' 58.02".
    EXPECT_NEAR(s.ra_rad, (6 + 45 / 60.0 + 8.917 / 3600) * 15 * kDeg, 0.005 * kArcsec);
    // The minus stands before the whole sum: -16 42' 58.02" is -16.7161 degrees, while a minus on
    // the degrees alone would give -15.2839.
    EXPECT_NEAR(s.dec_rad, -(16 + 42 / 60.0 + 58.02 / 3600) * kDeg, 0.005 * kArcsec);
    EXPECT_NEAR(s.pm_ra_mas, -546.02, 0.01);
    EXPECT_NEAR(s.pm_dec_mas, -1223.10, 0.01);
    // One step is 12800 / 256 = 50 thousandths of a magnitude, so step 11 begins at -2000 + 550 =
    // -1450.
    EXPECT_NEAR(s.v_mag, -1.425, 1e-9);  // the middle of the bin -1.45 ... -1.40
    EXPECT_GT(s.spectral_index, 0);
}

TEST(StellariumRecords, TychoStarFromThe80BitFile) {
    test_support::TempDir dir;
    // stars_3_1v0_4.cat, triangle 1178 of level 3; kstars-data lists it at 01 40 41.85
    // +36 12 25.3 with (168.0, -49.1) mas/yr.
    const auto path = one_record_file(dir.path(), 1, 3, 9000, 1500, 30, 1178, "80c7f3a4207946960f02");
    const auto stars = read_stellarium_catalogue(path, 3);
    ASSERT_EQ(stars.size(), 1u);
    const StellariumStar& s = stars[0];
    EXPECT_EQ(s.hip, 0);
    EXPECT_EQ(s.catalogue, 3);
    EXPECT_NEAR(s.ra_rad, (1 + 40 / 60.0 + 41.85 / 3600) * 15 * kDeg, 0.1 * kArcsec);
    EXPECT_NEAR(s.dec_rad, (36 + 12 / 60.0 + 25.3 / 3600) * kDeg, 0.1 * kArcsec);
    // The expected motions come from the kstars-data listing, not from the record, so they need
    // agree only within 5 and 8 mas/yr.
    EXPECT_NEAR(s.pm_ra_mas, 168.0, 5);
    EXPECT_NEAR(s.pm_dec_mas, -49.1, 8);
    // Again 1500 / 30 = 50 thousandths a step: step 0 runs from 9.00 to 9.05.
    EXPECT_NEAR(s.v_mag, 9.025, 1e-9);
}

TEST(StellariumRecords, PackedStarsComeBackWhereTheyWerePut) {
    // Both record types, near the poles, across 0h and with motions of either sign.
    const test_support::FixtureStar cases[] = {
        {0.001, 0.0, 100, -200, 3, 7, 0},   {359.999, -0.5, -300, 50, 10, 8, 1},
        {123.4, 89.95, 20, 20, 5, 9, 2},     {250.0, -89.9, -40, -60, 29, 10, 0},
        {45.0, 31.7, 0, 0, 0, 11, 0},
    };
    test_support::TempDir dir;
    for (int type : {0, 1}) {
        const auto path = dir.path() / "c.cat";
        test_support::write_stellarium_catalogue(path, type, type == 0 ? 1 : 3, 6000, {std::begin(cases), std::end(cases)});
        auto stars = read_stellarium_catalogue(path, 2);
        ASSERT_EQ(stars.size(), std::size(cases));
        // The file is ordered by triangle: find each case by its magnitude bin.
        for (const auto& c : cases) {
            const StellariumStar* found = nullptr;
            // This works because no two cases share a magnitude code: code 3 is looked for at 6.0
            // + 0.15 + 0.025 = 6.175. A new case needs a code of its own, or the last match would
            // be taken for both.
            for (const auto& s : stars)
                if (std::fabs(s.v_mag - (6.0 + c.mag_code * 0.05 + 0.025)) < 1e-9) found = &s;
            ASSERT_NE(found, nullptr) << c.mag_code;
            const double tolerance = type == 0 ? 1e-4 * kArcsec : 0.05 * kArcsec;
            double dra = found->ra_rad - c.ra_deg * kDeg;
            // Brings the difference into -pi ... pi, so that 359.999 degrees read back as -0.001
            // counts as equal.
            dra = std::remainder(dra, 2 * std::numbers::pi);
            // The cosine turns the difference in right ascension into one along the sky. At
            // declination 89.95 it is about 0.00087, so a large step in the coordinate is a tiny
            // one in place.
            EXPECT_NEAR(dra * std::cos(c.dec_deg * kDeg), 0, tolerance) << type << " " << c.ra_deg;
            EXPECT_NEAR(found->dec_rad, c.dec_deg * kDeg, tolerance) << type << " " << c.dec_deg;
            EXPECT_NEAR(found->pm_ra_mas, c.pm_ra_mas, 0.1) << type;
            EXPECT_NEAR(found->pm_dec_mas, c.pm_dec_mas, 0.1) << type;
            if (type == 0) {
                EXPECT_EQ(found->hip, c.hip);
            }
            if (type == 0) {
                EXPECT_EQ(found->component, c.component);
            }
        }
    }
}

TEST(StellariumRecords, RefusesWhatIsNotACatalogue) {
    test_support::TempDir dir;
    const auto junk = dir.path() / "junk.cat";
    // 64 bytes are more than the 32 of the header, so the refusal does not hang on a header cut
    // short.
    std::ofstream(junk, std::ios::binary) << std::string(64, 'x');
    EXPECT_THROW(read_stellarium_catalogue(junk, 0), std::runtime_error);
    // The count table promises one record, but 6 of its 28 bytes follow.
    const auto cut = one_record_file(dir.path(), 0, 0, -2000, 12800, 256, 14, "5d7e0000772e");
    EXPECT_THROW(read_stellarium_catalogue(cut, 0), std::runtime_error);
}

}  // namespace
}  // namespace zelmar::data
