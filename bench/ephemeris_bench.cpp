// What the ephemerides cost: a whole planetary table (1 000 dates, eight series with every
// term and Pluto), and one asteroid integrated over a year with the planets from the tables.
// The tree is made once in a temporary folder by the builder's own steps from kstars-data,
// or taken from ZELMAR_REAL_TREE when that is set.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "data/builder.hpp"
#include "elements/asteroid_record.hpp"
#include "ephemeris/integration_driver.hpp"
#include "ephemeris/planet_series.hpp"
#include "ephemeris/planet_table.hpp"
#include "ephemeris/tree_ephemeris.hpp"
#include "platform/headless_platform.hpp"

namespace {

using namespace zelmar;

void run_step(const std::string& name, const data::BuildContext& ctx) {
    for (const auto& step : data::registered_steps())
        if (step.name == name) step.run(ctx);
}

// The tree the benchmarks read: series, the tables of blocks 245 and 246, and an elements
// file holding (1) Ceres. Empty when kstars-data is not installed.
std::optional<std::filesystem::path> bench_tree() {
    static const std::optional<std::filesystem::path> tree = []() -> std::optional<std::filesystem::path> {
        if (const char* real = std::getenv("ZELMAR_REAL_TREE")) {
            const std::filesystem::path root = std::filesystem::temp_directory_path() / "zelmar3-bench-real";
            std::filesystem::remove_all(root);
            std::filesystem::create_directories(root / "asteroid");
            std::filesystem::copy(std::filesystem::path(real) / "planets", root / "planets");
            return root;
        }
        if (!std::filesystem::exists("/usr/share/kstars/earth.L0.vsop")) return std::nullopt;
        const std::filesystem::path root = std::filesystem::temp_directory_path() / "zelmar3-bench-tree";
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "asteroid");
        data::BuildContext ctx;
        ctx.root = root;
        ctx.shipped = ZELMAR_SOURCE_DIR "/data";
        ctx.inputs["tables"] = "245,246";
        run_step("planets", ctx);
        run_step("tables", ctx);
        return root;
    }();
    if (tree) {
        // (1) Ceres, JPL elements of epoch 2022 Aug 9.0 TDB (JD 2459800.5).
        elements::AsteroidRecord ceres;
        ceres.number = elements::fit_field("1", 5);
        ceres.name = elements::fit_field("Ceres", 15);
        ceres.equinox = elements::fit_field("2000", 8);
        ceres.mean_anomaly = elements::fit_field("334.327169", 10);
        ceres.epoch_year = elements::fit_field("2022", 4);
        ceres.epoch_month = elements::fit_field("8", 2);
        ceres.epoch_day = elements::fit_field("9", 8);
        ceres.arg_perihelion = elements::fit_field("73.5316252", 10);
        ceres.node = elements::fit_field("80.2664361", 10);
        ceres.inclination = elements::fit_field("10.5867951", 10);
        ceres.eccentricity = elements::fit_field("0.07863575", 10);
        ceres.semimajor_axis = elements::fit_field("2.76661904", 10);
        ceres.perihelion_distance = elements::fit_field("2.54906386", 10);
        platform::Files files(*tree);
        (void)elements::write_record(files, 1, ceres);  // no trap is armed: a failure is thrown
    }
    return tree;
}

void BM_BuildPlanetTable(benchmark::State& state) {
    const auto tree = bench_tree();
    if (!tree) {
        state.SkipWithError("kstars-data is not installed");
        return;
    }
    auto p = platform::headless_platform(*tree);
    ephemeris::TreeEphemeris eph(p->files);
    for (auto _ : state) ephemeris::write_planet_table(eph, 250);
    long terms = 0;
    for (int planet = 1; planet <= 8; ++planet)
        terms += static_cast<long>(ephemeris::planet_series_terms(eph, planet)->size());
    state.SetLabel("1000 records, " + std::to_string(terms) + " series terms");
}
BENCHMARK(BM_BuildPlanetTable)->Unit(benchmark::kSecond)->Iterations(2);

// What re-reading the eight series files would add to each of the 1000 dates of a table.
void BM_ReadAllSeriesFiles(benchmark::State& state) {
    const auto tree = bench_tree();
    if (!tree) {
        state.SkipWithError("kstars-data is not installed");
        return;
    }
    platform::Files files(*tree);
    for (auto _ : state)
        for (int planet = 1; planet <= 8; ++planet) {
            platform::TextInput input;
            (void)files.open_input(ephemeris::planet_series_file(planet), input);  // as above
            benchmark::DoNotOptimize(ephemeris::decode_planet_series(input.contents()));
        }
}
BENCHMARK(BM_ReadAllSeriesFiles)->Unit(benchmark::kMillisecond);

void BM_IntegrateCeresOneYear(benchmark::State& state) {
    const auto tree = bench_tree();
    if (!tree) {
        state.SkipWithError("kstars-data is not installed");
        return;
    }
    auto p = platform::headless_platform(*tree);
    ephemeris::TreeEphemeris eph(p->files);
    const double epoch = 2459800.5;
    for (auto _ : state) {
        const auto outcome = ephemeris::integrate_asteroid(*p, eph, 1, epoch + 20, epoch + 20 + 365);
        if (outcome != ephemeris::IntegrationOutcome::integrated) state.SkipWithError("not integrated");
    }
}
BENCHMARK(BM_IntegrateCeresOneYear)->Unit(benchmark::kMillisecond);

void BM_ReadPlanetPositions(benchmark::State& state) {
    const auto tree = bench_tree();
    if (!tree) {
        state.SkipWithError("kstars-data is not installed");
        return;
    }
    platform::Files files(*tree);
    ephemeris::TreeEphemeris eph(files);
    ephemeris::PlanetPositions pos;
    double jd = 2450000.5;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ephemeris::read_planet_positions(eph, jd, pos));
        jd = jd > 2469000 ? 2450000.5 : jd + 10;
    }
}
BENCHMARK(BM_ReadPlanetPositions)->Unit(benchmark::kMicrosecond);

}  // namespace
