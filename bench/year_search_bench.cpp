// The yardstick of the asteroid search on the real data tree (ZELMAR_REAL_TREE, else the
// build/tree that tools/test.sh makes): a year (2023) of the asteroids numbered 1 to 1100 of
// every diameter, as `zelmar3 search --asteroids 1-1100 --min-diameter 0` runs it, with 1, 2,
// 4, 8 jobs and one job per core; and the star reading alone of that search: every day window
// of every one of those asteroids read through the search's own zone readers, without the
// tests that follow. The search with one job against the reading says how far the search is
// from the speed at which it can read its stars.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <thread>
#include <vector>

#include "bench_tree.hpp"
#include "catalogue/zone_cache.hpp"
#include "elements/asteroid_number.hpp"
#include "elements/asteroid_record.hpp"
#include "ephemeris/asteroid_position_file.hpp"
#include "ephemeris/integration_driver.hpp"
#include "platform/platform.hpp"
#include "search/asteroid_search.hpp"
#include "search/search_jobs.hpp"
#include "ui/number_text.hpp"

namespace {

using namespace zelmar;
namespace fs = std::filesystem;

constexpr double kStart = bench::kYearStart;
constexpr double kEnd = bench::kYearEnd;
constexpr double kLastNumber = 1100;
constexpr double kDeg = 57.29577951308238;
constexpr double kPi = 3.14159265358979323846;

// Records 1 to the last numbered 1100 or less, every diameter.
search::SearchRun year_run(const fs::path& root) {
    platform::Files files(root);
    platform::RecordFile file;
    files.open_record_file(elements::kElementsFile, elements::kAsteroidRecordLength, file);
    long last = 0;
    for (long i = 1; i <= file.record_count(); ++i)
        if (elements::asteroid_number_value(elements::read_record(file, i).number) <= kLastNumber) last = i;
    return bench::year_run(1, last);
}

void BM_YearOf1100Asteroids(benchmark::State& state) {
    TREE_OR_SKIP(view);
    platform::Files files(view->root);
    const search::SearchRun run = year_run(view->root);
    search::JobsSummary summary;
    for (auto _ : state) {
        fs::remove(view->root / "asteroid" / "occelmnt.bch");
        summary = search::run_search_jobs(files, run, static_cast<int>(state.range(0)), fs::temp_directory_path());
    }
    state.counters["asteroids"] = static_cast<double>(summary.reported);
    state.counters["events"] = static_cast<double>(summary.events);
}
BENCHMARK(BM_YearOf1100Asteroids)
    ->ArgName("jobs")
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Arg(static_cast<long>(std::max(1u, std::thread::hardware_concurrency())))
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();

// One day of one asteroid's search: the band its stars are read for, in radians.
struct DayWindow {
    double ra_lo, ra_hi, dec_lo, dec_hi;
};

// The day windows of the whole run, from each asteroid's own integration, as the search
// forms them from asteroid.pos.
const std::vector<DayWindow>& year_windows(const fs::path& root) {
    static const std::vector<DayWindow> windows = [&] {
        std::vector<DayWindow> all;
        const search::SearchRun run = year_run(root);
        auto p = platform::headless_platform(root);
        for (long index = run.first_index; index <= run.last_index; ++index) {
            ephemeris::integrate_asteroid(*p, index, kStart, kEnd + 10);
            platform::RecordFile positions;
            p->files.open_record_file(ephemeris::kAsteroidPositionFile, ephemeris::kAsteroidPositionRecordLength, positions);
            std::vector<std::array<double, 2>> samples;
            std::string bytes;
            for (long k = 1; k <= positions.record_count(); ++k) {
                positions.read(k, bytes);
                const auto r = ephemeris::decode_position_record(bytes);
                samples.push_back({ui::read_number(r.ra_hours) * 15 / kDeg, ui::read_number(r.dec_degrees) / kDeg});
            }
            positions.close();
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
    }();
    return windows;
}

// Every star of every day window, read as the search reads it: the zones of the band, the
// index lines of the window, the zone's header and its stars' places (all the search decodes
// of a star before the window test).
void BM_YearOf1100AsteroidsStarReading(benchmark::State& state) {
    TREE_OR_SKIP(view);
    const std::vector<DayWindow>& windows = year_windows(view->root);
    platform::Files files(view->root);
    catalogue::ZoneCache shared(files, catalogue::ZoneCache::Use::shared_read_only);
    catalogue::ZoneCache zones(shared);  // a job's view, as the search reads it
    long stars = 0;
    double sum = 0;
    for (auto _ : state) {
        stars = 0;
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
        benchmark::DoNotOptimize(sum);
    }
    state.counters["windows"] = static_cast<double>(windows.size());
    state.counters["stars"] = static_cast<double>(stars);
    state.counters["per_star"] =
        benchmark::Counter(static_cast<double>(stars), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_YearOf1100AsteroidsStarReading)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
