// The star zones of the real data tree (built by the release builder from stellarium-data),
// read back as the program reads them and held against kstars-data's J2000 list.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <numbers>
#include <set>

#include "data/builder.hpp"
#include "data/kstars_stars.hpp"
#include "data/ppm_record.hpp"
#include "data/sky_grid.hpp"
#include "data/star_zones.hpp"
#include "test_support/temp_dir.hpp"
#include "time/angle_constants.hpp"
#include "tools/data/zone_reader.hpp"

namespace zelmar::data {
namespace {

// Decoded angles are in radians by the program's own factor, so multiplying by it, not by 180/pi,
// gives back the degrees the bands and the index are checked in.
constexpr double kProgramDegPerRad = time::kDegreesPerRadian;
const char* const kReference = "/usr/share/kstars/stars.dat";
const char* const kStellariumStars = "/usr/share/stellarium/stars/default";

// An unset variable gives an empty path, which SetUp takes as the sign to skip.
std::filesystem::path real_starcats() {
    const char* tree = std::getenv("ZELMAR_REAL_TREE");
    return tree ? std::filesystem::path(tree) / "starcats" : std::filesystem::path();
}

// Whether a declination (degrees) lies in a zone's band as the zone table gives it.
bool in_band(const std::string& zone, double d) {
    // The first ten degrees on either side of the equator do not follow the tens-digit rule below,
    // so these names are matched whole. The main zones split the southern ten degrees at -2.2; the
    // supplement's ppm7-00 does not.
    if (zone == "ppm-00N") return d > -2.2 && d <= 0;
    if (zone == "ppm-00S") return d > -10 && d <= -2.2;
    if (zone == "ppm700") return d > 0 && d < 10;
    if (zone == "ppm7-00") return d > -10 && d < 0;
    if (zone == "ppm00") return d > 0 && d < 10;
    // The last but one character is the tens digit: ppm40 gives 40 <= d < 50, and a southern name
    // with a 1 there gives -20 < d <= -10. The edge nearer the equator belongs to the band, so
    // neighbouring bands neither overlap nor leave a gap.
    const bool south = zone.find('-') != std::string::npos;
    const int tens = zone[zone.size() - 2] - '0';
    if (south) return d > -10.0 * tens - 10 && d <= -10.0 * tens;
    return d >= 10.0 * tens && d < 10.0 * tens + 10;
}

struct TreeStar {
    DecodedPpmStar star;
    long number;
};

// Points the tests at the starcats folder of a tree built beforehand. Skipping in SetUp also keeps
// the test body from running, so a machine without the tree or its star zones reports a skip, not
// a failure.
class RealStarTree : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = real_starcats();
        if (dir_.empty()) GTEST_SKIP() << "ZELMAR_REAL_TREE is not set (tools/test.sh builds the real tree)";
        if (!std::filesystem::exists(dir_ / "ppm00.dat"))
            GTEST_SKIP() << dir_ << " has no star zones (stellarium-data was not installed when it was built)";
    }
    std::filesystem::path dir_;
};

// Reads the zone files back and checks numbering, bands, order and index, then compares the star
// count with the source catalogues.
TEST_F(RealStarTree, ZonesHoldTheirBandsInOrderWithIndexesThatPointRight) {
    long previous_last = 0;
    std::set<std::string> main_records;
    long bright_expected = 0;
    long zone_stars = 0;
    // The bright role must come last: its check needs main_records and bright_expected, which the
    // other two roles fill.
    for (ZoneRole role : {ZoneRole::main, ZoneRole::supplement, ZoneRole::bright}) {
        // Each role numbers its stars in a run of its own, so the first zones must start at 1,
        // 700001 and 400001.
        previous_last = role == ZoneRole::main ? 0 : role == ZoneRole::supplement ? 700000 : 400000;
        for (const auto& name : zone_names(role)) {
            const auto zone = test_support::read_zone(dir_, name);
            ASSERT_FALSE(zone.records.empty()) << name;
            const long n = static_cast<long>(zone.records.size());
            // Numbers run on from the zone before, and the header's second number is the last.
            EXPECT_EQ(zone.first_number, previous_last + 1) << name;
            EXPECT_EQ(zone.last_number, zone.first_number + n - 1) << name;
            previous_last = zone.last_number;

            // The index is 361 lines of 8 bytes each, line ends included: one for each degree from
            // 0 to 359 and a closing one.
            ASSERT_EQ(zone.index_text.size(), 361u * 8) << name;
            std::vector<double> ra_deg;
            for (const auto& r : zone.records) {
                const DecodedPpmStar s = decode_ppm_record(r.data());
                ra_deg.push_back(s.ra_rad * kProgramDegPerRad);
                // Only the ppm400 copies carry the skip flag; their originals in the other zones
                // do not, so a bright star counts once.
                EXPECT_EQ(s.skip, role == ZoneRole::bright) << name;
                if (role != ZoneRole::bright) {
                    ASSERT_TRUE(in_band(name, s.dec_rad * kProgramDegPerRad)) << name << " " << s.dec_rad * kProgramDegPerRad;
                    main_records.insert(std::string(r.begin(), r.end()));
                    ++zone_stars;
                    // Adds 1 for a star whose magnitude code in byte 12 is within the bright
                    // limit, to be compared with the size of ppm400 at the end.
                    bright_expected += r[12] <= kBrightMagnitudeCode;
                } else {
                    auto unflagged = r;
                    // Clearing the top bit of the first byte removes the skip flag, the one
                    // difference allowed between a ppm400 record and its zone entry. The lookup
                    // then compares whole records byte for byte.
                    unflagged[0] &= 127;
                    EXPECT_TRUE(main_records.count(std::string(unflagged.begin(), unflagged.end())))
                        << "ppm400 star without its zone entry";
                }
            }
            // The index check below looks only at the star pointed to and the one before it, which
            // proves nothing unless the whole zone is in order.
            ASSERT_TRUE(std::is_sorted(ra_deg.begin(), ra_deg.end())) << name;
            // Line k: the first star at or after k - 1 degrees (the last record if none).
            for (int k = 1; k <= 360; ++k) {
                // Index values count the first star as record 2, so record r is ra_deg[r - 2].
                // With n stars the range is 2 to n + 1.
                const long r = zone.index[static_cast<std::size_t>(k - 1)];
                ASSERT_GE(r, 2) << name << " line " << k;
                ASSERT_LE(r, n + 1) << name << " line " << k;
                const double at = ra_deg[static_cast<std::size_t>(r - 2)];
                // The star before must lie short of the line's degree, or the index would jump
                // past a match. Record 2 has no star before it. The 1e-9 allows for rounding in
                // the angle conversion.
                if (r > 2) {
                    ASSERT_LT(ra_deg[static_cast<std::size_t>(r - 3)], k - 1 + 1e-9) << name << " line " << k;
                }
                // The value n + 1 can also mean that no star lies at or after this degree, so only
                // smaller values must satisfy the lower bound.
                if (r < n + 1) {
                    ASSERT_GE(at, k - 1 - 1e-9) << name << " line " << k;
                }
            }
            EXPECT_EQ(zone.index[360], n + 1) << name;
        }
        if (role == ZoneRole::bright) {
            EXPECT_EQ(previous_last - 400000, bright_expected);
        }
    }
    // Every star of the source catalogues is in one zone: their headers count them.
    long source_stars = 0;
    // With an error code, a missing folder gives an empty loop instead of an exception;
    // source_stars then stays 0 and the comparison is left out.
    std::error_code no_directory;
    for (const auto& entry : std::filesystem::directory_iterator(kStellariumStars, no_directory)) {
        const std::string name = entry.path().filename().string();
        // Takes only names with a digit after "stars_", which passes over text tables such as
        // stars_hip_sp_0v0_4.cat. The length test comes first so that name[6] exists.
        if (name.size() < 8 || name.rfind("stars_", 0) != 0 || !std::isdigit(static_cast<unsigned char>(name[6]))) continue;
        const std::string bytes = test_support::slurp(entry.path());
        // Reads four bytes, lowest first. The top byte is widened before its shift, since shifting
        // it as an int could reach the sign bit.
        auto u32 = [&](std::size_t at) {
            return static_cast<long>(static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8 |
                                     static_cast<unsigned char>(bytes[at + 2]) << 16 |
                                     static_cast<unsigned long>(static_cast<unsigned char>(bytes[at + 3])) << 24);
        };
        // The word at byte 16 is the level, and each level divides a triangle into four: 20 at
        // level 0, 80 at level 1. One star count for each triangle follows the 32-byte header.
        const long triangles = 20L << (2 * u32(16));
        for (long z = 0; z < triangles; ++z) source_stars += u32(32 + 4 * static_cast<std::size_t>(z));
    }
    if (source_stars) {
        EXPECT_EQ(zone_stars, source_stars);
    }
}

TEST_F(RealStarTree, PositionsAgreeWithTheKstarsJ2000List) {
    if (!std::filesystem::exists(kReference)) GTEST_SKIP() << kReference << " is missing: install kstars-data";
    std::vector<DecodedPpmStar> stars;
    for (ZoneRole role : {ZoneRole::main, ZoneRole::supplement})
        for (const auto& name : zone_names(role))
            for (const auto& r : test_support::read_zone(dir_, name).records) stars.push_back(decode_ppm_record(r.data()));
    // The tree's angles use the program's degree factor; turn them back into true radians.
    const double to_rad = std::numbers::pi / 180 * kProgramDegPerRad;
    constexpr double kArcsecPerRad = time::kArcsecondsPerRadian;
    SkyGrid grid(0.1 * std::numbers::pi / 180);
    // The grid stores each star's index in the vector, so a search result leads back to its
    // magnitude and position.
    for (std::uint32_t i = 0; i < stars.size(); ++i)
        if (stars[i].magnitude < 10) grid.add(unit_vector(stars[i].ra_rad * to_rad, stars[i].dec_rad * to_rad), i);

    // Each reference star against the nearest tree star of about its magnitude within 3".
    std::vector<double> separations;
    const auto reference = read_kstars_stars(kReference);
    for (const ReferenceStar& r : reference) {
        const Vec3 at = unit_vector(r.ra_rad, r.dec_rad);
        // No separation in radians comes near 1e9, so this value still standing after the loop
        // means that no star matched.
        double best = 1e9;
        for (std::uint32_t id : grid.within(at, 3 / kArcsecPerRad)) {
            // The magnitude limit keeps a close neighbour of another brightness from being taken
            // for the reference star.
            if (std::fabs(stars[id].magnitude - r.v_mag) > 0.6) continue;
            best = std::min(best, separation_rad(at, unit_vector(stars[id].ra_rad * to_rad, stars[id].dec_rad * to_rad)));
        }
        if (best < 1e9) separations.push_back(best * kArcsecPerRad);
    }
    // Unmatched stars do not enter the percentiles, so this check is what limits them. It also
    // fails on an empty list, before percentile could index an empty vector.
    ASSERT_GT(separations.size(), reference.size() * 9 / 10) << "most of the list should be found";
    std::sort(separations.begin(), separations.end());
    // Takes the entry at or below the wanted rank without interpolating: of 1001 sorted values,
    // 0.5 gives index 500.
    auto percentile = [&](double p) { return separations[static_cast<std::size_t>(p * (separations.size() - 1))]; };
    std::cout << "[ stars    ] " << separations.size() << " of " << reference.size()
              << " kstars stars matched; separation median " << percentile(0.5) << "\", 90% " << percentile(0.9)
              << "\", 99% " << percentile(0.99) << "\"\n";
    RecordProperty("median_arcsec", std::to_string(percentile(0.5)));
    RecordProperty("p99_arcsec", std::to_string(percentile(0.99)));
    EXPECT_LE(percentile(0.5), 0.1);
    EXPECT_LE(percentile(0.99), 1.0);
}

// The catalogue numbers are ours: a second build from the same packages must give every
// star the same number, so users' notes of "PPM 123456" stay true.
TEST_F(RealStarTree, RebuildingFromTheSamePackagesGivesTheSameFiles) {
    if (!std::filesystem::exists(kReference) || !std::filesystem::exists(kStellariumStars))
        GTEST_SKIP() << "stellarium-data or kstars-data is not installed";
    test_support::TempDir again;
    BuildContext ctx;
    ctx.root = again.path();
    ctx.force = true;
    // If no step has this name nothing is written, and the existence check below fails.
    for (const auto& step : registered_steps())
        if (step.name == "stars") step.run(ctx);
    // Other steps may write their own files into starcats: compare only the star step's.
    std::vector<std::string> files = {"ppmxref.txt"};
    for (ZoneRole role : {ZoneRole::main, ZoneRole::bright, ZoneRole::supplement})
        for (const auto& name : zone_names(role)) {
            // File names can differ from zone names: ppm-00N is stored as ppm-00n.
            files.push_back(test_support::zone_file_base(name) + ".dat");
            files.push_back(test_support::zone_file_base(name) + ".inx");
        }
    for (const auto& name : files) {
        const auto rebuilt = again.path() / "starcats" / name;
        ASSERT_TRUE(std::filesystem::exists(rebuilt)) << rebuilt;
        // Comparing inside ASSERT_TRUE keeps the contents of whole binary files out of a failure
        // message.
        ASSERT_TRUE(test_support::slurp(dir_ / name) == test_support::slurp(rebuilt)) << name;
    }
}

}  // namespace
}  // namespace zelmar::data
