// The yardstick of the asteroid search on the real data tree (ZELMAR_REAL_TREE, else the
// build/tree that tools/test.sh makes): a year (2023) of every diameter, as
// `zelmar3 search --asteroids 1-1100 --min-diameter 0` and `--asteroids 1-99999` (the whole
// tree) run it, and the star reading alone of each: every day window of every one of those
// asteroids read through the search's own zone readers, without the tests that follow.
//
// A search pays some of its work once per period, however many asteroids it searches: the
// Earth's places of the planetary theory at the hours of the period, shared by every asteroid
// and job. What grows with the asteroids is told by the asteroids the whole tree adds to the
// first 1100: BM_YearSearchPerFurtherAsteroid sets their cost against their star reading's
// (both measured by the benchmarks before it, in this one run), and gives the part paid once
// per period on its own line (a search of 1-1100 with a fresh memo of the Earth's places less
// the same search with the memo the first one filled).
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <thread>
#include <vector>

#include "bench_tree.hpp"
#include "catalogue/zone_cache.hpp"
#include "elements/asteroid_number.hpp"
#include "elements/asteroid_record.hpp"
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
constexpr double kDeg = time::kDegreesPerRadian;
constexpr double kPi = time::kPi;
constexpr long kFirstPart = 1100;   // asteroids numbered 1 to this
constexpr long kWholeTree = 99999;  // every numbered asteroid of the tree

double now_s() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// Records 1 to the last numbered `last_number` or less, every diameter.
search::SearchRun year_run(const fs::path& root, long last_number) {
    return bench::year_run(1, bench::last_record_numbered(root, static_cast<double>(last_number)));
}

// What the benchmarks before BM_YearSearchPerFurtherAsteroid measured, by asteroid range:
// seconds of the search at one job and of its star reading, and the asteroids searched.
struct Measured {
    double search_s = -1, reading_s = -1;
    long asteroids = 0;
};
std::map<long, Measured>& measured() {
    static std::map<long, Measured> m;
    return m;
}
double warm_search_s = -1;  // 1-1100 at one job with the Earth's places already known
// The whole tree with one job per core: the fastest run, and the number of jobs.
double whole_per_core_s = -1;
int per_core_jobs = 0;

double load_at_start = -1;  // the load average of the last minute at the first search

int jobs_per_core() { return static_cast<int>(std::max(1u, std::thread::hardware_concurrency())); }

search::JobsSummary timed_search(const bench::TreeView& view, const search::SearchRun& run, int jobs,
                                 search::EarthPlaceMemo* memo, double& seconds) {
    platform::Files files(view.root);
    fs::remove(view.root / "asteroid" / "occelmnt.bch");
    const double t0 = now_s();
    const search::JobsSummary summary =
        search::run_search_jobs(files, run, jobs, fs::temp_directory_path(), {}, nullptr, memo);
    seconds = now_s() - t0;
    return summary;
}

void BM_YearSearch(benchmark::State& state) {
    TREE_OR_SKIP(view);
    const long last_number = state.range(0);
    const int jobs = static_cast<int>(state.range(1));
    const search::SearchRun run = year_run(view->root, last_number);
    if (load_at_start < 0 && getloadavg(&load_at_start, 1) != 1) load_at_start = -1;
    search::JobsSummary summary;
    double seconds = 0, best = -1;
    for (auto _ : state) {
        summary = timed_search(*view, run, jobs, nullptr, seconds);
        state.SetIterationTime(seconds);
        if (best < 0 || seconds < best) best = seconds;
    }
    // The fastest of the runs: on a shared machine the others are slowed by other programs.
    state.counters["fastest_s"] = best;
    if (jobs == 1) {
        measured()[last_number].search_s = best;
        measured()[last_number].asteroids = summary.reported;
    }
    if (last_number == kWholeTree && jobs == jobs_per_core() && jobs > 1) {
        whole_per_core_s = best;
        per_core_jobs = jobs;
    }
    state.counters["asteroids"] = static_cast<double>(summary.reported);
    state.counters["events"] = static_cast<double>(summary.events);
    state.counters["earth_places"] = static_cast<double>(summary.earth_places);
}
BENCHMARK(BM_YearSearch)
    ->ArgNames({"asteroids", "jobs"})
    ->Args({kFirstPart, 1})
    ->Args({kFirstPart, 2})
    ->Args({kFirstPart, 4})
    ->Args({kFirstPart, 8})
    ->Args({kFirstPart, jobs_per_core()})
    ->Args({kWholeTree, 1})
    ->Args({kWholeTree, jobs_per_core()})
    ->Unit(benchmark::kSecond)
    ->Iterations(3)
    ->UseManualTime();

// 1-1100 at one job on one memo of the Earth's places, four times: the runs after the first find
// every place the first one computed (the fastest of them is kept).
void BM_YearSearchEarthPlacesKnown(benchmark::State& state) {
    TREE_OR_SKIP(view);
    const search::SearchRun run = year_run(view->root, kFirstPart);
    search::EarthPlaceMemo memo(run.start_jd, run.end_jd + 10);
    double cold = 0, warm = 0, best = -1;
    timed_search(*view, run, 1, &memo, cold);
    for (auto _ : state) {
        timed_search(*view, run, 1, &memo, warm);
        state.SetIterationTime(warm);
        if (best < 0 || warm < best) best = warm;
    }
    warm_search_s = best;
    state.counters["first_run_s"] = cold;
    state.counters["earth_places"] = static_cast<double>(memo.kept());
}
BENCHMARK(BM_YearSearchEarthPlacesKnown)->Unit(benchmark::kSecond)->Iterations(3)->UseManualTime();

// One day of one asteroid's search: the band its stars are read for, in radians.
struct DayWindow {
    double ra_lo, ra_hi, dec_lo, dec_hi;
};

// The day windows of the whole run, from each asteroid's own integration, as the search
// forms them from its positions.
std::vector<DayWindow> year_windows(const fs::path& root, long last_number) {
    std::vector<DayWindow> all;
    const search::SearchRun run = year_run(root, last_number);
    auto p = platform::headless_platform(root);
    ephemeris::TreeEphemeris eph(p->files);
    ephemeris::IntegratedPositions positions;
    platform::RecordFile elements_file = elements::open_elements_file(p->files);
    for (long index = run.first_index; index <= run.last_index; ++index) {
        ephemeris::integrate_asteroid_in_memory(*p, eph, elements_file, index, kStart, kEnd + 10, positions);
        std::vector<std::array<double, 2>> samples;
        for (const std::string& bytes : positions.records) {
            const auto r = ephemeris::decode_position_record(bytes);
            samples.push_back({ui::read_number(r.ra_hours) * 15 / kDeg, ui::read_number(r.dec_degrees) / kDeg});
        }
        for (size_t k = 2; k < samples.size(); ++k) {
            std::array<double, 3> ra = {samples[k - 2][0], samples[k - 1][0], samples[k][0]};
            for (int j = 0; j < 2; ++j)
                if (ra[static_cast<size_t>(j)] > 2 * kPi) ra[static_cast<size_t>(j)] -= 2 * kPi;
            if (std::fabs(ra[0] - ra[2]) > kPi || std::fabs(ra[1] - ra[2]) > kPi)
                for (double& a : ra)
                    if (a < kPi) a += 2 * kPi;
            const search::Quadratic qa = search::quadratic_through(ra[0], ra[1], ra[2]);
            const search::Quadratic qd = search::quadratic_through(samples[k - 2][1], samples[k - 1][1], samples[k][1]);
            for (int i = 0; i < 10; ++i)
                all.push_back({std::min(qa.at(i), qa.at(i + 1)), std::max(qa.at(i), qa.at(i + 1)),
                               std::min(qd.at(i), qd.at(i + 1)), std::max(qd.at(i), qd.at(i + 1))});
        }
    }
    return all;
}

// Every star of every day window, read as the search reads it: the zones of the band, the
// index lines of the window, the zone's header and its stars' places (all the search decodes
// of a star before the window test). Returns the stars read.
[[gnu::noinline]] long read_stars(catalogue::ZoneCache& zones, const std::vector<DayWindow>& windows, double& sum) {
    long stars = 0;
    for (const DayWindow& w : windows) {
        for (const std::string& zone : search::zone_sources(w.dec_lo * kDeg, w.dec_hi * kDeg)) {
            const search::IndexLines lines = search::index_lines(w.ra_lo * kDeg, w.ra_hi * kDeg);
            const catalogue::ZoneIndex& index = zones.index(zone);  // once for the four lines, as the search
            const long s0 = index.line(1), s1 = index.line(lines.lo);
            const long s2 = index.line(lines.hi), s3 = index.line(361);
            auto read = [&](long first, long last) {
                zones.header(zone);
                const catalogue::StarWindow window = zones.star_window(zone, std::max(first, 1L), last);
                for (long j = 0; j < window.size(); ++j) {
                    const catalogue::StarPosition at = catalogue::decode_star_position(window.bytes(j));
                    sum += at.ra_rad + at.dec_rad;
                    ++stars;
                }
            };
            if (s1 >= s2) {
                read(s0, s2);
                read(s1, s3);
            } else {
                read(s1, s2);
            }
        }
    }
    return stars;
}

// The star reading of a range, three times; the fastest is kept for the comparison (the first
// also loads the zones into the cache).
void BM_YearStarReading(benchmark::State& state) {
    TREE_OR_SKIP(view);
    const long last_number = state.range(0);
    const std::vector<DayWindow> windows = year_windows(view->root, last_number);
    platform::Files files(view->root);
    catalogue::ZoneCache shared(files, catalogue::ZoneCache::Use::shared_read_only);
    catalogue::ZoneCache zones(shared);  // a job's view, as the search reads it
    long stars = 0;
    double sum = 0, best = -1;
    for (auto _ : state) {
        const double t0 = now_s();
        stars = read_stars(zones, windows, sum);
        benchmark::DoNotOptimize(sum);
        const double seconds = now_s() - t0;
        state.SetIterationTime(seconds);
        if (best < 0 || seconds < best) best = seconds;
    }
    measured()[last_number].reading_s = best;
    state.counters["windows"] = static_cast<double>(windows.size());
    state.counters["stars"] = static_cast<double>(stars);
    state.counters["per_star"] =
        benchmark::Counter(static_cast<double>(stars), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_YearStarReading)
    ->ArgName("asteroids")
    ->Arg(kFirstPart)
    ->Arg(kWholeTree)
    ->Unit(benchmark::kSecond)
    ->Iterations(3)
    ->UseManualTime();

// The comparison of the runs above (it measures nothing itself): per further asteroid, the
// search's (T(whole) - T(1100)) / (N(whole) - N(1100)) and the reading's the same way, and
// their ratio; and the part of a search paid once per period.
void BM_YearSearchPerFurtherAsteroid(benchmark::State& state) {
    TREE_OR_SKIP(view);
    const Measured first = measured()[kFirstPart], whole = measured()[kWholeTree];
    for (auto _ : state) state.SetIterationTime(0);
    if (first.search_s < 0 || whole.search_s < 0 || first.reading_s < 0 || whole.reading_s < 0 ||
        whole.asteroids <= first.asteroids) {
        state.SkipWithError("run BM_YearSearch (jobs 1 of both ranges) and BM_YearStarReading in the same run");
        return;
    }
    const double further = static_cast<double>(whole.asteroids - first.asteroids);
    const double search_ms = (whole.search_s - first.search_s) / further * 1e3;
    const double reading_ms = (whole.reading_s - first.reading_s) / further * 1e3;
    state.counters["further_asteroids"] = further;
    state.counters["search_ms_each"] = search_ms;
    state.counters["reading_ms_each"] = reading_ms;
    state.counters["search_per_reading"] = search_ms / reading_ms;
    state.counters["jobs1_whole_s"] = whole.search_s;
    state.counters["jobs1_1100_s"] = first.search_s;
}
BENCHMARK(BM_YearSearchPerFurtherAsteroid)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

// How much faster the whole tree is searched with one job per core than with one job: both
// fastest runs of BM_YearSearch in this run, and their ratio (`speedup`, against `jobs`), with
// the machine's load averages over the last minute when the run started and now: on a shared
// machine the ratio says little unless both are low.
void BM_YearSearchJobsSpeedup(benchmark::State& state) {
    TREE_OR_SKIP(view);
    const Measured whole = measured()[kWholeTree];
    for (auto _ : state) state.SetIterationTime(0);
    if (whole.search_s < 0 || whole_per_core_s < 0) {
        state.SkipWithError("run BM_YearSearch of the whole tree at one job and at one job per core in the same run");
        return;
    }
    double load[1] = {-1};
    if (getloadavg(load, 1) != 1) load[0] = -1;
    state.counters["jobs"] = per_core_jobs;
    state.counters["jobs1_s"] = whole.search_s;
    state.counters["per_core_s"] = whole_per_core_s;
    state.counters["speedup"] = whole.search_s / whole_per_core_s;
    state.counters["load_at_start"] = load_at_start;
    state.counters["load_now"] = load[0];
}
BENCHMARK(BM_YearSearchJobsSpeedup)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

// The part of the search paid once per period, on its own line: 1-1100 at one job with a
// fresh memo of the Earth's places, less the same with every place already known.
void BM_YearSearchOncePerPeriod(benchmark::State& state) {
    TREE_OR_SKIP(view);
    const Measured first = measured()[kFirstPart];
    for (auto _ : state) state.SetIterationTime(0);
    if (first.search_s < 0 || warm_search_s < 0) {
        state.SkipWithError("run BM_YearSearch (1100, jobs 1) and BM_YearSearchEarthPlacesKnown in the same run");
        return;
    }
    state.counters["earth_places_s"] = first.search_s - warm_search_s;
    state.counters["share_of_1100"] = (first.search_s - warm_search_s) / first.search_s;
}
BENCHMARK(BM_YearSearchOncePerPeriod)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

}  // namespace
