#pragma once
// The world map of the path plots, \zelmar\qorvin\: world.inx, an index of polylines of 14
// bytes a record, and world.dat, their points of 4 bytes each; little-endian, no headers,
// angles in 1/90 degree. And cities.big, one city a line: longitude, latitude, name. The
// plots read them here; the data-tree builder writes them with the same record layout.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.hpp"

namespace zelmar::review {

// 1/90 degree, east and north positive.
struct MapPoint {
    std::int16_t lon;
    std::int16_t lat;
    bool operator==(const MapPoint&) const = default;
};

using MapPolyline = std::vector<MapPoint>;

// One record of world.inx. The plot uses only the sizes |lon_bound_2 - lon_bound_1| and
// |lat_bound_2 - lat_bound_1|.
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

// Records 1 to 940 are the coastlines of every globe; the rest (borders) only of magnified
// ones. Two records are drawn in part: 994 from its 59th point, 1128 without its last 5.
inline constexpr int kCoastlineRecords = 940;
inline constexpr int kLateStartRecord = 994;
inline constexpr int kLateStartPoints = 58;
inline constexpr int kEarlyEndRecord = 1128;
inline constexpr int kEarlyEndPoints = 5;

std::string encode_world_index(const std::vector<WorldIndexRecord>& index);
std::string encode_world_points(const std::vector<MapPoint>& points);
// A trailing partial record is ignored.
std::vector<WorldIndexRecord> decode_world_index(std::string_view bytes);
std::vector<MapPoint> decode_world_points(std::string_view bytes);

struct WorldMap {
    std::vector<WorldIndexRecord> index;
    std::vector<MapPoint> points;
    bool present = false;  // both files were there
    // Point j (1-based) as the file gives it: a point past the end reads as zero bytes.
    MapPoint point(long j) const {
        return j >= 1 && j <= static_cast<long>(points.size()) ? points[static_cast<size_t>(j - 1)] : MapPoint{0, 0};
    }
};

// The first and last point numbers the plot draws of record k (1-based).
struct PlottedRange {
    long first;
    long last;
};
PlottedRange plotted_range(const WorldIndexRecord& record, int k);

// Reads world.inx and world.dat; when either is missing the map is empty and not present
// (the globes are drawn without coastlines). Nothing goes to the error trap.
WorldMap read_world_map(platform::Files& files);

struct City {
    float longitude;  // degrees, east positive
    float latitude;
};
// The places of cities.big (names are not needed); empty when the file is missing.
std::vector<City> read_cities(platform::Files& files);
// One line of cities.big: longitude and latitude separated by commas or blanks, the name
// last. False when the line does not begin with two numbers.
bool parse_city_line(std::string_view line, City& city);

}  // namespace zelmar::review
