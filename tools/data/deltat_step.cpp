// Step "deltat": \zelmar\deltat.dat, the table of Delta T by year shipped in data/.
#include "data/builder.hpp"

namespace zelmar::data {

namespace {

// Copies the shipped table unchanged; an existing target is kept unless the build is forced, and
// then the source is not even looked for.
StepReport copy_deltat(const BuildContext& ctx) {
    StepReport report;
    const std::filesystem::path target = ctx.root / "deltat.dat";
    if (std::filesystem::exists(target) && !ctx.force) {
        report.lines.push_back("kept the existing " + target.string() + " (--force rebuilds it)");
        return report;
    }
    const std::filesystem::path source = ctx.shipped / "deltat.dat";
    // False for a directory of that name as well as for a missing file.
    if (!std::filesystem::is_regular_file(source))
        throw std::runtime_error("the Delta T table " + source.string() +
                                 " is missing: it is shipped with the program (see --shipped)");
    std::filesystem::create_directories(target.parent_path());
    // Without overwrite_existing a forced rebuild would fail here, because copy_file reports an
    // error when the target exists.
    std::filesystem::copy_file(source, target, std::filesystem::copy_options::overwrite_existing);
    report.lines.push_back(target.string() + ": copied from " + source.string() + " (" +
                           std::to_string(std::filesystem::file_size(target)) + " bytes)");
    return report;
}

}  // namespace

ZELMAR_DATA_STEP("deltat", 32, copy_deltat);

}  // namespace zelmar::data
