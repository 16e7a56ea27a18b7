// Step "defaults": \zelmar\defaults.dat.
#include "data/defaults_file.hpp"

#include "data/builder.hpp"

namespace zelmar::data {

std::vector<std::string> default_lines() {
    std::vector<std::string> lines(14);  // the other programs' lines
    lines.push_back("    ");             // 15: observer's east longitude, 4 blanks
    lines.push_back("   ");              // 16: observer's latitude, 3 blanks
    lines.push_back("5");                // 17: minimum duration, seconds
    lines.push_back("1.5");              // 18: maximum distance from the centre line, arc seconds
    lines.push_back("0.7");              // 19: minimum magnitude drop
    lines.push_back("");                 // 20: default astrometry source file: none
    return lines;
}

std::string defaults_file_text() {
    std::string text;
    for (const auto& line : default_lines()) text += line + "\r\n";
    return text;
}

namespace {

StepReport build_defaults(const BuildContext& ctx) {
    StepReport report;
    const std::filesystem::path target = ctx.root / "defaults.dat";
    if (std::filesystem::exists(target) && !ctx.force) {
        report.lines.push_back("kept the existing " + target.string() + " (--force rebuilds it)");
        return report;
    }
    write_file_atomically(target, defaults_file_text());
    report.lines.push_back(target.string() + ": 20 lines (criteria 5 s, 1.5\", 0.7 mag; no observer place)");
    return report;
}

}  // namespace

ZELMAR_DATA_STEP("defaults", 33, build_defaults);

}  // namespace zelmar::data
