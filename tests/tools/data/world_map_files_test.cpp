/*
 * Checks that map polylines survive the trip into two byte streams and back. index_polylines joins
 * the points of its lines into one list and writes one record per line; the encoders turn records
 * and points into bytes, and the decoders must give back equal values. The bytes are also compared
 * literally, which pins field order and byte order.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "data/world_map_files.hpp"

namespace zelmar::data {
namespace {

TEST(WorldMapFiles, IndexesPolylinesEndToEndWithTheirBounds) {
    const std::vector<MapPolyline> lines = {
        {{10, 20}, {-30, 5}, {12, -40}},
        {{16200, 8100}},
        {{-16200, -8100}, {-16000, -7000}},
    };
    const WorldMapFiles files = index_polylines(lines);
    // A record holds the start, counted from 1, the number of points, then west, east, south and
    // north bounds. The second line starts at 4 because the first took points 1 to 3.
    const std::vector<WorldIndexRecord> expected = {
        {1, 3, -30, 12, -40, 20},
        {4, 1, 16200, 16200, 8100, 8100},
        {5, 2, -16200, -16000, -8100, -7000},
    };
    EXPECT_EQ(files.index, expected);
    ASSERT_EQ(files.points.size(), 6u);
    EXPECT_EQ(files.points[3], (MapPoint{16200, 8100}));
    EXPECT_EQ(files.points[5], (MapPoint{-16000, -7000}));
}

TEST(WorldMapFiles, RecordsAreLittleEndianAndReadBack) {
    const std::vector<WorldIndexRecord> index = {{70000, 3, -16200, 16200, -8100, 8100}, {1, 1, 0, 0, 0, 0}};
    const std::string bytes = encode_world_index(index);
    ASSERT_EQ(bytes.size(), 28u);
    // 70000 is hex 11170, hence a four-byte start. The length 14 keeps the zero bytes in the
    // string.
    EXPECT_EQ(bytes.substr(0, 14), std::string("\x70\x11\x01\x00\x03\x00\xB8\xC0\x48\x3F\x5C\xE0\xA4\x1F", 14));
    EXPECT_EQ(decode_world_index(bytes), index);
    // A trailing part of a record is not a record.
    EXPECT_EQ(decode_world_index(bytes + "\x01\x02"), index);

    const std::vector<MapPoint> points = {{-16200, 8100}, {1, -1}};
    const std::string point_bytes = encode_world_points(points);
    EXPECT_EQ(point_bytes, std::string("\xB8\xC0\xA4\x1F\x01\x00\xFF\xFF", 8));
    EXPECT_EQ(decode_world_points(point_bytes + "\x01"), points);
}

TEST(WorldMapFiles, ARecordHoldsAtMost32767Points) {
    EXPECT_NO_THROW(index_polylines({MapPolyline(32767, MapPoint{1, 1})}));
    EXPECT_THROW(index_polylines({MapPolyline(32768, MapPoint{1, 1})}), std::runtime_error);
    EXPECT_THROW(index_polylines({MapPolyline{}}), std::runtime_error);
}

}  // namespace
}  // namespace zelmar::data
