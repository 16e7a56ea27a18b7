#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "data/pn2_reader.hpp"

namespace zelmar::data {
namespace {

// A PN2 stream written by hand, field by field, big-endian.
struct Pn2Bytes {
    std::string bytes;
    Pn2Bytes& u8(int v) { bytes.push_back(static_cast<char>(v)); return *this; }
    Pn2Bytes& i16(int v) { return u8((v >> 8) & 0xff).u8(v & 0xff); }
    Pn2Bytes& u32(unsigned v) { return u8(static_cast<int>(v >> 24)).u8((v >> 16) & 0xff).u8((v >> 8) & 0xff).u8(v & 0xff); }
    Pn2Bytes& node(int lat, int lon, std::initializer_list<std::pair<int, int>> relative) {
        i16(lat).i16(lon).i16(static_cast<int>(relative.size()));
        for (const auto& [dlat, dlon] : relative) u8(dlat & 0xff).u8(dlon & 0xff);
        return *this;
    }
};

// Three items: a line, a group of a ring and a line under the same feature (no new colour
// byte), and a line of a new feature (a colour byte again).
std::string three_items(bool with_colour) {
    Pn2Bytes b;
    b.u8(2).u32(4).u8(with_colour ? 1 : 0);
    b.u8(0).u32(7);
    if (with_colour) b.u8(3);
    b.u32(2).node(100, -200, {{1, -1}, {-2, 3}}).node(-5, 21600, {});
    b.u8(4).u32(7).u8(2);
    b.u8(1).u32(8).u32(1).node(0, 0, {{-128, 127}});
    b.u8(0).u32(9).u32(1).node(-10800, -21600, {});
    b.u8(0).u32(10);
    if (with_colour) b.u8(5);
    b.u32(1).node(1, 2, {});
    return b.bytes;
}

TEST(Pn2Reader, DecodesLinesGroupsAndRelativeNodes) {
    for (const bool with_colour : {true, false}) {
        const Pn2File file = decode_pn2(three_items(with_colour));
        EXPECT_EQ(file.version, 2);
        EXPECT_EQ(file.declared_count, 4u);
        ASSERT_EQ(file.polylines.size(), 4u) << with_colour;
        const auto& line = file.polylines[0];
        EXPECT_EQ(line.kind, Pn2Kind::line);
        EXPECT_EQ(line.id, 7u);
        // Relative nodes are offsets from their absolute node, not from one another.
        EXPECT_EQ(line.nodes, (std::vector<Pn2Node>{{100, -200}, {101, -201}, {98, -197}, {-5, 21600}}));
        EXPECT_EQ(file.polylines[1].kind, Pn2Kind::ring);
        EXPECT_EQ(file.polylines[1].id, 8u);
        EXPECT_EQ(file.polylines[1].nodes, (std::vector<Pn2Node>{{0, 0}, {-128, 127}}));
        EXPECT_EQ(file.polylines[2].id, 9u);
        EXPECT_EQ(file.polylines[2].nodes, (std::vector<Pn2Node>{{-10800, -21600}}));
        EXPECT_EQ(file.polylines[3].id, 10u);
        EXPECT_EQ(file.polylines[3].nodes, (std::vector<Pn2Node>{{1, 2}}));
    }
}

TEST(Pn2Reader, RefusesWhatItCannotRead) {
    const std::string good = three_items(true);
    std::string version1 = good;
    version1[0] = 1;
    std::string bad_flag = good;
    bad_flag[6] = 5;  // the first item's flag
    const struct { const char* what; std::string bytes; } cases[] = {
        {"version 1", version1},
        {"unknown item flag", bad_flag},
        {"cut inside the last node", good.substr(0, good.size() - 1)},
        {"cut inside a group", good.substr(0, 60)},
        {"cut inside the header", good.substr(0, 3)},
    };
    for (const auto& c : cases) EXPECT_THROW(decode_pn2(c.bytes), std::runtime_error) << c.what;
}

}  // namespace
}  // namespace zelmar::data
