// The exports of a path, read back by another program's parsers (Python's xml and json): their
// coordinates are the listing's, lines are broken where they cross 180 degrees, and the files
// beside the path file grow by one event per listing as the path file does.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include "paths/asteroid_path.hpp"
#include "paths/path_exports.hpp"
#include "paths/path_test_support.hpp"
#include "test_support/run_binary.hpp"
#include "test_support/temp_dir.hpp"
#include "ui/number_text.hpp"

namespace zelmar::paths {
namespace {

namespace fs = std::filesystem;

// Prints "name lon lat" for every vertex of every line, "point name lon lat" for points, and
// "folder" for each KML folder. KML by ElementTree, GeoJSON by json.
constexpr const char* kReader = R"PY(
import json, sys, xml.etree.ElementTree as ET
path = sys.argv[1]
if path.endswith('.kml'):
    ns = {'k': 'http://www.opengis.net/kml/2.2'}
    root = ET.parse(path).getroot()
    for folder in root.iter('{http://www.opengis.net/kml/2.2}Folder'):
        print('folder')
        for pm in folder.findall('k:Placemark', ns):
            name = pm.find('k:name', ns).text.replace(' ', '_')
            for ls in pm.iter('{http://www.opengis.net/kml/2.2}LineString'):
                print('line', name)
                for c in ls.find('k:coordinates', ns).text.split():
                    lon, lat, _ = c.split(',')
                    print(name, lon, lat)
            for pt in pm.iter('{http://www.opengis.net/kml/2.2}Point'):
                lon, lat, _ = pt.find('k:coordinates', ns).text.split(',')
                print('point', name, lon, lat)
else:
    doc = json.load(open(path))
    assert doc['type'] == 'FeatureCollection'
    for f in doc['features']:
        p = f['properties']
        name = p['line'].replace(' ', '_')
        g = f['geometry']
        if g['type'] == 'Point':
            print('point', name, g['coordinates'][0], g['coordinates'][1])
            continue
        assert g['type'] == 'LineString'
        assert len(p['ut']) == len(g['coordinates']) == len(p['star_altitude'])
        assert p['object'] == '433 Eros' and p['star'] == 'PPM 123456'
        print('line', name)
        for lon, lat in g['coordinates']:
            print(name, lon, lat)
)PY";

struct Vertex {
    double lon, lat;
};

struct ReadBack {
    int folders = 0;
    std::map<std::string, std::vector<std::vector<Vertex>>> lines;  // by name: each LineString
    std::vector<std::string> points;
};

ReadBack read_back(const fs::path& dir, const fs::path& file) {
    const fs::path script = dir / "reader.py";
    std::ofstream(script) << kReader;
    const auto result = test_support::run_binary("/usr/bin/python3", {script.string(), file.string()});
    EXPECT_EQ(result.status, 0) << result.output;
    ReadBack r;
    std::istringstream in(result.output);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string first, name;
        words >> first;
        if (first == "folder") {
            ++r.folders;
        } else if (first == "line") {
            words >> name;
            r.lines[name].emplace_back();
        } else if (first == "point") {
            words >> name;
            r.points.push_back(name);
        } else {
            Vertex v{};
            words >> v.lon >> v.lat;
            r.lines[first].back().push_back(v);
        }
    }
    return r;
}

// The listed points of the listing, read from its text: longitude and latitude in degrees.
std::vector<Vertex> listing_points(const PathListing& listing) {
    const auto angle = [](const std::string& text) {  // "+ 23 43 59"
        const double deg = ui::read_number(text.substr(1, 3));
        const double value = deg + ui::read_number(text.substr(5, 2)) / 60 + ui::read_number(text.substr(8, 2)) / 3600;
        return text[0] == '-' ? -value : value;
    };
    std::vector<Vertex> out;
    for (const std::string& l : listing.lines) out.push_back({reduced_longitude(angle(l.substr(3, 10))), angle(l.substr(16, 10))});
    return out;
}

class PathExportsTest : public ::testing::Test {
protected:
    void SetUp() override {
        e_ = test::equator_elements();
        event_ = test::event_with(e_, "433 Eros", 300);
    }
    void write(const std::string& name, const std::string& text) { std::ofstream(dir_.path() / name, std::ios::binary) << text; }

    test_support::TempDir dir_;
    PathElements e_;
    events::EventView event_;
};

TEST_F(PathExportsTest, KmlAndGeoJsonHoldTheListingsCoordinates) {
    const EventPath path = event_path(e_, 300, 0.01f, 0.02f);
    const std::vector<Vertex> listed = listing_points(path_listing(event_, path));
    ASSERT_GT(listed.size(), 40u);
    write("p.kml", kml_document({{&event_, &path}}));
    write("p.geojson", geojson_document({{&event_, &path}}));
    for (const char* file : {"p.kml", "p.geojson"}) {
        const ReadBack r = read_back(dir_.path(), dir_.path() / file);
        ASSERT_EQ(r.lines.count("centre_line"), 1u) << file;
        std::vector<Vertex> centre;
        for (const auto& run : r.lines.at("centre_line")) centre.insert(centre.end(), run.begin(), run.end());
        ASSERT_EQ(centre.size(), listed.size()) << file;
        for (size_t i = 0; i < listed.size(); ++i) {
            EXPECT_NEAR(centre[i].lon, listed[i].lon, 1e-6) << file << " " << i;
            EXPECT_NEAR(centre[i].lat, listed[i].lat, 0.5 / 3600 + 1e-6) << file << " " << i;  // the listing's rounding
        }
        // Every line runs along a parallel here. The edges lie 150 km either side, north and
        // south of an eastward shadow; the 1-sigma lines 0.02 Earth radii (across a track along
        // X only sigma_y counts).
        for (const char* name : {"north_limit", "south_limit", "north_1-sigma", "south_1-sigma"})
            ASSERT_EQ(r.lines.count(name), 1u) << file << " " << name;
        const double centre_lat = test::latitude_from_q(0.4);
        EXPECT_NEAR(r.lines.at("north_limit")[0][0].lat, test::latitude_from_q(0.4 + 150.0 / 6378), 0.002) << file;
        EXPECT_NEAR(r.lines.at("south_limit")[0][0].lat, test::latitude_from_q(0.4 - 150.0 / 6378), 0.002) << file;
        EXPECT_NEAR(r.lines.at("north_1-sigma")[0][0].lat, test::latitude_from_q(0.42), 0.002) << file;
        EXPECT_NEAR(r.lines.at("south_1-sigma")[0][0].lat, test::latitude_from_q(0.38), 0.002) << file;
        EXPECT_LT(r.lines.at("south_limit")[0][0].lat, centre_lat) << file;
        EXPECT_EQ(r.points.size(), 1u) << file;  // the closest approach
    }
    // CSV: one row per listed point, the limits at the same meridian.
    const std::vector<std::string> rows = path_csv_rows(event_, path);
    ASSERT_EQ(rows.size(), listed.size());
    std::istringstream first(rows[0]);
    std::vector<std::string> fields;
    for (std::string f; std::getline(first, f, ',');) fields.push_back(f);
    ASSERT_EQ(fields.size(), 14u);
    EXPECT_EQ(fields[0], "2023 Mar  5");
    EXPECT_NEAR(std::stod(fields[5]), listed[0].lon, 1e-6);
    EXPECT_NEAR(std::stod(fields[6]), listed[0].lat, 0.5 / 3600 + 1e-6);
    EXPECT_EQ(fields[7], fields[5]);  // the north limit on the same meridian
    EXPECT_GT(std::stod(fields[8]), std::stod(fields[6]));
    EXPECT_LT(std::stod(fields[10]), std::stod(fields[6]));
}

TEST_F(PathExportsTest, LinesAreBrokenWhereTheyCross180Degrees) {
    e_.star_ra_minus_gst = 170;
    e_.sun_ra_minus_gst = 350;
    event_ = test::event_with(e_, "433 Eros", 300);
    const EventPath path = event_path(e_, 300, 0, 0);
    write("w.geojson", geojson_document({{&event_, &path}}));
    const ReadBack r = read_back(dir_.path(), dir_.path() / "w.geojson");
    ASSERT_EQ(r.lines.at("centre_line").size(), 2u);  // one run each side of 180
    EXPECT_EQ(r.lines.count("north_1-sigma"), 0u);    // no uncertainty, no 1-sigma lines
    for (const auto& run : r.lines.at("centre_line"))
        for (size_t i = 1; i < run.size(); ++i) EXPECT_NEAR(run[i].lon - run[i - 1].lon, 2, 1e-6);
}

TEST_F(PathExportsTest, FilesBesideThePathFileGrowByOneEventPerListing) {
    fs::create_directories(dir_.path() / "asteroid");
    platform::Files files(dir_.path());
    const EventPath path = event_path(e_, 300, 0, 0);
    write_path_exports_beside(files, event_, path);
    write_path_exports_beside(files, event_, path);
    const ReadBack kml = read_back(dir_.path(), dir_.path() / "asteroid" / "path433.kml");
    EXPECT_EQ(kml.folders, 2);
    const ReadBack geojson = read_back(dir_.path(), dir_.path() / "asteroid" / "path433.geojson");
    EXPECT_EQ(geojson.points.size(), 2u);
    std::ifstream csv(dir_.path() / "asteroid" / "path433.csv", std::ios::binary);
    std::vector<std::string> lines;
    for (std::string l; std::getline(csv, l);) lines.push_back(l);
    ASSERT_EQ(lines.size(), 1 + 2 * path_csv_rows(event_, path).size());
    EXPECT_EQ(lines[0], std::string(kPathCsvHeader) + "\r");
    // A file there that is not one of ours is replaced by a document of its own.
    write("asteroid/path433.kml", "<kml/>");
    write_path_exports_beside(files, event_, path);
    EXPECT_EQ(read_back(dir_.path(), dir_.path() / "asteroid" / "path433.kml").folders, 1);
}

TEST(PathExportTexts, EscapeWhatTheirFormatsReserve) {
    EXPECT_EQ(xml_escaped("a<b & \"c\">"), "a&lt;b &amp; &quot;c&quot;&gt;");
    EXPECT_EQ(json_string("a\"b\\c\n"), "\"a\\\"b\\\\c\\u000a\"");
    EXPECT_EQ(csv_field("plain"), "plain");
    EXPECT_EQ(csv_field("a,\"b\""), "\"a,\"\"b\"\"\"");
    EXPECT_EQ(ut_text(5.0681f), "05:04:05");
    EXPECT_EQ(ut_text(24.5f), "24:30:00");
    EXPECT_EQ(fixed_text(-0.5, 6), "-0.500000");
    EXPECT_EQ(reduced_longitude(310), -50);
    EXPECT_EQ(reduced_longitude(-250), 110);
    EXPECT_EQ(reduced_longitude(180), -180);
}

}  // namespace
}  // namespace zelmar::paths
