// What the planet search costs on the real data tree: a year of one planet, and of all of
// them, against the whole catalogue; and one apparent place with the coarse and the full
// series.
#include <benchmark/benchmark.h>

#include "bench_tree.hpp"
#include "ephemeris/tree_ephemeris.hpp"
#include "planets/planet_place.hpp"
#include "planets/planet_search.hpp"

namespace {

using namespace zelmar;
namespace fs = std::filesystem;

constexpr double kStart = 2459930.5;  // 2023 Jan 1 to Dec 31 widened to the grid
constexpr double kEnd = 2460320.5;

planets::PlanetSearch year_search(int first, int last) {
    planets::PlanetSearch s;
    s.start_jd = kStart;
    s.end_jd = kEnd;
    s.first_planet = first;
    s.last_planet = last;
    s.occelmnt_extension = "bch";
    s.delta_t_hours = 69.2f / 3600;
    s.wait_on_problem = false;
    return s;
}

// A year of the planets from the first to the last argument.
void BM_PlanetSearchYear(benchmark::State& state) {
    TREE_OR_SKIP(view);
    auto p = platform::headless_platform(view->root);
    ephemeris::TreeEphemeris eph(p->files);
    const auto search = year_search(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    planets::PlanetSearchResult result;
    for (auto _ : state) {
        fs::remove(view->root / "asteroid" / "occelmnt.bch");
        result = planets::search_planet_occultations(*p, eph, search);
        if (!result.problem.empty()) state.SkipWithError(result.problem.c_str());
    }
    state.counters["events"] = static_cast<double>(result.events);
}
BENCHMARK(BM_PlanetSearchYear)
    ->ArgNames({"first", "last"})
    ->Args({1, 1})
    ->Args({2, 2})
    ->Args({5, 5})
    ->Args({8, 8})
    ->Args({1, 8})
    ->Unit(benchmark::kMillisecond);

// One apparent place of Mars: threshold 0 (the final hours) or 0.00001 (the days).
void BM_PlanetApparentPosition(benchmark::State& state) {
    TREE_OR_SKIP(view);
    auto p = platform::headless_platform(view->root);
    ephemeris::TreeEphemeris eph(p->files);
    const float threshold = state.range(0) == 0 ? 0.0f : 0.00001f;
    double jd = kStart;
    for (auto _ : state) {
        benchmark::DoNotOptimize(planets::planet_apparent_position(eph, 4, jd, threshold));
        jd += 0.37;
    }
}
BENCHMARK(BM_PlanetApparentPosition)->ArgName("coarse")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
