#pragma once
// How the path plot reads one record of world.inx and world.dat: the points from its first
// to its last, with record 994 started at its 59th point and record 1128 cut short by 5.
#include <vector>

#include "data/world_map_files.hpp"

namespace zelmar::data::test {

inline MapPolyline points_the_plot_reads(const std::vector<WorldIndexRecord>& index,
                                         const std::vector<MapPoint>& points, int record) {
    const auto [first, last] = review::plotted_range(index[static_cast<size_t>(record - 1)], record);
    return MapPolyline(points.begin() + (first - 1), points.begin() + last);
}

}  // namespace zelmar::data::test
