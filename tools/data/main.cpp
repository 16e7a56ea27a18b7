// zelmar3-data: builds the \zelmar\ tree from Debian's packages and the tables shipped with
// the program.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <filesystem>
#include <set>

#include "data/builder.hpp"
#include "data/shipped_tables.hpp"
#include "platform/zelmar_root.hpp"

namespace {

// Printed to standard output for --help and to standard error after an unknown option. The text is
// separate from the parsing in main, so a new option has to be added in both places.
const char* const kHelp =
    "usage: zelmar3-data [--root DIR] [--force] [--only STEP[,STEP...]] [--list]\n"
    "                    [--mpcorb FILE] [--obscodes FILE] [--tables BLOCKS] [--shipped DIR]\n"
    "\n"
    "Writes the \\zelmar\\ data tree (planetary series and coordinate tables, star\n"
    "zones, asteroid elements, observatories, Delta T, defaults, one-off star, world\n"
    "map and cities) from the Debian packages kstars-data, stellarium-data and\n"
    "marble-data and from the tables shipped with the program.\n"
    "\n"
    "  --root DIR       the tree to write (default: $ZELMAR_ROOT, else\n"
    "                   $XDG_DATA_HOME/zelmar, else ~/.local/share/zelmar)\n"
    "  --force          rebuild files that already exist (default: keep them)\n"
    "  --only STEPS     run only the named steps (see --list)\n"
    "  --list           list the steps and exit\n"
    "  --if-absent      do nothing when a complete tree is already there\n"
    "  --mpcorb FILE    also read asteroid orbits from the Minor Planet Center: MPCORB.DAT,\n"
    "                   NumObs.txt or the JSON export mpcorb_extended.json, each also .gz;\n"
    "                   their orbits replace the default ones for every number they hold\n"
    "  --obscodes FILE  also read the Minor Planet Center's list of observatory codes\n"
    "  --tables BLOCKS  the planetary tables to compute, blocks 100 to 300 (default\n"
    "                   244,245,246: JD 2440000.5 to 2469990.5, 1968 to 2050)\n"
    "  --shipped DIR    where the shipped tables are (default: ../share/zelmar3 from the\n"
    "                   program's folder when installed, data/ beside it in a build folder)\n"
    "\n"
    "Current orbits for an existing tree, nothing else rebuilt:\n"
    "  zelmar3-data --root DIR --only asteroids --force --mpcorb MPCORB.DAT.gz\n";

}  // namespace

// Reads the options, checks the step names, settles the root and then runs the chosen steps one
// after another. Returns 0 on success, 1 when a step failed and 2 for a wrong command line, which
// is found before any step has run.
int main(int argc, char** argv) {
    using namespace zelmar::data;
    std::optional<std::string> root_option;
    BuildContext ctx;
    ctx.log = &std::cout;
    // Set before the options are read, so that --shipped can replace it.
    ctx.shipped = own_shipped_tables_dir();
    std::set<std::string> only;
    bool list = false;
    bool if_absent = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the argument after the current option and moves i past it, so the loop does not
        // read it as an option. Whatever follows is taken, even a text that starts with dashes.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::cerr << "zelmar3-data: " << arg << " needs a value\n";
                std::exit(2);
            }
            return argv[++i];
        };
        if (arg == "--help" || arg == "-h") {
            std::cout << kHelp;
            return 0;
        } else if (arg == "--root") {
            root_option = value();
        } else if (arg == "--force") {
            ctx.force = true;
        } else if (arg == "--if-absent") {
            if_absent = true;
        } else if (arg == "--list") {
            list = true;
        } else if (arg == "--only") {
            std::string names = value();
            // Cuts the list at its commas and skips empty pieces. For "a,b" start goes 0, 2, 4:
            // the last piece ends at the size 3, and start = 4 ends the loop. A repeated --only
            // adds to the set.
            for (size_t start = 0; start <= names.size();) {
                size_t comma = names.find(',', start);
                if (comma == std::string::npos) comma = names.size();
                if (comma > start) only.insert(names.substr(start, comma - start));
                start = comma + 1;
            }
        } else if (arg == "--mpcorb") {
            // Inputs are stored under the key a step looks up, as the observatories step does with
            // "obscodes"; a key that is absent means the option was not given. A repeated option
            // replaces the earlier value.
            ctx.inputs["mpcorb"] = value();
        } else if (arg == "--obscodes") {
            ctx.inputs["obscodes"] = value();
        } else if (arg == "--tables") {
            ctx.inputs["tables"] = value();
        } else if (arg == "--shipped") {
            ctx.shipped = value();
        } else {
            std::cerr << "zelmar3-data: unknown option " << arg << "\n" << kHelp;
            return 2;
        }
    }
    const auto& steps = registered_steps();
    // Comes after the whole command line has been read, so a wrong option is still reported, but
    // before the root is resolved.
    if (list) {
        for (const auto& step : steps) std::cout << step.name << "\n";
        return 0;
    }
    // Every name is checked before the first step runs, so a misspelt one stops the program with
    // nothing built.
    for (const auto& name : only) {
        bool known = false;
        for (const auto& step : steps) known = known || step.name == name;
        if (!known) {
            std::cerr << "zelmar3-data: no step named " << name << " (see --list)\n";
            return 2;
        }
    }
    ctx.root = zelmar::platform::resolve_zelmar_root(root_option);
    // Written last by a run of every step that succeeded: the tree is complete.
    const std::filesystem::path stamp = ctx.root / ".zelmar3-data-complete";
    // Tested before the steps are looked at, so with a stamp present --if-absent wins even over
    // --force and --only.
    if (if_absent && std::filesystem::exists(stamp)) return 0;
    std::cout << "Building the zelmar data tree in " << ctx.root.string() << "\n";
    std::vector<std::pair<std::string, StepReport>> reports;
    const auto t0 = std::chrono::steady_clock::now();
    int failures = 0;
    for (const auto& step : steps) {
        // An empty set selects every step. The order is that of the registered steps, not the one
        // in which --only names them.
        if (!only.empty() && !only.count(step.name)) continue;
        // Flushed so that the step's name is visible while a long step is still running.
        std::cout << "[" << step.name << "]\n" << std::flush;
        const auto s0 = std::chrono::steady_clock::now();
        // An exception ends only its own step: it is counted, and the steps after it still run.
        try {
            StepReport report = step.run(ctx);
            const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - s0).count();
            char took[32];
            std::snprintf(took, sizeof took, "(%.1f s)", secs);
            // The time becomes the last line of the step's own report, for example "(2.3 s)".
            report.lines.emplace_back(took);
            reports.emplace_back(step.name, std::move(report));
        } catch (const MissingSource& e) {
            // Reported without the word "failed", yet counted like any other failure, so it also
            // prevents the stamp and gives exit status 1.
            std::cerr << "zelmar3-data: " << step.name << ": " << e.what() << "\n";
            ++failures;
        } catch (const std::exception& e) {
            std::cerr << "zelmar3-data: " << step.name << " failed: " << e.what() << "\n";
            ++failures;
        }
    }
    const double total = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::cout << "\nSummary of " << ctx.root.string() << ":\n";
    // Only steps that returned a report appear here; the failed ones were named on standard error
    // as they happened.
    for (const auto& [name, report] : reports) {
        std::cout << "  " << name << ":\n";
        for (const auto& line : report.lines) std::cout << "    " << line << "\n";
    }
    // Adding 0.5 before the cast rounds to the nearest second: 12.6 gives 13.
    std::cout << "Total time " << static_cast<long>(total + 0.5) << " s";
    if (failures) std::cout << "; " << failures << " step(s) failed";
    std::cout << "\n";
    // A run limited by --only leaves the stamp as it was, since it says nothing about the other
    // steps. A step that merely kept its existing file counts as a success here.
    if (!failures && only.empty()) write_file_atomically(stamp, "complete\n");
    return failures ? 1 : 0;
}
