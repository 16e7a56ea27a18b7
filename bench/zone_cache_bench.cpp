// One day of a search reads, for each zone it names, the index lines of the day's window,
// the header and a few degrees of stars. Read from the files every time, as the suite always
// did, against the zones kept in memory for the run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <unistd.h>
#include <filesystem>
#include <fstream>

#include "catalogue/zone_cache.hpp"
#include "catalogue/zone_files.hpp"

namespace {

using namespace zelmar::catalogue;

constexpr long kStars = 40000;  // the size of a large zone (ppm30)
const std::string kZone = "\\zelmar\\starcats\\ppm30";

// A directory removed again when the process ends.
struct BenchDir {
    std::filesystem::path path;
    ~BenchDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

// A zone of kStars stars spread evenly in right ascension, written once per process.
const std::filesystem::path& bench_root() {
    static const BenchDir root{[] {
        const auto dir = std::filesystem::temp_directory_path() / ("zelmar3-zone-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir / "starcats");
        std::string data = "89307,129306  ";
        std::string index;
        long next_degree = 0;
        for (long i = 0; i < kStars; ++i) {
            const long ms = i * (86400000 / kStars);  // of the 24 hours
            while (next_degree < 360 && ms >= next_degree * 240000) {
                char line[16];
                std::snprintf(line, sizeof line, "%6ld\r\n", i + 2);
                index += line;
                ++next_degree;
            }
            const unsigned char b[14] = {static_cast<unsigned char>(ms / 3600000),
                                         static_cast<unsigned char>(ms / 60000 % 60),
                                         static_cast<unsigned char>(ms % 60000 / 256),
                                         static_cast<unsigned char>(ms % 60000 % 256), 179, 28, 163, 10, 140, 150, 179, 28, 180, 0};
            data.append(reinterpret_cast<const char*>(b), 14);
        }
        char line[16];
        std::snprintf(line, sizeof line, "%6ld\r\n", kStars + 1);
        while (next_degree++ < 360) index += line;
        index += line;
        std::ofstream(dir / "starcats" / "ppm30.dat", std::ios::binary) << data;
        std::ofstream(dir / "starcats" / "ppm30.inx", std::ios::binary) << index;
        return dir;
    }()};
    return root.path;
}

// The window of day `day` of a run: two degrees of right ascension moving on by one a day.
void one_day_from_files(zelmar::platform::Files& files, long day, long& stars) {
    const int lo = static_cast<int>(day % 358) + 1;
    const long first = read_zone_index(files, kZone, lo), last = read_zone_index(files, kZone, lo + 2);
    read_zone_index(files, kZone, 1);
    read_zone_index(files, kZone, 361);
    stars += static_cast<long>(read_star_run(files, kZone, first, last).size());
}

void one_day_from_cache(ZoneCache& cache, long day, long& stars) {
    const int lo = static_cast<int>(day % 358) + 1;
    const long first = cache.index_line(kZone, lo), last = cache.index_line(kZone, lo + 2);
    cache.index_line(kZone, 1);
    cache.index_line(kZone, 361);
    cache.header(kZone);
    stars += static_cast<long>(cache.star_run(kZone, first, last).size());
}

void BM_SearchDayFromFiles(benchmark::State& state) {
    zelmar::platform::Files files(bench_root());
    long day = 0, stars = 0;
    for (auto _ : state) one_day_from_files(files, day++, stars);
    benchmark::DoNotOptimize(stars);
}
BENCHMARK(BM_SearchDayFromFiles)->Unit(benchmark::kMicrosecond);

void BM_SearchDayFromCache(benchmark::State& state) {
    zelmar::platform::Files files(bench_root());
    ZoneCache cache(files);
    long day = 0, stars = 0;
    for (auto _ : state) one_day_from_cache(cache, day++, stars);
    benchmark::DoNotOptimize(stars);
}
BENCHMARK(BM_SearchDayFromCache)->Unit(benchmark::kMicrosecond);

}  // namespace
