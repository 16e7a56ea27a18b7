#include "data/world_map_files.hpp"

#include <algorithm>
#include <stdexcept>

namespace zelmar::data {
namespace {

void put16(std::string& out, std::int16_t v) {
    const auto u = static_cast<std::uint16_t>(v);
    out.push_back(static_cast<char>(u & 0xff));
    out.push_back(static_cast<char>(u >> 8));
}

void put32(std::string& out, std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((u >> shift) & 0xff));
}

std::int16_t get16(std::string_view b, size_t at) {
    const unsigned lo = static_cast<unsigned char>(b[at]);
    const unsigned hi = static_cast<unsigned char>(b[at + 1]);
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(lo | (hi << 8)));
}

std::int32_t get32(std::string_view b, size_t at) {
    std::uint32_t u = 0;
    for (int i = 3; i >= 0; --i) u = (u << 8) | static_cast<unsigned char>(b[at + static_cast<size_t>(i)]);
    return static_cast<std::int32_t>(u);
}

}  // namespace

WorldMapFiles index_polylines(const std::vector<MapPolyline>& records) {
    WorldMapFiles files;
    for (const MapPolyline& line : records) {
        if (line.empty() || line.size() > static_cast<size_t>(kMaxPointsPerRecord))
            throw std::runtime_error("world map record of " + std::to_string(line.size()) + " points");
        const auto [west, east] = std::minmax_element(line.begin(), line.end(),
            [](const MapPoint& a, const MapPoint& b) { return a.lon < b.lon; });
        const auto [south, north] = std::minmax_element(line.begin(), line.end(),
            [](const MapPoint& a, const MapPoint& b) { return a.lat < b.lat; });
        files.index.push_back({static_cast<std::int32_t>(files.points.size() + 1),
                               static_cast<std::int16_t>(line.size()), west->lon, east->lon,
                               south->lat, north->lat});
        files.points.insert(files.points.end(), line.begin(), line.end());
    }
    return files;
}

std::string encode_world_index(const std::vector<WorldIndexRecord>& index) {
    std::string out;
    out.reserve(index.size() * kWorldIndexRecordBytes);
    for (const auto& r : index) {
        put32(out, r.first_point);
        put16(out, r.point_count);
        put16(out, r.lon_bound_1);
        put16(out, r.lon_bound_2);
        put16(out, r.lat_bound_1);
        put16(out, r.lat_bound_2);
    }
    return out;
}

std::string encode_world_points(const std::vector<MapPoint>& points) {
    std::string out;
    out.reserve(points.size() * kWorldPointBytes);
    for (const auto& p : points) {
        put16(out, p.lon);
        put16(out, p.lat);
    }
    return out;
}

std::vector<WorldIndexRecord> decode_world_index(std::string_view bytes) {
    std::vector<WorldIndexRecord> index;
    for (size_t at = 0; at + kWorldIndexRecordBytes <= bytes.size(); at += kWorldIndexRecordBytes)
        index.push_back({get32(bytes, at), get16(bytes, at + 4), get16(bytes, at + 6),
                         get16(bytes, at + 8), get16(bytes, at + 10), get16(bytes, at + 12)});
    return index;
}

std::vector<MapPoint> decode_world_points(std::string_view bytes) {
    std::vector<MapPoint> points;
    for (size_t at = 0; at + kWorldPointBytes <= bytes.size(); at += kWorldPointBytes)
        points.push_back({get16(bytes, at), get16(bytes, at + 2)});
    return points;
}

}  // namespace zelmar::data
