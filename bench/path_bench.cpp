// `zelmar3 path --kml` on the events of a year of the whole tree (ZELMAR_REAL_TREE, else the
// build/tree that tools/test.sh makes): the first quarter, the first half and all of them, so
// that the time per event shows whether the command stays linear in the events. The events
// come from a search of 2023, every diameter, made once at the start with one job per core.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "cli/path_command.hpp"
#include "bench_tree.hpp"
#include "search/search_jobs.hpp"

namespace {

using namespace zelmar;
namespace fs = std::filesystem;

constexpr size_t kLinesPerEvent = 9;  // an asteroid event of OCCELMNT

// The lines of the whole tree's year of events, CR LF kept.
const std::vector<std::string>& year_lines(const bench::TreeView& view) {
    static const std::vector<std::string> lines = [&] {
        platform::Files files(view.root);
        // As zelmar3 search --asteroids 1-99999 --min-diameter 0.
        search::SearchRun run = bench::year_run(1, bench::last_record_numbered(view.root, 99999));
        run.occelmnt_extension = "pth";
        fs::remove(view.root / "asteroid" / "occelmnt.pth");
        search::run_search_jobs(files, run, static_cast<int>(std::max(1u, std::thread::hardware_concurrency())),
                                fs::temp_directory_path());
        std::ifstream in(view.root / "asteroid" / "occelmnt.pth", std::ios::binary);
        std::vector<std::string> all;
        for (std::string line; std::getline(in, line);) all.push_back(line + "\n");
        return all;
    }();
    return lines;
}

// The KML of the first `quarters` / 4 of the year's events (written as occelmnt.pq<quarters>).
void BM_PathKml(benchmark::State& state) {
    TREE_OR_SKIP(view);
    const std::vector<std::string>& lines = year_lines(*view);
    const size_t events = lines.size() / kLinesPerEvent * static_cast<size_t>(state.range(0)) / 4;
    const std::string extension = "pq" + std::to_string(state.range(0));
    {
        std::ofstream out(view->root / "asteroid" / ("occelmnt." + extension), std::ios::binary);
        for (size_t i = 0; i < events * kLinesPerEvent; ++i) out << lines[i];
    }
    const fs::path kml = fs::temp_directory_path() / ("zelmar3-bench-" + std::to_string(getpid()) + ".kml");
    std::ofstream listing("/dev/null");
    std::ostringstream err;
    int status = 0;
    for (auto _ : state) {
        err.str("");
        status = cli::run_path_command(view->root.string(),
                                       {"--ext", extension, "--mag-drop", "0", "--kml", kml.string()}, listing, err);
    }
    if (status != 0) state.SkipWithError(("zelmar3 path failed: " + err.str()).c_str());
    state.counters["events"] = static_cast<double>(events);
    state.counters["kml_MiB"] = static_cast<double>(fs::file_size(kml)) / (1 << 20);
    state.counters["per_event"] =
        benchmark::Counter(static_cast<double>(events), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    fs::remove(kml);
}
BENCHMARK(BM_PathKml)->ArgName("quarters")->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace
