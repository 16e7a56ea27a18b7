/*
 * Flattens polylines into one shared point array, with index records whose start and count lead
 * back to each line's points.
 */
#include "data/world_map_files.hpp"

#include <algorithm>
#include <stdexcept>

namespace zelmar::data {

WorldMapFiles index_polylines(const std::vector<MapPolyline>& records) {
    WorldMapFiles files;
    for (const MapPolyline& line : records) {
        // An empty line has no extremes to dereference below.
        if (line.empty() || line.size() > static_cast<size_t>(kMaxPointsPerRecord))
            throw std::runtime_error("world map record of " + std::to_string(line.size()) + " points");
        const auto [west, east] = std::minmax_element(line.begin(), line.end(),
            [](const MapPoint& a, const MapPoint& b) { return a.lon < b.lon; });
        const auto [south, north] = std::minmax_element(line.begin(), line.end(),
            [](const MapPoint& a, const MapPoint& b) { return a.lat < b.lat; });
        // Starts count from 1 and must be taken before the points are appended: after a first line
        // of 5 points, the second starts at 6.
        files.index.push_back({static_cast<std::int32_t>(files.points.size() + 1),
                               static_cast<std::int16_t>(line.size()), west->lon, east->lon,
                               south->lat, north->lat});
        files.points.insert(files.points.end(), line.begin(), line.end());
    }
    return files;
}

}  // namespace zelmar::data
