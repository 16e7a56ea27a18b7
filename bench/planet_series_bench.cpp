// How long the builder takes to turn one planet's spherical series into its planet file,
// and how long one evaluation of the file with every term takes.
#include <benchmark/benchmark.h>

#include "data/planet_series_file.hpp"
#include "data/rectangular_series.hpp"
#include "data/vsop87_series.hpp"

namespace {

using namespace zelmar::data;

// Times the two halves of the work on a planet's series: building the rectangular form from the
// spherical one, then evaluating it at a date. Both benchmarks take an index into kVsopPlanets and
// read that planet's input before the loop, so file reading stays out of the timing.
void BM_RectangularSeries(benchmark::State& state) {
    const auto& files = kVsopPlanets[static_cast<size_t>(state.range(0))];
    // Only the L0 file is looked for, as a sign that the whole set is installed. SkipWithError
    // does not leave the function, hence the return.
    if (!std::filesystem::exists(kKstarsDataDir / (std::string(files.name) + ".L0.vsop"))) {
        state.SkipWithError("kstars-data is not installed");
        return;
    }
    const VsopPlanet planet = read_vsop_planet(kKstarsDataDir, files);
    size_t terms = 0;
    for (auto _ : state) {
        const auto series = rectangular_series(planet, planet_series_threshold_au(planet));
        // The series ends with its iteration, so its size is kept here for the label.
        terms = series.size();
        benchmark::DoNotOptimize(series.data());
    }
    state.SetLabel(std::string(files.name) + ", " + std::to_string(terms) + " terms");
}
BENCHMARK(BM_RectangularSeries)->DenseRange(0, 7)->Unit(benchmark::kMillisecond);

void BM_EvaluatePlanetSeries(benchmark::State& state) {
    const auto& files = kVsopPlanets[static_cast<size_t>(state.range(0))];
    if (!std::filesystem::exists(kKstarsDataDir / (std::string(files.name) + ".L0.vsop"))) {
        state.SkipWithError("kstars-data is not installed");
        return;
    }
    const VsopPlanet planet = read_vsop_planet(kKstarsDataDir, files);
    // Built once, so the loop times evaluation alone.
    const auto series = rectangular_series(planet, planet_series_threshold_au(planet));
    double jd = 2451545.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(evaluate_planet_series(series, jd));
        // Each call gets a new date, ten days on from J2000.
        jd += 10;
    }
    state.SetLabel(std::string(files.name) + ", " + std::to_string(series.size()) + " terms");
}
BENCHMARK(BM_EvaluatePlanetSeries)->DenseRange(0, 7)->Unit(benchmark::kMicrosecond);

}  // namespace
