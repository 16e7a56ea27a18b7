// The "map" step: \zelmar\qorvin\world.inx and world.dat from the Natural Earth coastlines
// and land borders that marble-data ships.
#include <cstdio>
#include <filesystem>
#include <string>

#include "data/builder.hpp"
#include "data/pn2_reader.hpp"
#include "data/world_map_files.hpp"
#include "data/world_map_layout.hpp"
#include "platform/zelmar_root.hpp"

namespace zelmar::data {
namespace {

// Used when the build's inputs hold no path of their own for a source.
const char* const kNaturalEarthDir = "/usr/share/marble/data/naturalearth";

// A source file: the one given on the command line under `key`, else marble-data's.
std::filesystem::path source(const BuildContext& ctx, const std::string& key, const char* file_name) {
    const auto given = ctx.inputs.find(key);
    const std::filesystem::path path =
        given != ctx.inputs.end() ? given->second : std::filesystem::path(kNaturalEarthDir) / file_name;
    // Fails here, before decoding starts, with the package to install named in the error.
    if (!std::filesystem::exists(path)) throw MissingSource(path, "marble-data");
    return path;
}

// Keeps the point count beside the lines because the report quotes the source's own figure.
struct SourceLines {
    std::vector<MapPolyline> lines;
    size_t points = 0;  // as decoded, before conversion
};

// Converts line by line in file order, one map line for each source line, so lines.size() is also
// the number of lines in the source.
SourceLines read_lines(const std::filesystem::path& path) {
    const Pn2File file = read_pn2_file(path);
    SourceLines out;
    for (const Pn2Polyline& line : file.polylines) {
        out.points += line.nodes.size();
        out.lines.push_back(to_map_polyline(line));
    }
    return out;
}

StepReport build_world_map(const BuildContext& ctx) {
    const auto index_path = platform::map_dos_path(ctx.root, "\\zelmar\\qorvin\\world.inx");
    const auto points_path = platform::map_dos_path(ctx.root, "\\zelmar\\qorvin\\world.dat");
    StepReport report;
    // The two files are made from one layout and belong together, so if either is missing both are
    // rebuilt.
    if (!ctx.force && std::filesystem::exists(*index_path) && std::filesystem::exists(*points_path)) {
        report.lines.push_back("kept " + index_path->string() + " and world.dat");
        return report;
    }
    // Both paths are settled before either file is read: a missing border file is reported without
    // decoding the coastlines first.
    const auto coast_path = source(ctx, "coastlines", "ne_50m_coastline.pn2");
    const auto border_path = source(ctx, "borders", "ne_50m_admin_0_boundary_lines_land.pn2");
    const SourceLines coast = read_lines(coast_path);
    const SourceLines borders = read_lines(border_path);

    // The layout decides which piece goes into which record; index_polylines() then splits the
    // records into an index and a run of points.
    const WorldLayout layout = lay_out_world(coast.lines, borders.lines);
    const WorldMapFiles files = index_polylines(layout.records);
    // Points go first. If a first build stops between the two writes there is no index, so the
    // test for existing files fails next time and the step runs again.
    write_file_atomically(*points_path, encode_world_points(files.points));
    write_file_atomically(*index_path, encode_world_index(files.index));

    // Generic, because the counts reported below need not share one integer type.
    auto n = [](auto v) { return std::to_string(v); };
    report.lines.push_back("from " + coast_path.filename().string() + " (" + n(coast.lines.size()) + " lines, " +
                           n(coast.points) + " points) and " + border_path.filename().string() + " (" +
                           n(borders.lines.size()) + " lines, " + n(borders.points) + " points)");
    report.lines.push_back("qorvin/world.inx: " + n(files.index.size()) + " records");
    char reach[16];
    std::snprintf(reach, sizeof reach, "%.1f", layout.farthest_reach_deg);
    // The bracketed parts appear only when their count isn't zero, so a plain layout gives a short
    // line.
    report.lines.push_back("  1-940: " + n(layout.coastline_pieces) + " pieces of " + n(layout.drawable_coastlines) +
                           " coastlines (each within " + reach + " degrees of its first point)" +
                           (layout.undrawn_in_first ? ", " + n(layout.undrawn_in_first) + " small outlines" : "") +
                           (layout.filler_records ? ", " + n(layout.filler_records) + " one-point fillers" : ""));
    report.lines.push_back("  941-: " + n(layout.border_records) + " border pieces" +
                           (layout.overflow_records ? ", " + n(layout.overflow_records) + " coastline pieces that did not fit" : "") +
                           ", " + n(layout.undrawn_outlines) + " coastline outlines under 0.5 degree (never drawn)");
    report.lines.push_back("qorvin/world.dat: " + n(files.points.size()) + " points");
    return report;
}

}  // namespace
}  // namespace zelmar::data

// Stands outside the namespace, hence the full name. The function's unnamed namespace doesn't get
// in the way within this source file.
ZELMAR_DATA_STEP("map", 40, zelmar::data::build_world_map);
