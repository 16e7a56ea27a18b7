// What the asteroid search costs on the real data tree (ZELMAR_REAL_TREE, else the build/tree
// that tools/test.sh makes): one asteroid over a year against the whole catalogue, split into
// its integration, its star reading and the rest of its search (the candidate tests and their
// exact ephemeris, and the screen), and a hundred asteroids over a year with one job and with
// one job per core.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <unistd.h>

#include "bench_tree.hpp"
#include "catalogue/zone_cache.hpp"
#include "ephemeris/asteroid_position_file.hpp"
#include "ephemeris/integration_driver.hpp"
#include "ephemeris/tree_ephemeris.hpp"
#include "platform/platform.hpp"
#include "search/asteroid_search.hpp"
#include "search/search_jobs.hpp"
#include "time/angle_constants.hpp"
#include "ui/number_text.hpp"

namespace {

using namespace zelmar;
namespace fs = std::filesystem;

constexpr double kStart = bench::kYearStart;
constexpr double kEnd = bench::kYearEnd;
constexpr float kDeltaTHours = bench::kYearDeltaTHours;
using bench::year_run;

// Integration and search of one asteroid, as the batch search runs it with one job.
void BM_OneAsteroidYear(benchmark::State& state) {
    TREE_OR_SKIP(view);
    platform::Files files(view->root);
    const long index = state.range(0);
    search::JobsSummary summary;
    for (auto _ : state) {
        fs::remove(view->root / "asteroid" / "occelmnt.bch");
        summary = search::run_search_jobs(files, year_run(index, index), 1, fs::temp_directory_path());
    }
    state.counters["events"] = static_cast<double>(summary.events);
}
BENCHMARK(BM_OneAsteroidYear)->ArgName("record")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// The integration alone: asteroid.pos over the year.
void BM_OneAsteroidYearIntegration(benchmark::State& state) {
    TREE_OR_SKIP(view);
    auto p = platform::headless_platform(view->root);
    ephemeris::TreeEphemeris eph(p->files);
    for (auto _ : state)
        if (ephemeris::integrate_asteroid(*p, eph, state.range(0), kStart, kEnd + 10) != ephemeris::IntegrationOutcome::integrated)
            state.SkipWithError("not integrated");
}
BENCHMARK(BM_OneAsteroidYearIntegration)->ArgName("record")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The zone cache as F2 keeps it (1: its owner's, which asks for the files' stamps at every
// read) or as the batch search shares it among its jobs (2: read once).
catalogue::ZoneCache::Use cache_use(const benchmark::State& state) {
    return state.range(1) == 2 ? catalogue::ZoneCache::Use::shared_read_only : catalogue::ZoneCache::Use::owner;
}

// The search alone on the positions of the integration, with the zone cache of the run.
void BM_OneAsteroidYearSearch(benchmark::State& state) {
    TREE_OR_SKIP(view);
    auto p = platform::headless_platform(view->root);
    ephemeris::TreeEphemeris eph(p->files);
    ephemeris::integrate_asteroid(*p, eph, state.range(0), kStart, kEnd + 10);
    catalogue::ZoneCache zones(p->files, cache_use(state));
    search::AsteroidSearch search;
    search.occelmnt_extension = "bch";
    search.append_events = false;
    search.delta_t_hours = kDeltaTHours;
    long events = 0;
    for (auto _ : state) events = search::search_asteroid(*p, eph, zones, search).events;
    state.counters["events"] = static_cast<double>(events);
}
BENCHMARK(BM_OneAsteroidYearSearch)
    ->ArgNames({"record", "cache"})
    ->ArgsProduct({{1, 2}, {1, 2}})
    ->Unit(benchmark::kMillisecond);

// The star reading of that search alone: for every day the zones of its declination band,
// the index lines of its right-ascension window and the stars between them, as the search
// asks the zone cache for them, without the tests that follow.
void BM_OneAsteroidYearStarReading(benchmark::State& state) {
    TREE_OR_SKIP(view);
    auto p = platform::headless_platform(view->root);
    ephemeris::TreeEphemeris eph(p->files);
    ephemeris::integrate_asteroid(*p, eph, state.range(0), kStart, kEnd + 10);
    platform::RecordFile positions;
    // No trap is armed: a failure is thrown.
    (void)p->files.open_record_file(ephemeris::kAsteroidPositionFile, ephemeris::kAsteroidPositionRecordLength, positions);
    std::vector<std::array<double, 2>> samples;  // ra, dec in radians
    std::string bytes;
    for (long k = 1; k <= positions.record_count(); ++k) {
        (void)positions.read(k, bytes);
        const auto r = ephemeris::decode_position_record(bytes);
        samples.push_back({ui::read_number(r.ra_hours) * 15 / time::kDegreesPerRadian, ui::read_number(r.dec_degrees) / time::kDegreesPerRadian});
    }
    constexpr double kPi = time::kPi, kDeg = time::kDegreesPerRadian;
    catalogue::ZoneCache zones(p->files, cache_use(state));
    long stars = 0;
    for (auto _ : state) {
        stars = 0;
        for (size_t k = 2; k < samples.size(); ++k) {
            std::array<double, 3> ra = {samples[k - 2][0], samples[k - 1][0], samples[k][0]};
            if (std::fabs(ra[0] - ra[2]) > kPi || std::fabs(ra[1] - ra[2]) > kPi)
                for (double& a : ra)
                    if (a < kPi) a += 2 * kPi;
            const search::Quadratic qa = search::quadratic_through(ra[0], ra[1], ra[2]);
            const search::Quadratic qd = search::quadratic_through(samples[k - 2][1], samples[k - 1][1], samples[k][1]);
            for (int i = 0; i < 10; ++i) {
                const double ra_lo = std::min(qa.at(i), qa.at(i + 1)), ra_hi = std::max(qa.at(i), qa.at(i + 1));
                const double dec_lo = std::min(qd.at(i), qd.at(i + 1)), dec_hi = std::max(qd.at(i), qd.at(i + 1));
                for (const std::string& zone : search::zone_sources(dec_lo * kDeg, dec_hi * kDeg)) {
                    const search::IndexLines lines = search::index_lines(ra_lo * kDeg, ra_hi * kDeg);
                    const long s0 = zones.index_line(zone, 1), s1 = zones.index_line(zone, lines.lo);
                    const long s2 = zones.index_line(zone, lines.hi), s3 = zones.index_line(zone, 361);
                    zones.header(zone);
                    if (s1 >= s2) {
                        stars += static_cast<long>(zones.star_run(zone, std::max(s0, 1L), s2).size());
                        zones.header(zone);
                        stars += static_cast<long>(zones.star_run(zone, s1, s3).size());
                    } else {
                        stars += static_cast<long>(zones.star_run(zone, std::max(s1, 1L), s2).size());
                    }
                }
            }
        }
        benchmark::DoNotOptimize(stars);
    }
    state.counters["stars"] = static_cast<double>(stars);
}
BENCHMARK(BM_OneAsteroidYearStarReading)
    ->ArgNames({"record", "cache"})
    ->ArgsProduct({{1, 2}, {1, 2}})
    ->Unit(benchmark::kMillisecond);

// A hundred asteroids (records 1 to 100) over the year, with the given number of jobs.
void BM_HundredAsteroidsYear(benchmark::State& state) {
    TREE_OR_SKIP(view);
    platform::Files files(view->root);
    search::JobsSummary summary;
    for (auto _ : state) {
        fs::remove(view->root / "asteroid" / "occelmnt.bch");
        summary = search::run_search_jobs(files, year_run(1, 100), static_cast<int>(state.range(0)), fs::temp_directory_path());
    }
    state.counters["events"] = static_cast<double>(summary.events);
    state.counters["asteroids"] = static_cast<double>(summary.reported);
}
BENCHMARK(BM_HundredAsteroidsYear)
    ->ArgName("jobs")
    ->Arg(1)
    ->Arg(static_cast<long>(std::max(1u, std::thread::hardware_concurrency())))
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();

}  // namespace
