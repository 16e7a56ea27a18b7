// The map and cities steps on the packages' own data, when they are installed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "data/builder.hpp"
#include "data/city_places.hpp"
#include "data/pn2_reader.hpp"
#include "data/world_map_files.hpp"
#include "data/world_map_layout.hpp"
#include "test_support/temp_dir.hpp"
#include "tools/data/plot_reading.hpp"

namespace zelmar::data {
namespace {

const std::filesystem::path kCoastlines = "/usr/share/marble/data/naturalearth/ne_50m_coastline.pn2";
const std::filesystem::path kBorders = "/usr/share/marble/data/naturalearth/ne_50m_admin_0_boundary_lines_land.pn2";
const std::filesystem::path kCityDatabase = "/usr/share/kstars/citydb.sqlite";

// Binary mode keeps the carriage returns and raw record bytes as they are on disk. A file that
// cannot be opened reads as an empty string, so the size and count checks of the callers are what
// catch it.
std::string read_all(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Looks the step up by its registered name, so the test runs the same function as the builder's
// list holds. An unknown name throws, which fails the test instead of letting it go on without any
// output.
StepReport run_step(const std::string& name, const BuildContext& ctx) {
    for (const auto& step : registered_steps())
        if (step.name == name) return step.run(ctx);
    throw std::runtime_error("no step " + name);
}

size_t point_count(const Pn2File& file) {
    size_t n = 0;
    for (const auto& line : file.polylines) n += line.nodes.size();
    return n;
}

TEST(MapRealData, NaturalEarthDecodesWhole) {
    if (!std::filesystem::exists(kCoastlines) || !std::filesystem::exists(kBorders))
        GTEST_SKIP() << "marble-data is not installed (no " << kCoastlines << ")";
    const Pn2File coast = read_pn2_file(kCoastlines);
    EXPECT_EQ(coast.polylines.size(), 1429u);
    EXPECT_EQ(coast.declared_count, 1429u);
    EXPECT_EQ(point_count(coast), 60416u);
    const Pn2File borders = read_pn2_file(kBorders);
    EXPECT_EQ(borders.polylines.size(), 360u);
    EXPECT_EQ(point_count(borders), 19783u);
    for (const Pn2File* file : {&coast, &borders})
        for (const auto& line : file->polylines)
            for (const auto& n : line.nodes) {
                // The nodes count in units of 1/120 degree: a pole is at 90 * 120 = 10800 and the
                // date line at 180 * 120 = 21600.
                ASSERT_LE(std::abs(n.lat), 90 * 120);
                ASSERT_LE(std::abs(n.lon), 180 * 120);
            }
}

TEST(MapRealData, WorldMapHoldsEveryCoastlineAsThePlotReadsIt) {
    if (!std::filesystem::exists(kCoastlines) || !std::filesystem::exists(kBorders))
        GTEST_SKIP() << "marble-data is not installed (no " << kCoastlines << ")";
    test_support::TempDir dir;
    BuildContext ctx;
    ctx.root = dir.path();
    run_step("map", ctx);
    const std::string inx = read_all(dir.path() / "qorvin" / "world.inx");
    const std::string dat = read_all(dir.path() / "qorvin" / "world.dat");
    ASSERT_EQ(inx.size() % kWorldIndexRecordBytes, 0u);
    ASSERT_EQ(dat.size() % kWorldPointBytes, 0u);
    const auto index = decode_world_index(inx);
    const auto points = decode_world_points(dat);
    ASSERT_GE(index.size(), static_cast<size_t>(kEarlyEndRecord));

    // first_point counts from 1 and must equal the running sum of the counts before it, so records
    // neither overlap nor leave gaps. With counts 5 and 3 the records start at 1 and 6, next ends
    // at 9, and 9 - 1 = 8 points must be in the file.
    long next = 1;
    for (const auto& r : index) {
        ASSERT_EQ(r.first_point, next);
        ASSERT_GT(r.point_count, 0);
        next += r.point_count;
    }
    ASSERT_EQ(static_cast<size_t>(next - 1), points.size());
    for (const auto& p : points) {
        // Map points are in units of 1/90 degree, coarser than the source: 180 * 90 = 16200 and 90
        // * 90 = 8100.
        ASSERT_LE(std::abs(p.lon), 16200);
        ASSERT_LE(std::abs(p.lat), 8100);
    }

    std::vector<MapPolyline> drawn;
    // Records are numbered from 1 but drawn is indexed from 0, so record k is drawn[k - 1]; that
    // is why records 994 and 1128 are drawn[993] and drawn[1127] below.
    for (int k = 1; k <= static_cast<int>(index.size()); ++k) drawn.push_back(test::points_the_plot_reads(index, points, k));
    // What the plot leaves out of 994 and 1128 only repeats their ends.
    const auto& r994 = index[kLateStartRecord - 1];
    for (int i = 0; i < kLateStartPoints; ++i) EXPECT_EQ(points[static_cast<size_t>(r994.first_point - 1 + i)], drawn[993].front());
    const auto& r1128 = index[kEarlyEndRecord - 1];
    // The index walks back from the last point of the record. With first_point 11 and 5 points the
    // record fills indexes 10 to 14, and i = 1 gives 11 + 5 - 1 - 1 = 14.
    for (int i = 1; i <= kEarlyEndPoints; ++i)
        EXPECT_EQ(points[static_cast<size_t>(r1128.first_point + r1128.point_count - 1 - i)], drawn[1127].back());

    // Every coastline, in the order of the file: drawable ones as pieces of the first 940
    // records, each within the reach; the outlines no globe draws whole, after the borders.
    size_t cursor = 0;
    std::vector<MapPolyline> undrawn;
    for (const auto& source : read_pn2_file(kCoastlines).polylines) {
        const MapPolyline line = to_map_polyline(source);
        // Outlines set aside here must not move the cursor, since they are not among the coastline
        // records; their order is kept for the comparison at the end of the index.
        if (skipped_as_small_outline(line, kNeverDrawnOutlineSize)) {
            undrawn.push_back(line);
            continue;
        }
        ASSERT_LT(cursor, static_cast<size_t>(kCoastlineRecords));
        MapPolyline joined = drawn[cursor++];
        // A long coastline is cut into records that share the point at the cut, so the first point
        // of each further piece is dropped. Pieces of 6 and 5 points join to 6 + 4 = 10. The loop
        // goes by length alone; the comparison after it proves that the points agree.
        while (joined.size() < line.size()) {
            ASSERT_LT(cursor, static_cast<size_t>(kCoastlineRecords));
            ASSERT_EQ(drawn[cursor].front(), joined.back());
            joined.insert(joined.end(), drawn[cursor].begin() + 1, drawn[cursor].end());
            ++cursor;
        }
        ASSERT_EQ(joined, line);
    }
    // The drawable coastlines must use up the coastline records exactly, with none left over that
    // belongs to no source line.
    EXPECT_EQ(cursor, static_cast<size_t>(kCoastlineRecords));
    for (size_t i = 0; i < static_cast<size_t>(kCoastlineRecords); ++i) {
        const auto& r = drawn[i];
        // A piece of two points cannot be cut any further, so a long single segment is exempt from
        // the limit.
        if (r.size() > 2) {
            EXPECT_LE(reach_deg(r, 0, r.size() - 1), kMaxReachDeg) << "record " << i + 1;
        }
    }
    ASSERT_GE(drawn.size(), undrawn.size());
    // The outlines set aside are the last records of the index, so their start is counted back
    // from its end.
    const size_t undrawn_start = drawn.size() - undrawn.size();
    for (size_t i = 0; i < undrawn.size(); ++i) EXPECT_EQ(drawn[undrawn_start + i], undrawn[i]);
}

TEST(MapRealData, CitiesOfTheCityDatabase) {
    if (!std::filesystem::exists(kCityDatabase))
        GTEST_SKIP() << "kstars-data is not installed (no " << kCityDatabase << ")";
    test_support::TempDir dir;
    BuildContext ctx;
    ctx.root = dir.path();
    run_step("cities", ctx);
    std::istringstream text(read_all(dir.path() / "qorvin" / "cities.big"));
    std::string line;
    int cities = 0;
    bool london = false;
    while (std::getline(text, line)) {
        ASSERT_FALSE(line.empty());
        // getline removes the line feed only, so a line written with CR LF still ends in the
        // carriage return here.
        ASSERT_EQ(line.back(), '\r') << line;
        char* end = nullptr;
        // strtod stops at the first character that is not part of the number. Finding the comma
        // there shows that the whole field was numeric, and the next field starts one past it.
        const double lon = std::strtod(line.c_str(), &end);
        ASSERT_EQ(*end, ',') << line;
        const double lat = std::strtod(end + 1, &end);
        ASSERT_EQ(*end, ',') << line;
        EXPECT_LE(std::abs(lon), 180.0) << line;
        EXPECT_LE(std::abs(lat), 90.0) << line;
        // A comma inside a city name would look like a fourth field to a reader that splits the
        // line at commas.
        EXPECT_EQ(std::string(end + 1).find(','), std::string::npos) << line;
        // 7 minutes west is -7/60 = -0.1167 degrees and 51 degrees 30 minutes is 51.5000, both
        // with four decimals.
        london = london || line == "-0.1167,51.5000,London\r";
        ++cities;
    }
    EXPECT_EQ(cities, 3428);
    EXPECT_TRUE(london) << "London, 51 30 N 0 07 W, is in the database";
}

}  // namespace
}  // namespace zelmar::data
