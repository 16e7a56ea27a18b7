#pragma once
// The world map of the path plots: world.inx, an index of polylines, 14 bytes a record, and
// world.dat, their points, 4 bytes each. Little-endian, no headers; angles in 1/90 degree.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zelmar::data {

// 1/90 degree, east and north positive.
struct MapPoint {
    std::int16_t lon;
    std::int16_t lat;
    bool operator==(const MapPoint&) const = default;
};

using MapPolyline = std::vector<MapPoint>;

// One record of world.inx. The plot uses only the sizes |lon_bound_2 - lon_bound_1| and
// |lat_bound_2 - lat_bound_1|; we write west, east, south, north.
struct WorldIndexRecord {
    std::int32_t first_point;  // 1-based point number in world.dat
    std::int16_t point_count;
    std::int16_t lon_bound_1;
    std::int16_t lon_bound_2;
    std::int16_t lat_bound_1;
    std::int16_t lat_bound_2;
    bool operator==(const WorldIndexRecord&) const = default;
};

inline constexpr int kWorldIndexRecordBytes = 14;
inline constexpr int kWorldPointBytes = 4;
inline constexpr int kMaxPointsPerRecord = 32767;  // the count is a signed 16-bit field

struct WorldMapFiles {
    std::vector<WorldIndexRecord> index;
    std::vector<MapPoint> points;
};

// Lays the polylines end to end in world.dat and indexes them with their bounds, in order.
WorldMapFiles index_polylines(const std::vector<MapPolyline>& records);

std::string encode_world_index(const std::vector<WorldIndexRecord>& index);
std::string encode_world_points(const std::vector<MapPoint>& points);

// Reading back, for checks; a trailing partial record is ignored, as the plot does.
std::vector<WorldIndexRecord> decode_world_index(std::string_view bytes);
std::vector<MapPoint> decode_world_points(std::string_view bytes);

}  // namespace zelmar::data
