#pragma once
// Where zelmar3-data finds the small tables shipped with it (deltat.dat, observatories.txt,
// pluto-periodic-terms.txt): beside its own binary, so that an installed program and one run
// from its build folder each find their own, and no folder of the build machine is written
// into the binary.
#include <filesystem>

namespace zelmar::data {

// The tables' folder for the program at `program` (its real path, as /proc/self/exe gives
// it): BINDIR/../share/zelmar3 when the program is installed, else data/ beside it (a build
// folder, where the build links the checkout's data/ there). When neither is a folder, the
// installed place, so that what is missing is named where it was looked for.
std::filesystem::path shipped_tables_dir(const std::filesystem::path& program);

// The same for the running program.
std::filesystem::path own_shipped_tables_dir();

}  // namespace zelmar::data
