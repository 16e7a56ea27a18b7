#pragma once
// The real data tree for the benchmarks (ZELMAR_REAL_TREE, else the build/tree that
// tools/test.sh makes), seen through a writable view: links to its files and an asteroid/
// directory of its own, so that what a benchmark writes never lands in the real tree.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "elements/asteroid_number.hpp"
#include "elements/asteroid_record.hpp"
#include "platform/headless_platform.hpp"
#include "search/asteroid_search.hpp"

namespace zelmar::bench {

namespace fs = std::filesystem;

// A writable view of the real tree: links to its files, an asteroid/ directory of its own.
struct TreeView {
    fs::path root;
    ~TreeView() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

inline const TreeView* tree_view() {
    static const std::unique_ptr<TreeView> view = []() -> std::unique_ptr<TreeView> {
        const char* env = std::getenv("ZELMAR_REAL_TREE");
        const fs::path real = env && *env ? fs::path(env) : fs::path(ZELMAR_SOURCE_DIR "/build/tree");
        if (!fs::exists(real / "asteroid" / "asteroid.dat") || !fs::exists(real / "planets" / "2460000.xyz") ||
            !fs::exists(real / "starcats" / "ppm00.dat"))
            return nullptr;
        auto v = std::make_unique<TreeView>();
        v->root = fs::temp_directory_path() / ("zelmar3-bench-" + std::to_string(getpid()));
        fs::create_directories(v->root / "asteroid");
        for (const auto& entry : fs::directory_iterator(real))
            if (entry.path().filename() != "asteroid") fs::create_symlink(entry.path(), v->root / entry.path().filename());
        for (const char* file : {"asteroid.dat", "observty.iau"})
            fs::create_symlink(real / "asteroid" / file, v->root / "asteroid" / file);
        return v;
    }();
    return view.get();
}

#define TREE_OR_SKIP(view)                                                                              \
    const ::zelmar::bench::TreeView* view = ::zelmar::bench::tree_view();                              \
    if (!view) {                                                                                        \
        state.SkipWithError("no real tree: set ZELMAR_REAL_TREE or run tools/test.sh to make build/tree"); \
        return;                                                                                         \
    }

// The period of the search benchmarks: 2023 Jan 1 to Dec 31 widened to the 10-day grid, with
// the Delta T of 2023.
constexpr double kYearStart = 2459930.5;
constexpr double kYearEnd = 2460320.5;
constexpr float kYearDeltaTHours = 69.2f / 3600;

// The search of records first..last over that year, every diameter, into OCCELMNT.bch.
inline search::SearchRun year_run(long first, long last) {
    search::SearchRun run;
    run.first_index = first;
    run.last_index = last;
    run.start_jd = kYearStart;
    run.end_jd = kYearEnd;
    run.min_diameter_km = 0;
    run.occelmnt_extension = "bch";
    run.delta_t_hours = kYearDeltaTHours;
    return run;
}

// The last record of asteroid.dat numbered `number` or less (0 when there is none): the end of
// the range `--asteroids 1-number`.
inline long last_record_numbered(const fs::path& root, double number) {
    platform::Files files(root);
    platform::RecordFile file = elements::open_elements_file(files);
    long last = 0;
    for (long i = 1; i <= file.record_count(); ++i)
        if (elements::asteroid_number_value(elements::read_record(file, i).number) <= number) last = i;
    return last;
}

}  // namespace zelmar::bench
