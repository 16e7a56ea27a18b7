// The zone files of a real data tree (the one the data-tree builder writes), read through the
// program's own readers. The tree is named by ZELMAR_REAL_TREE; without it the tests skip.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "catalogue/zone_cache.hpp"
#include "catalogue/zone_files.hpp"
#include "time/angle_constants.hpp"

namespace zelmar::catalogue {
namespace {

constexpr double kDeg = time::kDegreesPerRadian;

// The order matters: star numbers run on from one zone to the next along this list, and the test
// below compares neighbours.
const char* const kMainZones[] = {"ppm80", "ppm70", "ppm60", "ppm50", "ppm40", "ppm30", "ppm20",
                                  "ppm10", "ppm00", "ppm-00N", "ppm-00S", "ppm-10", "ppm-20", "ppm-30",
                                  "ppm-40", "ppm-50", "ppm-60", "ppm-70", "ppm-80"};
const char* const kSupplementZones[] = {"ppm700",  "ppm7-00", "ppm7-10", "ppm7-20", "ppm7-30", "ppm7-40",
                                        "ppm7-50", "ppm7-60", "ppm7-70", "ppm7-80"};

// Gives the path without an extension, the form in which the zone name functions return it, so the
// two can be compared directly.
std::string zone_path(const char* name) { return std::string("\\zelmar\\starcats\\") + name; }

class RealZones : public ::testing::Test {
protected:
    // A skip raised here keeps the test body from running, so the bodies may use files without a
    // null check. An empty variable counts as unset.
    void SetUp() override {
        const char* tree = std::getenv("ZELMAR_REAL_TREE");
        if (!tree || !*tree) GTEST_SKIP() << "ZELMAR_REAL_TREE is not set: no real data tree to read";
        files = std::make_unique<platform::Files>(tree);
        if (!files->exists(kFirstZoneFile))
            GTEST_SKIP() << "the tree " << tree << " has no " << kFirstZoneFile << " (the data-tree builder's stars step)";
    }

    // Both stay 0 when the zone's data file is absent; the callers then have no number to hold the
    // next zone to.
    struct ZoneSummary {
        long n0 = 0;
        long stars = 0;
    };

    // Checks one zone and gives its first number and star count. in_band says whether a
    // declination (degrees) belongs to this zone.
    template <typename InBand>
    ZoneSummary check_zone(const char* name, InBand in_band) {
        const std::string zone = zone_path(name);
        ZoneSummary summary;
        EXPECT_TRUE(files->exists(zone + ".dat")) << name;
        if (!files->exists(zone + ".dat")) return summary;
        const ZoneIndex index = load_zone_index(*files, zone);
        EXPECT_TRUE(index.complete) << name << ": the index has fewer than 361 lines";
        // Record 1 of the data file is the header, so the first star is record 2.
        EXPECT_EQ(index.line(1), 2) << name << ": the first star follows the header";
        for (int k = 1; k < kZoneIndexLines; ++k)
            EXPECT_LE(index.line(k), index.line(k + 1)) << name << ": the index goes back at line " << k + 1;

        summary.n0 = read_zone_header(*files, zone);
        const auto stars = read_star_run(*files, zone, 2, index.line(kZoneIndexLines));
        summary.stars = static_cast<long>(stars.size());
        EXPECT_EQ(index.line(kZoneIndexLines), summary.stars + 1) << name << ": line 361 is the last record";

        // Faults are counted over the whole zone, so a bad zone gives one failure for each broken
        // rule instead of one for each star.
        long bad_band = 0, bad_index = 0, bad_order = 0;
        // Below any right ascension, so the first star cannot count as out of order.
        double previous_ra = -1;
        for (const StarRecord& s : stars) {
            // Stars are numbered without gaps from n0, which is record 2; the star n0 + 5 is
            // therefore record 7.
            const long record = s.number - summary.n0 + 2;
            const double dec = s.dec_rad * kDeg, ra = s.ra_rad * kDeg;
            // A star on the border of a band may land on either side after the conversion to
            // radians and back, so it is bad only if both neighbouring values lie outside.
            if (!in_band(dec - 1e-9) && !in_band(dec + 1e-9)) ++bad_band;
            // Equal right ascensions are allowed; only a step back counts.
            if (ra < previous_ra) ++bad_order;
            previous_ra = ra;
            // Line k holds the first record whose right ascension is at least k - 1 degrees
            // (a star on a whole degree may fall either side of it in radians and back).
            const auto indexed_at = [&](double ra_deg) {
                const int k = std::clamp(static_cast<int>(std::floor(ra_deg)) + 1, 1, 360);
                return record >= index.line(k) && (k == 360 || record < index.line(k + 1));
            };
            if (!indexed_at(ra + 1e-9) && !indexed_at(ra - 1e-9)) ++bad_index;
        }
        EXPECT_EQ(bad_band, 0) << name << ": stars outside the zone's declination band";
        EXPECT_EQ(bad_order, 0) << name << ": stars out of right ascension order";
        EXPECT_EQ(bad_index, 0) << name << ": stars the index points past or short of";
        EXPECT_GT(summary.stars, 0) << name;
        return summary;
    }

    std::unique_ptr<platform::Files> files;
};

// The band is taken from the program's own choice of zone for a declination, so a star passes only
// if a search at its place would open the file that holds it.
TEST_F(RealZones, MainZonesHoldTheirBandsAndNumberOnFromOneAnother) {
    long next_number = 0;
    for (const char* name : kMainZones) {
        const std::string zone = zone_path(name);
        const auto summary = check_zone(name, [&](double dec) { return primary_zone_name(dec) == zone; });
        // Skipped for the first zone, and after a zone without a data file, where the sum below is
        // 0.
        if (next_number) {
            EXPECT_EQ(summary.n0, next_number) << name << " starts where the zone before it ended";
        }
        next_number = summary.n0 + summary.stars;
    }
}

TEST_F(RealZones, SupplementZonesHoldTheirBandsAndNumberOnFromOneAnother) {
    long next_number = 0;
    for (const char* name : kSupplementZones) {
        const std::string zone = zone_path(name);
        const auto summary = check_zone(name, [&](double dec) { return supplement_zone_name(dec) == zone; });
        if (next_number) {
            EXPECT_EQ(summary.n0, next_number) << name << " starts where the zone before it ended";
        }
        next_number = summary.n0 + summary.stars;
        // next_number is one past the zone's last star, so the last number shown stays below
        // 999999.
        EXPECT_LT(next_number, 1000000) << name << ": numbers are shown in six digits";
    }
}

// This zone has no declination band of its own, so only the limits of the sky are checked, along
// with the index and the order.
TEST_F(RealZones, BrightStarSupplementCoversTheSky) {
    const auto summary = check_zone("ppm400", [](double dec) { return dec >= -90 && dec <= 90; });
    EXPECT_GT(summary.stars, 1000);
}

TEST_F(RealZones, CacheReadsWhatTheFilesHold) {
    ZoneCache cache(*files);
    for (const char* name : {"ppm20", "ppm-00S", "ppm7-40", "ppm400"}) {
        const std::string zone = zone_path(name);
        EXPECT_EQ(cache.header(zone), read_zone_header(*files, zone)) << name;
        // Takes both ends of the index as well as lines between them.
        for (int k : {1, 2, 100, 181, 360, 361}) EXPECT_EQ(cache.index_line(zone, k), read_zone_index(*files, zone, k));
        const long first = read_zone_index(*files, zone, 120), last = read_zone_index(*files, zone, 125);
        const auto cached = cache.star_run(zone, first, last);
        const auto direct = read_star_run(*files, zone, first, last);
        // Stops the test on a mismatch, because the loop below indexes both runs by the size of
        // one.
        ASSERT_EQ(cached.size(), direct.size()) << name;
        for (size_t i = 0; i < cached.size(); ++i) {
            EXPECT_EQ(cached[i].number, direct[i].number);
            // Compared exactly, without a tolerance: both sides decode the same bytes, so even the
            // last bit must agree.
            EXPECT_EQ(cached[i].ra_rad, direct[i].ra_rad);
            EXPECT_EQ(cached[i].dec_rad, direct[i].dec_rad);
            EXPECT_EQ(cached[i].magnitude, direct[i].magnitude);
        }
    }
}

}  // namespace
}  // namespace zelmar::catalogue
