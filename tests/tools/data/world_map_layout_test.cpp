/*
 * Builds small artificial worlds of circles and straight tracks and checks how they are laid out
 * as numbered map records. Source lines are converted to map units, long ones are cut into pieces
 * that share their end points, and the layout fills exactly 940 coastline records before the
 * borders, with surplus or undrawn outlines after them. Most checks glue the pieces together again
 * and compare them with the source line, so a lost, doubled or moved point shows up. Record
 * numbers count from 1, vector indexes from 0.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "data/world_map_layout.hpp"
#include "tools/data/plot_reading.hpp"

namespace zelmar::data {
namespace {

// At 90 units to the degree, 180 degrees is 16200, which fits the 16-bit coordinates.
constexpr double kUnitsPerDeg = 90.0;

MapPoint at_deg(double lon, double lat) {
    return {static_cast<std::int16_t>(std::lround(lon * kUnitsPerDeg)),
            static_cast<std::int16_t>(std::lround(lat * kUnitsPerDeg))};
}

// A closed outline: a circle of the given radius (degrees of latitude) about a place.
MapPolyline outline(double lon, double lat, double radius_deg, int points) {
    MapPolyline line;
    for (int i = 0; i < points; ++i) {
        const double a = 2 * std::numbers::pi * i / points;
        // A degree of longitude shrinks with the cosine of the latitude, so the east-west radius
        // is widened to keep the shape round: at 60 degrees it is doubled.
        const double stretch = 1 / std::cos(lat * std::numbers::pi / 180);
        line.push_back(at_deg(lon + radius_deg * stretch * std::cos(a), lat + radius_deg * std::sin(a)));
    }
    // The first point is copied, not computed again, so that both ends are exactly equal. The
    // outline therefore has one point more than asked for.
    line.push_back(line.front());
    return line;
}

// An open line from one place to another in equal steps.
MapPolyline track(double lon0, double lat0, double lon1, double lat1, int points) {
    MapPolyline line;
    for (int i = 0; i < points; ++i) {
        // Needs at least two points, since a single one would divide zero by zero. Both ends are
        // included: 101 points over 50 degrees lie half a degree apart.
        const double f = static_cast<double>(i) / (points - 1);
        line.push_back(at_deg(lon0 + f * (lon1 - lon0), lat0 + f * (lat1 - lat0)));
    }
    return line;
}

// The pieces, joined where each one starts at the end of the one before.
MapPolyline joined(const std::vector<MapPolyline>& records, size_t from, size_t to) {
    MapPolyline out = records[from];
    for (size_t i = from + 1; i < to; ++i) {
        // EXPECT and not ASSERT, because a fatal assertion can't be used in a function that
        // returns a value.
        EXPECT_EQ(records[i].front(), out.back()) << "piece " << i << " does not start where the last ended";
        // The first point of a later piece is the last of the one before, so it is left out here.
        out.insert(out.end(), records[i].begin() + 1, records[i].end());
    }
    return out;
}

TEST(WorldMapLayout, ConvertsToNinetiethsOfADegreeAndClosesOutlines) {
    // The source gives latitude first in 1/120 degree, the map longitude first in 1/90, so values
    // are swapped and multiplied by 0.75. In the first line -10122 becomes -7591.5 and rounds away
    // from zero to -7592. A line whose ends lie within 2/120 is closed by repeating its first
    // point, and a ring is closed however far apart its ends are.
    const Pn2Polyline cases_in[] = {
        {Pn2Kind::line, 1, {{-10122, 21600}, {-10122, -21600}}},
        {Pn2Kind::line, 2, {{0, 0}, {402, 0}, {403, 0}, {2, 1}}},    // ends 2/120 apart
        {Pn2Kind::line, 3, {{0, 0}, {400, 0}, {3, 0}}},              // ends 3/120 apart
        {Pn2Kind::ring, 4, {{0, 0}, {400, 0}, {400, 400}}},
    };
    const MapPolyline expected[] = {
        {{16200, -7592}, {-16200, -7592}},
        {{0, 0}, {0, 302}, {1, 2}, {0, 0}},   // 402 and 403 both round to 302: kept once
        {{0, 0}, {0, 300}, {0, 2}},
        {{0, 0}, {0, 300}, {300, 300}, {0, 0}},
    };
    for (size_t i = 0; i < std::size(cases_in); ++i) EXPECT_EQ(to_map_polyline(cases_in[i]), expected[i]) << i;
}

TEST(WorldMapLayout, SmallOutlinesAsThePlotSeesThem) {
    // Only a line whose first and last points are equal can be skipped, and its width counts in
    // true size: at 60 north, 0.9 degree of longitude is 0.45 degree and is skipped, while 1.1
    // gives 0.55 and is drawn. A single point is its own first and last, with no extent.
    const struct { const char* what; MapPolyline line; double size; bool skipped; } cases[] = {
        {"0.4 degree island", outline(10, 0, 0.2, 12), 0.5, true},
        {"the same, not closed", track(10, 0, 10.4, 0.4, 5), 0.5, false},
        {"0.6 degree island", outline(10, 0, 0.3, 12), 0.5, false},
        {"0.6 degree island, whole globe", outline(10, 0, 0.3, 12), 2.0, true},
        {"wide at 60 north", {at_deg(0, 60), at_deg(0.9, 60), at_deg(0.9, 60.2), at_deg(0, 60)}, 0.5, true},
        {"too wide at 60 north", {at_deg(0, 60), at_deg(1.1, 60), at_deg(1.1, 60.2), at_deg(0, 60)}, 0.5, false},
        {"one point", {at_deg(5, 5)}, 0.5, true},
    };
    for (const auto& c : cases) EXPECT_EQ(skipped_as_small_outline(c.line, c.size), c.skipped) << c.what;
}

TEST(WorldMapLayout, SplitsLongLinesToTheReach) {
    const MapPolyline equator = track(0, 0, 50, 0, 101);
    const auto pieces = split_by_reach(equator, 10);
    ASSERT_GE(pieces.size(), 5u);
    for (const auto& p : pieces) EXPECT_LE(reach_deg(p, 0, p.size() - 1), 10.0);
    EXPECT_EQ(joined(pieces, 0, pieces.size()), equator);

    // A segment longer than the reach stands alone.
    const MapPolyline jump = {at_deg(0, 0), at_deg(1, 0), at_deg(16, 0), at_deg(17, 0)};
    // Each cut repeats its point, so (1, 0) ends the first piece and starts the second, and the
    // drawn line has no gap. The middle segment spans 15 degrees and can't be cut further.
    const std::vector<MapPolyline> expected = {{at_deg(0, 0), at_deg(1, 0)}, {at_deg(1, 0), at_deg(16, 0)},
                                               {at_deg(16, 0), at_deg(17, 0)}};
    EXPECT_EQ(split_by_reach(jump, 10), expected);
}

// A world with one line of each sort the layout treats differently. Its 12 drawable coastlines
// have far more than 940 segments between them, so cutting alone can fill the coastline records.
struct SmallWorld {
    MapPolyline continent = outline(20, 40, 25, 3000);     // cut into pieces
    MapPolyline coast = track(-60, -10, -20, 20, 400);      // open, cut into pieces
    std::vector<MapPolyline> islands;                       // 1.5 degrees: kept whole
    std::vector<MapPolyline> islets;                        // 0.3 degree: no globe draws them
    std::vector<MapPolyline> borders = {track(0, 50, 40, 50, 200), outline(100, 10, 0.2, 8)};
    SmallWorld() {
        for (int i = 0; i < 10; ++i) islands.push_back(outline(-150 + 10 * i, -30, 0.75, 40));
        for (int i = 0; i < 200; ++i) islets.push_back(outline(-170 + 1.5 * i, 60, 0.15, 8));
    }
    // The islets are split, half after the continent and half at the end, so that the layout has
    // to pick them out from between drawable lines and still keep their order.
    std::vector<MapPolyline> coastlines() const {
        std::vector<MapPolyline> all = {continent};
        all.insert(all.end(), islets.begin(), islets.begin() + 100);
        all.insert(all.end(), islands.begin(), islands.end());
        all.push_back(coast);
        all.insert(all.end(), islets.begin() + 100, islets.end());
        return all;
    }
};

TEST(WorldMapLayout, CoastlinesFillTheFirst940RecordsBordersFollow) {
    const SmallWorld world;
    const WorldLayout layout = lay_out_world(world.coastlines(), world.borders);
    EXPECT_EQ(layout.coastline_pieces, kCoastlineRecords);
    EXPECT_EQ(layout.filler_records, 0);
    EXPECT_EQ(layout.undrawn_in_first, 0);
    EXPECT_EQ(layout.undrawn_outlines, 200);
    // A copy, because the padding is taken off again below.
    std::vector<MapPolyline> records = layout.records;
    // Records 994 and 1128 carry copies of their ends; without them they are the pieces.
    ASSERT_GT(records.size(), 1127u);
    // The 940 coastline records and 200 islets alone pass 1128, so both padded records exist. The
    // first is padded at its start, the second at its end.
    for (auto [record, from_end] : {std::pair{993, false}, std::pair{1127, true}}) {
        MapPolyline& r = records[static_cast<size_t>(record)];
        const size_t copies = from_end ? kEarlyEndPoints : kLateStartPoints;
        ASSERT_GT(r.size(), copies + 1) << record + 1;
        // The nearest point that belongs to the piece itself; every copy must equal it.
        const MapPoint end = from_end ? r[r.size() - 1 - copies] : r[copies];
        for (size_t i = 0; i < copies; ++i) ASSERT_EQ(from_end ? r[r.size() - 1 - i] : r[i], end) << record + 1;
        if (from_end) r.resize(r.size() - copies);
        else r.erase(r.begin(), r.begin() + static_cast<std::ptrdiff_t>(copies));
    }

    // In the order of the source: the continent's pieces, the islands whole, the coast's pieces.
    size_t continent_end = 0;
    while (!(records[continent_end].back() == world.continent.back()) || continent_end == 0) ++continent_end;
    // The loop stops on the continent's last piece, and this makes the index one past it, where
    // the islands begin.
    ++continent_end;
    EXPECT_EQ(joined(records, 0, continent_end), world.continent);
    for (size_t i = 0; i < world.islands.size(); ++i) EXPECT_EQ(records[continent_end + i], world.islands[i]);
    EXPECT_EQ(joined(records, continent_end + world.islands.size(), kCoastlineRecords), world.coast);

    for (size_t i = 0; i < static_cast<size_t>(kCoastlineRecords); ++i) {
        const MapPolyline& r = records[i];
        EXPECT_LE(reach_deg(r, 0, r.size() - 1), kMaxReachDeg) << "record " << i + 1;
        const bool island = i >= continent_end && i < continent_end + world.islands.size();
        // A piece that closed on itself could be passed over as a small outline.
        if (!island) {
            EXPECT_FALSE(r.front() == r.back()) << "record " << i + 1;
        }
    }

    const size_t border_start = kCoastlineRecords;
    const size_t border_end = border_start + static_cast<size_t>(layout.border_records);
    // The small closed border takes the last border record, so the pieces of the long one end just
    // before it.
    EXPECT_EQ(joined(records, border_start, border_end - 1), world.borders[0]);
    EXPECT_EQ(records[border_end - 1], world.borders[1]);  // a small closed border stays whole
    ASSERT_EQ(records.size(), border_end + world.islets.size());
    for (size_t i = 0; i < world.islets.size(); ++i) EXPECT_EQ(records[border_end + i], world.islets[i]);
}

TEST(WorldMapLayout, NoCutClosesAPieceOnItself) {
    // 938 short lines that cannot be cut, and one that loops back to its first point before
    // going on: the one cut still needed must not make the loop a piece of its own, which
    // the plot would pass over as a small outline.
    std::vector<MapPolyline> coast;
    // These lines have two points each, so there is no inner point to cut at. With the looping
    // line they make 939 records, one short of 940.
    for (int i = 0; i < 938; ++i) coast.push_back({at_deg(-170 + 0.3 * i, 0), at_deg(-170 + 0.3 * i, 0.2)});
    coast.push_back({at_deg(10, 10), at_deg(10.1, 10), at_deg(10.1, 10.1), at_deg(10, 10), at_deg(11, 11),
                     at_deg(12, 12), at_deg(13, 13)});
    const WorldLayout layout = lay_out_world(coast, {});
    ASSERT_EQ(layout.coastline_pieces, kCoastlineRecords);
    // Records 939 and 940 are the two parts of the looping line. Its fourth point equals its
    // first, and as the middle one of seven it is a tempting place to cut.
    EXPECT_FALSE(skipped_as_small_outline(layout.records[938], kGlobeOutlineSize));
    EXPECT_FALSE(skipped_as_small_outline(layout.records[939], kGlobeOutlineSize));
    EXPECT_EQ(joined(layout.records, 938, 940), coast.back());
}

TEST(WorldMapLayout, TooManyCoastlinesLeaveTheSmallestAfterTheBorders) {
    std::vector<MapPolyline> islands;
    // 37 has no factor in common with 1000, so each radius step from 0 to 999 occurs once.
    for (int i = 0; i < 1000; ++i)  // 0.6 to 2.0 degrees across, in a shuffled order
        islands.push_back(outline(-170 + 0.34 * i, -20, 0.3 + 0.0007 * ((i * 37) % 1000), 16));
    const WorldLayout layout = lay_out_world(islands, {track(0, 0, 1, 1, 3)});
    EXPECT_EQ(layout.coastline_pieces, kCoastlineRecords);
    EXPECT_EQ(layout.overflow_records, 60);
    // 940 islands, then the one border at index 940, then the 60 islands left over.
    ASSERT_EQ(layout.records.size(), 1001u);
    // Longitude alone is enough to rank the islands by size, since they all lie at 20 south.
    auto width = [](const MapPolyline& l) {
        int west = l[0].lon, east = west;
        for (const auto& p : l) west = std::min<int>(west, p.lon), east = std::max<int>(east, p.lon);
        return east - west;
    };
    int narrowest_kept = 1 << 30, widest_left = 0;
    for (size_t i = 0; i < 940; ++i) narrowest_kept = std::min(narrowest_kept, width(layout.records[i]));
    for (size_t i = 941; i < 1001; ++i) widest_left = std::max(widest_left, width(layout.records[i]));
    // Neighbouring sizes differ by less than one map unit and can round to the same width, so
    // equality is allowed.
    EXPECT_LE(widest_left, narrowest_kept);
}

TEST(WorldMapLayout, TooFewCoastlinesAreMadeUpWithOutlinesNoGlobeDraws) {
    const std::vector<MapPolyline> coast = {{at_deg(0, 0), at_deg(30, 0)}, outline(5, 5, 0.1, 6)};
    const WorldLayout layout = lay_out_world(coast, {track(0, 0, 1, 1, 3)});
    // The two-point line can't be cut, so it gives one record. The islet is moved up as the
    // second, and 938 fillers bring the count to 940.
    EXPECT_EQ(layout.coastline_pieces, 1);
    EXPECT_EQ(layout.undrawn_in_first, 1);
    EXPECT_EQ(layout.filler_records, 938);
    ASSERT_EQ(layout.records.size(), 941u);
    for (size_t i = 2; i < 940; ++i) EXPECT_TRUE(skipped_as_small_outline(layout.records[i], 0.5)) << i;
    EXPECT_EQ(layout.records[940], track(0, 0, 1, 1, 3));  // the border is still record 941
}

TEST(WorldMapLayout, RecordsDrawnInPartStillDrawTheirWholePolyline) {
    std::vector<MapPolyline> records;
    // Each record has its own longitude and from 3 to 9 points, so reading a neighbour's points or
    // the wrong number of them is noticed.
    for (int k = 1; k <= 1200; ++k) records.push_back(track(k * 0.1, 0, k * 0.1, 3, 3 + k % 7));
    std::vector<MapPolyline> padded = records;
    pad_partly_drawn_records(padded);
    const WorldMapFiles files = index_polylines(padded);
    // The plot is simulated on values that have gone through the file format, not on the ones in
    // memory.
    const auto index = decode_world_index(encode_world_index(files.index));
    const auto points = decode_world_points(encode_world_points(files.points));
    for (int k = 1; k <= 1200; ++k)
        EXPECT_EQ(test::points_the_plot_reads(index, points, k), records[static_cast<size_t>(k - 1)]) << k;
    // What the plot leaves out repeats the ends, so reading every point adds no line.
    for (int i = 0; i < kLateStartPoints; ++i) EXPECT_EQ(padded[993][i], records[993].front());
    for (int i = 1; i <= kEarlyEndPoints; ++i) EXPECT_EQ(padded[1127][padded[1127].size() - i], records[1127].back());

    std::vector<MapPolyline> short_file(1000, MapPolyline{at_deg(1, 1), at_deg(2, 2)});
    pad_partly_drawn_records(short_file);  // has a record 994 but no 1128
    // The record had two points, so 58 were added; the file ending before record 1128 must not
    // matter.
    EXPECT_EQ(short_file[993].size(), 60u);
}

}  // namespace
}  // namespace zelmar::data
