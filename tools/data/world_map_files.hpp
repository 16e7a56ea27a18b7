#pragma once
// The world map of the path plots, as the builder writes it: the record layout of world.inx
// and world.dat is the program's own (review/world_map_file.hpp); here the polylines are laid
// end to end and indexed.
#include <vector>

#include "review/world_map_file.hpp"

namespace zelmar::data {

using review::decode_world_index;
using review::decode_world_points;
using review::encode_world_index;
using review::encode_world_points;
using review::kMaxPointsPerRecord;
using review::kWorldIndexRecordBytes;
using review::kWorldPointBytes;
using review::MapPoint;
using review::MapPolyline;
using review::WorldIndexRecord;

struct WorldMapFiles {
    std::vector<WorldIndexRecord> index;
    std::vector<MapPoint> points;
};

// Lays the polylines end to end in world.dat and indexes them with their bounds, in order;
// west, east, south, north.
WorldMapFiles index_polylines(const std::vector<MapPolyline>& records);

}  // namespace zelmar::data
