// The run's memo of the Earth's places against the planetary theory itself: the same bits for
// every instant and precision, from one caller or many at once, and the theory's effects (the
// colour, the trap of a missing series) at every call.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <fstream>
#include <set>
#include <thread>

#include "ephemeris/tree_ephemeris.hpp"
#include "search/earth_place_memo.hpp"
#include "test_support/temp_dir.hpp"

namespace zelmar::search {
namespace {

namespace fs = std::filesystem;

// A series of 300 terms on all three coordinates and powers 0 to 2, amplitudes falling from
// 1 AU to about 1e-7 AU, so that the precisions of the search stop at different terms.
std::string earth_series(double scale) {
    std::string bytes;
    for (int i = 0; i < 300; ++i) {
        char term[26] = {};
        term[0] = static_cast<char>('1' + i % 3);
        term[1] = static_cast<char>('0' + (i / 3) % 3);
        const double amplitude = scale * std::pow(0.947, i);
        const double phase = 0.37 * i;
        const double frequency = 6283.07585 / (1 + i % 17);
        std::memcpy(term + 2, &amplitude, 8);
        std::memcpy(term + 10, &phase, 8);
        std::memcpy(term + 18, &frequency, 8);
        bytes.append(term, 26);
    }
    return bytes;
}

fs::path tree_with_series(const fs::path& root, const std::string& series) {
    fs::create_directories(root / "planets");
    std::ofstream(root / "planets" / "earth.dat", std::ios::binary) << series;
    return root;
}

// A tree's files and its ephemeris: all the memo and the theory need.
struct Tree {
    explicit Tree(const fs::path& root) : files(root), eph(files) {}
    platform::Files files;
    ephemeris::TreeEphemeris eph;
};

catalogue::EarthPlace theory(Tree& tree, double jd, float precision) {
    const ephemeris::PlanetPosition e = ephemeris::compute_planet_position(tree.eph, jd, 3, precision);
    return {e.equatorial_au[0], e.equatorial_au[1], e.equatorial_au[2], e.radius_au};
}

void expect_same_bits(const catalogue::EarthPlace& a, const catalogue::EarthPlace& b, const std::string& what) {
    EXPECT_EQ(std::bit_cast<std::uint64_t>(a.x), std::bit_cast<std::uint64_t>(b.x)) << what;
    EXPECT_EQ(std::bit_cast<std::uint64_t>(a.y), std::bit_cast<std::uint64_t>(b.y)) << what;
    EXPECT_EQ(std::bit_cast<std::uint64_t>(a.z), std::bit_cast<std::uint64_t>(b.z)) << what;
    EXPECT_EQ(std::bit_cast<std::uint64_t>(a.r), std::bit_cast<std::uint64_t>(b.r)) << what;
}

struct Instant {
    double jd;
    float precision;
};

// The instants of the search's stages over a few days: the days' ends at 1e-5, their hours at
// 1e-6 and with every term, and an instant between the hours.
std::vector<Instant> stage_instants() {
    std::vector<Instant> instants;
    for (int day = 0; day < 4; ++day) {
        const double jd_i = 2459945.5 + day;
        instants.push_back({jd_i, 0.00001f});
        for (int m = 0; m <= 24; m += 3) {
            instants.push_back({jd_i + m / 24.0, 0.000001f});
            instants.push_back({jd_i + m / 24.0, 0});
        }
        instants.push_back({jd_i + 17.2391 / 24.0, 0});
    }
    return instants;
}

TEST(EarthPlaceMemo, GivesThePlacesOfTheTheoryBitForBitAndKeepsEachInstantOnce) {
    test_support::TempDir dir;
    Tree p(tree_with_series(dir.path(), earth_series(1)));
    const std::vector<Instant> instants = stage_instants();
    EarthPlaceMemo memo(2459945.5, 2459950.5);
    for (int round = 0; round < 2; ++round)  // computed, then read back
        for (const Instant& i : instants) {
            const catalogue::EarthPlace kept = memo.at(p.eph, i.jd, i.precision);
            expect_same_bits(kept, theory(p, i.jd, i.precision),
                             "jd " + std::to_string(i.jd) + " precision " + std::to_string(i.precision) + " round " +
                                 std::to_string(round));
        }
    // A day's hour 24 is the next day's hour 0.
    std::set<std::pair<std::uint64_t, std::uint32_t>> distinct;
    for (const Instant& i : instants)
        distinct.emplace(std::bit_cast<std::uint64_t>(i.jd), std::bit_cast<std::uint32_t>(i.precision));
    EXPECT_EQ(memo.kept(), static_cast<long>(distinct.size()));
    EXPECT_LT(distinct.size(), instants.size());
    // The precisions are told apart: the same instant at another one is another place.
    EXPECT_NE(memo.at(p.eph, 2459945.5, 0).x, memo.at(p.eph, 2459945.5, 0.00001f).x);
}

TEST(EarthPlaceMemo, JobsSideBySideReadWhatEachWouldHaveComputed) {
    test_support::TempDir dir;
    const fs::path root = tree_with_series(dir.path(), earth_series(1));
    std::vector<Instant> instants = stage_instants();
    std::vector<catalogue::EarthPlace> expected;
    {
        Tree p(root);
        for (const Instant& i : instants) expected.push_back(theory(p, i.jd, i.precision));
    }
    EarthPlaceMemo memo(2459945.5, 2459950.5);
    constexpr int kJobs = 8;
    std::vector<std::vector<catalogue::EarthPlace>> got(kJobs);
    std::vector<std::thread> jobs;
    for (int j = 0; j < kJobs; ++j)
        jobs.emplace_back([&, j] {
            // Each job has its tree of its own, and so terms of its own, and starts elsewhere.
            Tree p(root);
            got[static_cast<size_t>(j)].resize(instants.size());
            for (int round = 0; round < 3; ++round)
                for (size_t n = 0; n < instants.size(); ++n) {
                    const size_t k = (n + static_cast<size_t>(j) * 7) % instants.size();
                    got[static_cast<size_t>(j)][k] = memo.at(p.eph, instants[k].jd, instants[k].precision);
                }
        });
    for (auto& t : jobs) t.join();
    for (int j = 0; j < kJobs; ++j)
        for (size_t k = 0; k < instants.size(); ++k)
            expect_same_bits(got[static_cast<size_t>(j)][k], expected[k], "job " + std::to_string(j) + " instant " + std::to_string(k));
    EXPECT_GT(memo.kept(), 0);
    EXPECT_LE(memo.kept(), static_cast<long>(instants.size()));
}

TEST(EarthPlaceMemo, ATreeWithOtherSeriesGetsItsOwnPlaces) {
    test_support::TempDir a, b;
    Tree first(tree_with_series(a.path(), earth_series(1)));
    Tree other(tree_with_series(b.path(), earth_series(1.5)));
    EarthPlaceMemo memo(2459945.5, 2459950.5);
    for (const Instant& i : stage_instants()) {
        expect_same_bits(memo.at(first.eph, i.jd, i.precision), theory(first, i.jd, i.precision), "the memo's tree");
        expect_same_bits(memo.at(other.eph, i.jd, i.precision), theory(other, i.jd, i.precision), "the other tree");
    }
}

TEST(EarthPlaceMemo, AMissingSeriesReachesTheTrapAtEveryCall) {
    test_support::TempDir dir, sound;
    fs::create_directories(dir.path() / "planets");
    Tree p(dir.path());
    Tree q(tree_with_series(sound.path(), earth_series(1)));
    int trapped = 0;
    p.files.set_trap([&](int code) {
        EXPECT_EQ(code, platform::err::kFileNotFound);
        ++trapped;
        return platform::TrapAnswer::skip;
    });
    EarthPlaceMemo memo(2459945.5, 2459950.5);
    memo.at(q.eph, 2459945.5, 0);  // kept from a sound tree
    for (int call = 1; call <= 3; ++call) {
        const catalogue::EarthPlace e = memo.at(p.eph, 2459945.5, 0);
        EXPECT_EQ(trapped, call);
        EXPECT_EQ(e.x, 0);
        EXPECT_EQ(e.r, 0);
    }
    EXPECT_EQ(memo.kept(), 1);
}

TEST(EarthPlaceMemo, AnInstantPastItsRoomIsComputedEachTime) {
    test_support::TempDir dir;
    Tree p(tree_with_series(dir.path(), earth_series(1)));
    const platform::Files::TreeHold hold(p.files);  // as a search holds its tree
    EarthPlaceMemo memo(2459945.5, 2459945.5);  // the fewest slots: fewer than the instants
    constexpr int kDistinct = 9000;
    auto same = [](const catalogue::EarthPlace& a, const catalogue::EarthPlace& b) {
        return std::memcmp(&a, &b, sizeof a) == 0;
    };
    int differ = 0;
    for (int round = 0; round < 2; ++round)
        for (int n = 0; n < kDistinct; ++n) {
            const double jd = 2459945.5 + n / 24.0;
            if (!same(memo.at(p.eph, jd, 0.5f), theory(p, jd, 0.5f))) ++differ;
        }
    EXPECT_EQ(differ, 0);
    EXPECT_LT(memo.kept(), kDistinct);
    EXPECT_GT(memo.kept(), kDistinct / 2);
}

}  // namespace
}  // namespace zelmar::search
