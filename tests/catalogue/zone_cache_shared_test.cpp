// The zone cache shared by the jobs of a batch search: many threads at once, each zone read
// once, and the files taken as they were first read.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <future>
#include <thread>

#include <sys/stat.h>

#include "catalogue/zone_cache.hpp"
#include "catalogue/zone_files.hpp"
#include "test_support/temp_dir.hpp"

namespace zelmar::catalogue {
namespace {

// A star at a whole hour of right ascension and a whole degree of declination.
std::string star(int hours, int dec_deg) {
    // Byte 0 holds the hours and byte 6 the degrees, where 128 stands for 0 degrees north, so 12
    // degrees is stored as 140. The pair 179, 28 is a proper motion of zero, as 179 * 100 + 28 is
    // the offset 17928, and 150 is magnitude 5.0. Adding 128 fits the record only for a
    // declination of 0 or more.
    const unsigned char b[14] = {static_cast<unsigned char>(hours), 0, 0, 0, 179, 28, static_cast<unsigned char>(dec_deg + 128),
                                 0, 128, 128, 179, 28, 150, 0};
    return std::string(reinterpret_cast<const char*>(b), sizeof b);
}

// An index whose line k points at the first of the stars written every `hours` hours, and
// whose line 361 is the zone's last record.
std::string index_every(int hours) {
    std::string text;
    for (int k = 1; k <= 361; ++k) {
        char line[16];
        std::snprintf(line, sizeof line, "%6d\r\n", k < 361 ? 2 + ((k - 1) / (15 * hours)) : 1 + 24 / hours);
        text += line;
    }
    return text;
}

class SharedZoneCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(dir.path() / "starcats");
        for (int z = 0; z < 3; ++z) write_zone(z, 1000 * (z + 1));
    }
    void write_zone(int z, long n0) {
        std::string data = std::to_string(n0) + ",1";
        // The header is padded to the 14 bytes of a record, so that the first star begins exactly
        // at record 2.
        data.resize(14, ' ');
        // The same hour lies 10 degrees higher in the next zone, so a star served from the wrong
        // zone does not compare equal.
        for (int h = 0; h < 24; h += 2) data += star(h, z * 10 + h / 2);
        std::ofstream(dir.path() / "starcats" / ("ppm" + std::to_string(z) + "0.dat"), std::ios::binary) << data;
        std::ofstream(dir.path() / "starcats" / ("ppm" + std::to_string(z) + "0.inx"), std::ios::binary) << index_every(2);
    }
    static std::string zone(int z) { return "\\zelmar\\starcats\\ppm" + std::to_string(z) + "0"; }

    test_support::TempDir dir;
    platform::Files files{dir.path()};
};

TEST_F(SharedZoneCacheTest, ManyThreadsGetWhatTheFilesHoldAndEachFileIsReadOnce) {
    ZoneCache shared(files, ZoneCache::Use::shared_read_only);
    std::vector<std::thread> threads;
    // Each thread counts its mismatches in an element of its own, and the vector is read only
    // after the joins, so the counters need no lock.
    std::vector<int> wrong(8, 0);
    for (size_t t = 0; t < wrong.size(); ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < 200; ++round) {
                // Threads 0, 3 and 6 all begin with zone 0, so the first reads of one zone can
                // meet; each thread then moves on by one zone a round.
                const int z = static_cast<int>((t + static_cast<size_t>(round)) % 3);
                const int line = 1 + (round * 7) % 361;
                wrong[t] += shared.index_line(zone(z), line) != read_zone_index(files, zone(z), line);
                wrong[t] += shared.header(zone(z)) != read_zone_header(files, zone(z));
                const auto run = shared.star_run(zone(z), 2, 13);
                const auto direct = read_star_run(files, zone(z), 2, 13);
                wrong[t] += run.size() != direct.size();
                for (size_t i = 0; i < std::min(run.size(), direct.size()); ++i)
                    wrong[t] += run[i].number != direct[i].number || run[i].ra_rad != direct[i].ra_rad ||
                                run[i].dec_rad != direct[i].dec_rad;
            }
        });
    for (auto& th : threads) th.join();
    for (size_t t = 0; t < wrong.size(); ++t) EXPECT_EQ(wrong[t], 0) << "thread " << t;
    // Only the cache's own reads are counted; the direct reads used for comparison go through
    // files and leave the number at 6.
    EXPECT_EQ(shared.disk_reads(), 6) << "three zones, index and data once each";
}

// Each job reads through a view of its own: the stars of the shared cache (raw windows as well
// as decoded runs), without reading any file again.
TEST_F(SharedZoneCacheTest, ViewsOnManyThreadsGiveTheSharedZonesAndReadNothingMore) {
    ZoneCache shared(files, ZoneCache::Use::shared_read_only);
    std::vector<std::thread> threads;
    std::vector<int> wrong(8, 0);
    for (size_t t = 0; t < wrong.size(); ++t)
        threads.emplace_back([&, t] {
            ZoneCache view(shared);
            for (int round = 0; round < 200; ++round) {
                const int z = static_cast<int>((t + static_cast<size_t>(round)) % 3);
                const int line = 1 + (round * 7) % 361;
                wrong[t] += view.index_line(zone(z), line) != read_zone_index(files, zone(z), line);
                wrong[t] += view.header(zone(z)) != read_zone_header(files, zone(z));
                // Round 16 asks for records 2 to 18 of a file that ends at record 13, and both
                // ways must stop there. A first of 1 takes in the header, whose bytes are then
                // compared as if they were a star.
                const long first = 1 + round % 5, last = first + round % 17;  // some past the end
                const StarWindow window = view.star_window(zone(z), first, last);
                const auto direct = read_star_run(files, zone(z), first, last);
                wrong[t] += window.size() != static_cast<long>(direct.size());
                for (long j = 0; j < std::min(window.size(), static_cast<long>(direct.size())); ++j) {
                    const StarRecord s = decode_star(window.bytes(j));
                    const auto& d = direct[static_cast<size_t>(j)];
                    wrong[t] += window.number(j) != d.number || s.ra_rad != d.ra_rad || s.dec_rad != d.dec_rad ||
                                s.pm_ra != d.pm_ra || s.magnitude != d.magnitude;
                }
            }
        });
    for (auto& th : threads) th.join();
    for (size_t t = 0; t < wrong.size(); ++t) EXPECT_EQ(wrong[t], 0) << "thread " << t;
    EXPECT_EQ(shared.disk_reads(), 6) << "three zones, index and data once each";
}

// A zone being read holds up only the jobs that need that zone: here zone 0's data is a pipe
// that gives its bytes only when the test writes them, and a second job reads zone 1 meanwhile.
TEST_F(SharedZoneCacheTest, AZoneBeingReadHoldsUpNoJobThatNeedsAnother) {
    const std::filesystem::path slow = dir.path() / "starcats" / "ppm00.dat";
    std::string bytes;
    {
        std::ifstream in(slow, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    std::filesystem::remove(slow);
    ASSERT_EQ(::mkfifo(slow.c_str(), 0600), 0);
    ZoneCache shared(files, ZoneCache::Use::shared_read_only);
    std::future<long> first = std::async(std::launch::async, [&] {
        ZoneCache view(shared);
        return view.header(zone(0));
    });
    // The first job is in the read of zone 0 (or about to be) when the second starts.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::future<long> second = std::async(std::launch::async, [&] {
        ZoneCache view(shared);
        return view.header(zone(1));
    });
    const bool second_done = second.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    EXPECT_FALSE(first.wait_for(std::chrono::seconds(0)) == std::future_status::ready);
    std::ofstream(slow, std::ios::binary) << bytes;  // lets the first read end
    EXPECT_EQ(first.get(), 1000);
    EXPECT_TRUE(second_done) << "the second job waited for the first one's zone";
    EXPECT_EQ(second.get(), 2000);
}

TEST_F(SharedZoneCacheTest, TheSharedCacheKeepsTheZonesAsFirstReadTheOwnersSeesChanges) {
    ZoneCache shared(files, ZoneCache::Use::shared_read_only), owner(files);
    EXPECT_EQ(shared.header(zone(1)), 2000);
    EXPECT_EQ(owner.header(zone(1)), 2000);
    const long line = shared.index_line(zone(1), 200);
    // The new data file is as long as the old one, so the owner cannot tell the change by size
    // alone.
    write_zone(1, 5000);
    std::ofstream(dir.path() / "starcats" / "ppm10.inx", std::ios::binary) << index_every(4);
    EXPECT_EQ(shared.header(zone(1)), 2000);
    EXPECT_EQ(shared.star_run(zone(1), 2, 99).front().number, 2000);
    // The rewritten index would give 5 here in place of 8.
    EXPECT_EQ(shared.index_line(zone(1), 200), line);
    EXPECT_EQ(owner.header(zone(1)), 5000);
}

TEST_F(SharedZoneCacheTest, AMissingZoneFailsEveryTimeInEitherUse) {
    ZoneCache shared(files, ZoneCache::Use::shared_read_only);
    for (const auto use : {ZoneCache::Use::owner, ZoneCache::Use::shared_read_only}) {
        ZoneCache cache(files, use);
        for (int i = 0; i < 2; ++i) EXPECT_THROW(cache.header("\\zelmar\\starcats\\ppm80"), platform::FatalError);
        int skipped = 0;
        files.set_trap([&](int code) {
            skipped += code == platform::err::kFileNotFound;
            return platform::TrapAnswer::skip;
        });
        EXPECT_TRUE(cache.star_run("\\zelmar\\starcats\\ppm80", 1, 5).empty());
        EXPECT_TRUE(cache.star_run("\\zelmar\\starcats\\ppm80", 1, 5).empty());
        // A skipped read is not remembered as an empty zone: the second call finds the file
        // missing and asks the trap again.
        EXPECT_EQ(skipped, 2);
        // The trap refers to skipped, which ends with this pass, and the next pass needs a missing
        // file to throw again.
        files.set_trap({});
    }
    // And through a view of a shared cache: the view never keeps a zone it could not read.
    ZoneCache view(shared);
    for (int i = 0; i < 2; ++i) EXPECT_THROW(view.header("\\zelmar\\starcats\\ppm80"), platform::FatalError);
    for (int i = 0; i < 2; ++i) EXPECT_THROW(view.star_window("\\zelmar\\starcats\\ppm80", 1, 5), platform::FatalError);
}

}  // namespace
}  // namespace zelmar::catalogue
