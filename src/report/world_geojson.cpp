/*
 * Turns the plotted ranges of the world map's records into GeoJSON text in two steps. add_runs
 * first reads a range point by point into runs, thinning close points and splitting at 180
 * degrees, and appends them to the coast or the border list. multi_line then writes a list that is
 * not empty as one feature, and world_map_script wraps the result in a JavaScript assignment.
 */
#include "report/world_geojson.hpp"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace zelmar::report {

namespace {

// Points closer than this to the last one kept are passed over, as the magnified globes do:
// 1/9 degree, about 12 km, finer than the map's own coastlines.
constexpr int kSpacing = 10;  // 1/90 degree

std::string degrees(std::int16_t ninetieths) {
    char text[16];
    std::snprintf(text, sizeof text, "%.3f", ninetieths / 90.0);
    return text;
}

// One line as runs of two points or more, broken where it crosses 180 degrees.
void add_runs(const review::WorldMap& map, long first, long last, std::vector<std::vector<review::MapPoint>>& runs) {
    std::vector<review::MapPoint> run;
    const auto close_run = [&] {
        // A GeoJSON line needs two positions, so a run of a single point is dropped.
        if (run.size() >= 2) runs.push_back(run);
        run.clear();
    };
    for (long i = first; i <= last; ++i) {
        const review::MapPoint pt = map.point(i);
        if (!run.empty()) {
            const review::MapPoint& kept = run.back();
            // From 179.5 to -179.5 degrees is a step of 32310 units, over the limit of 16200, so
            // the run ends and the next begins at pt. close_run empties run, so kept must not be
            // read after it.
            if (std::abs(pt.lon - kept.lon) > 180 * 90) {
                // The distance is taken from the last point kept, so small steps add up: of
                // longitudes 0, 6 and 12 the 6 is skipped and the 12 kept. The last point stays
                // however close, so that a line reaches its end.
                close_run();
            } else if (i != last && std::abs(pt.lon - kept.lon) <= kSpacing && std::abs(pt.lat - kept.lat) <= kSpacing) {
                continue;
            }
        }
        run.push_back(pt);
    }
    close_run();
}

std::string multi_line(const std::vector<std::vector<review::MapPoint>>& runs, const char* kind) {
    std::string out = "{\"type\":\"Feature\",\"properties\":{\"kind\":\"" + std::string(kind) +
                      "\"},\"geometry\":{\"type\":\"MultiLineString\",\"coordinates\":[";
    for (size_t r = 0; r < runs.size(); ++r) {
        out += r ? ",\n[" : "\n[";
        for (size_t i = 0; i < runs[r].size(); ++i)
            out += (i ? ",[" : "[") + degrees(runs[r][i].lon) + "," + degrees(runs[r][i].lat) + "]";
        out += "]";
    }
    return out + "]}}";
}

}  // namespace

std::string world_map_geojson(const review::WorldMap& map) {
    std::vector<std::vector<review::MapPoint>> coasts, borders;
    if (map.present)
        for (size_t k = 1; k <= map.index.size(); ++k) {
            // Record numbers count from 1, the index vector from 0.
            const review::PlottedRange range = review::plotted_range(map.index[k - 1], static_cast<int>(k));
            add_runs(map, range.first, range.last, k <= review::kCoastlineRecords ? coasts : borders);
        }
    std::string out = "{\"type\":\"FeatureCollection\",\"features\":[";
    if (!coasts.empty()) out += multi_line(coasts, "coast");
    if (!borders.empty()) out += std::string(coasts.empty() ? "" : ",\n") + multi_line(borders, "border");
    return out + "]}";
}

std::string world_map_script(const review::WorldMap& map) {
    return "// The coastlines and borders of \\zelmar\\qorvin\\world.dat, written by zelmar3 report.\n"
           "var zelmarWorldMap = " + world_map_geojson(map) + ";\n";
}

}  // namespace zelmar::report
