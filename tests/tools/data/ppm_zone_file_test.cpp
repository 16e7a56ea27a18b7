#include "data/ppm_zone_file.hpp"

#include <gtest/gtest.h>

namespace zelmar::data {
namespace {

constexpr long kMsPerDegree = 240000;

TEST(PpmZoneIndex, PointsFromEachDegreeToItsFirstStar) {
    // Records 2 ... 7 hold stars at 0, 0.5, 1.0 (exactly), 1.2, 200 and 359.9 degrees.
    const std::vector<long> ra = {0, kMsPerDegree / 2, kMsPerDegree, kMsPerDegree * 6 / 5, 200 * kMsPerDegree,
                                  359 * kMsPerDegree + kMsPerDegree * 9 / 10};
    const ZoneIndex index = build_zone_index(ra);
    const struct { int line; long record; } cases[] = {
        {1, 2},    // first star at or after 0 degrees: record 2, after the header
        {2, 4},    // at or after 1 degree: the star at exactly 1.0
        {3, 6},    // nothing from 2 to 200: the 200-degree star
        {201, 6},  // at or after 200
        {202, 7},  {360, 7},
        {361, 7},  // the zone's last record
    };
    for (const auto& c : cases) EXPECT_EQ(index[c.line - 1], c.record) << "line " << c.line;
}

TEST(PpmZoneIndex, DegreesPastTheLastStarPointAtTheLastRecord) {
    const ZoneIndex index = build_zone_index({10 * kMsPerDegree + 1, 100 * kMsPerDegree - 1});
    EXPECT_EQ(index[0], 2);
    EXPECT_EQ(index[11], 3);   // line 12: at or after 11 degrees
    EXPECT_EQ(index[100], 3);  // line 101: at or after 100 degrees, no star left
    EXPECT_EQ(index[359], 3);
    EXPECT_EQ(index[360], 3);
    EXPECT_THROW(build_zone_index({}), std::invalid_argument);
}

TEST(PpmZoneIndex, IsWrittenAsFixedLinesOfEightBytes) {
    ZoneIndex index{};
    index.fill(2);
    index[360] = 123456;
    const std::string text = zone_index_text(index);
    ASSERT_EQ(text.size(), 361u * 8);
    EXPECT_EQ(text.substr(0, 8), "     2\r\n");
    EXPECT_EQ(text.substr(360 * 8), "123456\r\n");
}

TEST(PpmZoneData, StartsWithATextHeaderOfFourteenBytes) {
    EXPECT_EQ(zone_header(1, 4252), "1,4252        ");
    EXPECT_EQ(zone_header(700001, 999999), "700001,999999 ");
    EXPECT_THROW(zone_header(1000000, 1000001), std::invalid_argument);
    PpmStar a, b;
    a.ra_ms = 1000;
    b.ra_ms = 2000;
    const std::string bytes = zone_data_bytes(400001, {encode_ppm_record(a), encode_ppm_record(b)});
    ASSERT_EQ(bytes.size(), 3u * 14);
    EXPECT_EQ(bytes.substr(0, 14), "400001,400002 ");
    EXPECT_EQ(bytes[14 + 3], static_cast<char>(1000 & 255));
}

}  // namespace
}  // namespace zelmar::data
