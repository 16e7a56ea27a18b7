// Step "planets": the eight planet coefficient files, converted from kstars-data's spherical
// series, and pluto.dat from the shipped table of Pluto's terms. The series are read from
// /usr/share/kstars, or from the directory given as input "vsop" (fresher files of the same
// layout).
#include <chrono>
#include <cstdio>
#include <exception>
#include <mutex>
#include <thread>

#include "data/builder.hpp"
#include "data/planet_series_file.hpp"
#include "data/pluto_terms.hpp"
#include "data/rectangular_series.hpp"
#include "data/vsop87_series.hpp"
#include "platform/zelmar_root.hpp"

namespace zelmar::data {

namespace {

// Fills in whichever planet files are absent from the tree, or all of them when the context forces
// a rebuild. build_planets queues one job per planet to convert, after checking that its source
// files exist. convert_planets then runs the jobs in parallel, and each leaves its report line or
// its exception in its own job for the calling thread to collect. Pluto comes last, on the calling
// thread, so a failed planet ends the step before pluto.dat is touched.
std::filesystem::path tree_path(const BuildContext& ctx, const std::string& name) {
    return platform::map_dos_path(ctx.root, "\\zelmar\\planets\\" + name).value();
}

std::string seconds_text(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f s", seconds);
    return text;
}

// Each thread writes only to its own job, and the caller reads report and failure after the joins,
// so neither field needs a lock.
struct PlanetJob {
    const VsopPlanetFiles* files;
    std::filesystem::path target;
    std::string report;
    std::exception_ptr failure;
};

void convert_planet(const std::filesystem::path& source_dir, PlanetJob& job) {
    const auto t0 = std::chrono::steady_clock::now();
    const VsopPlanet planet = read_vsop_planet(source_dir, *job.files);
    const std::vector<PlanetSeriesTerm> terms = rectangular_series(planet, planet_series_threshold_au(planet));
    write_file_atomically(job.target, encode_planet_series(terms));
    long per_coordinate[3] = {};
    // Coordinates run from 1 to 3, so a Z term (3) is counted in slot 2.
    for (const PlanetSeriesTerm& term : terms) ++per_coordinate[term.coordinate - 1];
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    job.report = "planets/" + job.target.filename().string() + ": " + std::to_string(terms.size()) + " terms (X " +
                 std::to_string(per_coordinate[0]) + ", Y " + std::to_string(per_coordinate[1]) + ", Z " +
                 std::to_string(per_coordinate[2]) + ") from " + (source_dir / job.files->name).string() +
                 ".{L,B,R}*.vsop in " + seconds_text(seconds);
}

// The eight planets are independent: one thread each, so the step takes as long as its
// slowest planet.
void convert_planets(const BuildContext& ctx, const std::filesystem::path& source_dir, std::vector<PlanetJob>& jobs) {
    Progress progress(ctx, "planetary series", static_cast<long>(jobs.size()));
    std::mutex progress_mutex;
    long done = 0;
    std::vector<std::thread> threads;
    // The threads hold pointers to the elements of jobs, so the vector must not grow or shrink
    // until they are joined.
    for (PlanetJob& job : jobs)
        threads.emplace_back([&, job_ptr = &job] {
            try {
                convert_planet(source_dir, *job_ptr);
            } catch (...) {
                // An exception that left the thread function would end the whole process, so it is
                // carried back to the calling thread.
                job_ptr->failure = std::current_exception();
            }
            // Guards both the count and the progress display; failed planets count as done too.
            const std::lock_guard lock(progress_mutex);
            progress.advance(++done);
        });
    for (std::thread& thread : threads) thread.join();
    progress.finish();
    // The first failure in job order is reported and later ones are dropped; files already written
    // by other planets stay.
    for (const PlanetJob& job : jobs)
        if (job.failure) std::rethrow_exception(job.failure);
}

StepReport build_planets(const BuildContext& ctx) {
    StepReport report;
    const auto source = ctx.inputs.find("vsop");
    const std::filesystem::path source_dir = source != ctx.inputs.end() ? source->second : kKstarsDataDir;

    std::vector<PlanetJob> jobs;
    for (const VsopPlanetFiles& files : kVsopPlanets) {
        const std::filesystem::path target = tree_path(ctx, std::string(files.name) + ".dat");
        // Only existence is tested, so new source series change nothing until the build is forced.
        if (!ctx.force && std::filesystem::exists(target)) {
            report.lines.push_back("planets/" + target.filename().string() + ": kept");
            continue;
        }
        // Checked before any thread starts, so a missing source stops the step with no planet
        // converted. Planets that are kept need no sources.
        for (const auto& path : vsop_file_paths(source_dir, files))
            if (!std::filesystem::exists(path)) throw MissingSource(path, "kstars-data");
        // The job keeps the address of the table entry, so the loop variable must stay a
        // reference.
        jobs.push_back({&files, target, {}, nullptr});
    }
    convert_planets(ctx, source_dir, jobs);
    for (const PlanetJob& job : jobs) report.lines.push_back(job.report);

    const std::filesystem::path pluto = tree_path(ctx, "pluto.dat");
    if (!ctx.force && std::filesystem::exists(pluto)) {
        report.lines.push_back("planets/" + pluto.filename().string() + ": kept");
    } else {
        const std::filesystem::path table = ctx.shipped / "pluto-periodic-terms.txt";
        if (!std::filesystem::exists(table))
            throw std::runtime_error("missing " + table.string() + ": the table ships with the program (see --shipped)");
        // A term with multipliers J 2, S 0, P 0 is turned by 2 * 0.7043 = 1.4086 degrees here.
        write_file_atomically(pluto, format_pluto_file(refer_to_program_arguments(read_pluto_table(table))));
        // The constant is the true count, since read_pluto_table throws on any other.
        report.lines.push_back("planets/" + pluto.filename().string() + ": " + std::to_string(kPlutoTermCount) +
                               " terms from " + table.string());
    }
    return report;
}

}  // namespace

ZELMAR_DATA_STEP("planets", 10, build_planets);

}  // namespace zelmar::data
