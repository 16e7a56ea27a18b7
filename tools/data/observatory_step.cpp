// Step "observatories": \zelmar\asteroid\observty.iau from the list shipped in data/ and,
// when given, the Minor Planet Center's list of observatory codes.
#include <fstream>
#include <string>

#include "data/builder.hpp"
#include "data/observatories.hpp"

namespace zelmar::data {

namespace {

// Puts every observatory of the list into the file image; returns how many it held.
long apply_list(const std::filesystem::path& list, std::string& image) {
    std::ifstream in(list, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + list.string());
    long count = 0;
    std::string line;
    while (std::getline(in, line)) {
        const auto obs = parse_observatory_line(line);
        if (!obs) continue;
        // The Earth's centre keeps its record of zeros whatever a list says.
        if (obs->code == kGeocentreCode) continue;
        const auto record = encode_observatory(*obs);
        image.replace(static_cast<size_t>(obs->code) * kObservatoryRecordLength, kObservatoryRecordLength,
                      reinterpret_cast<const char*>(record.data()), record.size());
        ++count;
    }
    return count;
}

StepReport build_observatory_file(const BuildContext& ctx) {
    StepReport report;
    const std::filesystem::path target = ctx.root / "asteroid" / "observty.iau";
    if (std::filesystem::exists(target) && !ctx.force) {
        report.lines.push_back("kept the existing " + target.string() + " (--force rebuilds it)");
        return report;
    }
    const std::filesystem::path shipped = ctx.shipped / "observatories.txt";
    if (!std::filesystem::exists(shipped))
        throw std::runtime_error("the shipped table " + shipped.string() + " is missing");
    // A code that names no observatory holds zeros: the Earth's centre at longitude 0.
    std::string image(static_cast<size_t>(kObservatoryCodes) * kObservatoryRecordLength, '\0');
    const long from_shipped = apply_list(shipped, image);
    report.lines.push_back(shipped.string() + ": " + std::to_string(from_shipped) + " observatories");
    if (const auto it = ctx.inputs.find("obscodes"); it != ctx.inputs.end()) {
        const long from_mpc = apply_list(it->second, image);
        report.lines.push_back(it->second.string() + ": " + std::to_string(from_mpc) +
                               " observatories with three-digit codes (they take precedence)");
    }
    write_file_atomically(target, image);
    long filled = 0;
    for (size_t r = 0; r < image.size(); r += kObservatoryRecordLength)
        filled += image.compare(r, kObservatoryRecordLength, std::string(kObservatoryRecordLength, '\0')) != 0;
    report.lines.push_back(target.string() + ": " + std::to_string(kObservatoryCodes) + " records, " +
                           std::to_string(filled) + " observatories");
    return report;
}

}  // namespace

ZELMAR_DATA_STEP("observatories", 31, build_observatory_file);

}  // namespace zelmar::data
