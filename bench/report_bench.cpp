// The browser report on the real data tree: a year (2026) of the asteroids 1 to 1100 for three
// stations, as `zelmar3 report --sites` writes it (the events each station's review selects,
// their pictures, paths, pages and files, written whole and put in place of the previous
// report). The yardstick: a report of 100 events in at most 10 s; `per_event` says the time
// of one.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "cli/report_command.hpp"
#include "bench_tree.hpp"

namespace {

using namespace zelmar;
namespace fs = std::filesystem;

void BM_ReportOfAYearForThreeStations(benchmark::State& state) {
    TREE_OR_SKIP(view);
    const fs::path work = fs::temp_directory_path() / ("zelmar3-report-bench-" + std::to_string(getpid()));
    fs::create_directories(work);
    const fs::path stations = work / "stations.csv";
    std::ofstream(stations) << "name,longitude,latitude,height_m\nMadrid,-3.70,40.42,650\nTokyo,139.69,35.69,40\n"
                               "Sydney,151.21,-33.87,50\n";
    const std::string root = view->root.string();
    if (!fs::exists(view->root / "asteroid" / "occelmnt.rbe")) {
        const std::string search = std::string(ZELMAR3_BINARY) + " --root " + root +
                                   " search --from 2026-01-01 --to 2026-12-31 --asteroids 1-1100 --ext rbe --jobs 8"
                                   " > /dev/null 2>&1";
        if (std::system(search.c_str()) != 0) {
            state.SkipWithError("the search of 2026 failed");
            return;
        }
    }
    const std::vector<std::string> args = {"--ext", "rbe", "--sites", stations.string(), "--out", (work / "report").string()};
    std::string said;
    for (auto _ : state) {
        std::ostringstream out, err;
        if (cli::run_report_command(root, args, out, err) != 0) {
            state.SkipWithError(("zelmar3 report failed: " + err.str()).c_str());
            break;
        }
        said = err.str();
    }
    // "zelmar3 report: 136 events, 142 rows for 3 stations in ..."
    const size_t colon = said.find(": ");
    const double events = colon == std::string::npos ? 0 : std::atof(said.c_str() + colon + 2);
    state.counters["events"] = events;
    if (events > 0)
        state.counters["per_event"] = benchmark::Counter(events, benchmark::Counter::kIsIterationInvariantRate |
                                                                     benchmark::Counter::kInvert);
    std::error_code ec;
    fs::remove_all(work, ec);
}
BENCHMARK(BM_ReportOfAYearForThreeStations)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(3);

}  // namespace
