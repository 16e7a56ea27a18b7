// Step "asteroids": \zelmar\asteroid\asteroid.dat from kstars-data's JPL orbits and, when
// given, the Minor Planet Center's MPCORB.DAT.
#include <fstream>
#include <sstream>

#include "data/asteroid_catalogue.hpp"
#include "data/asteroid_record.hpp"
#include "data/builder.hpp"
#include "data/kstars_asteroids.hpp"
#include "data/orbit_file.hpp"
#include "elements/asteroid_number.hpp"
#include "elements/elements_lock.hpp"

namespace zelmar::data {

namespace {

// Binary mode keeps line ends untranslated, so the parser sees the file's own bytes. A file that
// cannot be opened throws; an empty one gives an empty string.
std::string read_whole_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// ctx.inputs["kstars-asteroids"] stands in for the package file (tests use it).
std::filesystem::path kstars_source(const BuildContext& ctx) {
    const auto it = ctx.inputs.find("kstars-asteroids");
    return it != ctx.inputs.end() ? it->second : kKstarsAsteroids;
}

// Gathers both catalogues, merges them, encodes the whole file in memory and replaces the target
// last, under the elements lock. A failure leaves by exception, so a returned report means the
// file was either kept or fully written.
StepReport build_asteroid_file(const BuildContext& ctx) {
    StepReport report;
    const std::filesystem::path target = ctx.root / "asteroid" / "asteroid.dat";
    // Checked before any source is opened, so a kept file needs neither kstars-data nor MPCORB to
    // be present.
    if (std::filesystem::exists(target) && !ctx.force) {
        report.lines.push_back("kept the existing " + target.string() + " (--force rebuilds it)");
        return report;
    }
    const std::filesystem::path source = kstars_source(ctx);
    // Tested apart from the read, so that a missing package gets its install hint rather than the
    // plain "cannot read" message.
    if (!std::filesystem::exists(source)) throw MissingSource(source, "kstars-data");
    const KstarsAsteroids jpl = read_kstars_asteroids(read_whole_file(source));
    report.lines.push_back(source.string() + ": " + std::to_string(jpl.rows) + " objects, " +
                           std::to_string(jpl.numbered.size()) + " numbered with complete elements");

    OrbitFile mpc;
    // Without this input mpc stays empty and the merge below works from the JPL orbits alone.
    if (const auto it = ctx.inputs.find("mpcorb"); it != ctx.inputs.end()) {
        mpc = read_orbit_file(it->second);
        report.lines.push_back(it->second.string() + " (" + mpc.kind + "): " + std::to_string(mpc.entries) +
                               (mpc.kind.rfind("JSON", 0) == 0 ? " objects, " : " lines, ") +
                               std::to_string(mpc.numbered.size()) + " numbered asteroids");
        // An impossible orbit does not take the place of the one the tree has from kstars-data.
        if (mpc.refused.count > 0) {
            report.lines.push_back("  " + std::to_string(mpc.refused.count) +
                                   (mpc.refused.count == 1 ? " orbit" : " orbits") + " left out as impossible:");
            for (const std::string& named : mpc.refused.named) report.lines.push_back("    " + named);
            // The count covers all refused orbits, the names only the first few: 7 refused with 5
            // named ends in "and 2 more".
            if (mpc.refused.count > static_cast<long>(mpc.refused.named.size()))
                report.lines.push_back("    and " + std::to_string(mpc.refused.count - static_cast<long>(mpc.refused.named.size())) +
                                       " more");
        }
    }

    const MergedAsteroids merged = merge_asteroids(jpl.numbered, mpc.numbered);
    // Not while a program on the tree reads the elements (a search) or changes them (the sort,
    // the editor): that one would mix records of the two files.
    std::filesystem::create_directories(target.parent_path());
    // Declared at function scope rather than inside the if, so that the lock object outlives the
    // write below.
    platform::DirectoryLock lock;
    std::string holders;
    if (elements::try_lock_elements(platform::Files(ctx.root), platform::LockMode::exclusive, lock, holders) ==
        platform::LockResult::busy)
        throw std::runtime_error(target.string() + " is in use by " + holders + ": run the step again when it is done");
    // All records are encoded before the target is touched: encode_asteroid_record throws for a
    // number that does not fit, and the old file then stays as it was. The reserve spares
    // regrowing the string: 1000 asteroids at 128 bytes take 128000.
    std::string bytes;
    bytes.reserve(merged.asteroids.size() * kAsteroidRecordLength);
    for (const auto& el : merged.asteroids) bytes += encode_asteroid_record(el);
    write_file_atomically(target, bytes);

    const long written = static_cast<long>(merged.asteroids.size());
    report.lines.push_back(target.string() + ": " + std::to_string(written) + " asteroids, sorted by number" +
                           (merged.from_mpcorb ? ", " + std::to_string(merged.from_mpcorb) + " orbits from MPCORB"
                                               : std::string()));
    // An asteroid without a measured diameter gets one from H while it is encoded. The albedo is
    // spelled out in this text, so a change of kAssumedAlbedo has to be repeated here.
    report.lines.push_back("  " + std::to_string(merged.measured_diameters) + " measured diameters, " +
                           std::to_string(written - merged.measured_diameters) +
                           " estimated from H with albedo 0.15");
    long packed = 0;
    for (const auto& el : merged.asteroids) packed += el.number > elements::kLargestPlainAsteroidNumber;
    if (packed)
        report.lines.push_back("  " + std::to_string(packed) + " numbered above " +
                               std::to_string(elements::kLargestPlainAsteroidNumber) +
                               ", written in the packed form (A0000 = 100000)");
    if (merged.too_large)
        report.lines.push_back("  " + std::to_string(merged.too_large) + " asteroids numbered above " +
                               std::to_string(elements::kLargestAsteroidNumber) +
                               " left out (beyond the packed number field)");
    return report;
}

}  // namespace

// Order 30 puts this step ahead of deltat at 32 and defaults at 33.
ZELMAR_DATA_STEP("asteroids", 30, build_asteroid_file);

}  // namespace zelmar::data
