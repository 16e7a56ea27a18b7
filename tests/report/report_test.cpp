// The pieces of the browser report on small fixtures: the directory written whole, the world
// map as GeoJSON, the pages' escaping of what comes from outside, and the command's refusals.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "platform/whole_directory.hpp"
#include "report/report_pages.hpp"
#include "report/report_writer.hpp"
#include "report/world_geojson.hpp"
#include "review/review_fixture.hpp"
#include "test_support/run_binary.hpp"
#include "test_support/temp_dir.hpp"

namespace zelmar::report {
namespace {

namespace fs = std::filesystem;

// Two helpers read files and directory listings back, so the tests judge results by exact bytes
// and exact names. The tests of the directory, the map, the pages and the events call the library
// directly with hand-made values. The ReportCommand tests run the program as a child process on a
// small root tree and judge its exit status, its output and the files it leaves. No state passes
// from one test to another, but steps within a test often build on what earlier steps left on
// disk, so their order matters.
std::string bytes_of(const fs::path& path) {
    // Binary mode keeps line endings as they are. A file that cannot be opened reads as an empty
    // string, so a missing file fails a comparison with expected text instead of throwing.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// One level deep, and sorted because directory iteration has no set order. Names beginning with a
// dot are listed too, so a hidden scratch directory left behind would show up.
std::vector<std::string> names_in(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Three writers use the same target in turn: one committed, one dropped, one committed over the
// first. Each has its own block, because the checks after it need the destructor to have run.
TEST(WholeDirectory, TakesTheEarlierOnesPlaceOnlyWhenCommitted) {
    test_support::TempDir tmp;
    const fs::path target = tmp.path() / "report";
    {
        platform::WholeDirectory dir(target, ".mark");
        EXPECT_EQ(dir.write("index.html", "one"), "");
        // The parent directory "events" is not made beforehand; write has to create it. An empty
        // string returned means success, anything else is the fault's text.
        EXPECT_EQ(dir.write("events/a.html", "a"), "");
        EXPECT_FALSE(fs::exists(target)) << "nothing is in place before the end";
        EXPECT_EQ(dir.commit(), "");
    }
    EXPECT_EQ(bytes_of(target / "index.html"), "one");
    EXPECT_EQ(bytes_of(target / "events" / "a.html"), "a");
    EXPECT_TRUE(fs::exists(target / ".mark"));
    // Masking with others_read looks at that one bit, so the remaining permissions are left open.
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::others_read, fs::perms::others_read);
    EXPECT_EQ(names_in(tmp.path()), std::vector<std::string>{"report"}) << "the scratch directory is gone";
    {
        // Given up before the end: the earlier directory stays as it was.
        platform::WholeDirectory dir(target, ".mark");
        // With no commit, the end of the block discards "two" along with its scratch directory.
        EXPECT_EQ(dir.write("index.html", "two"), "");
    }
    EXPECT_EQ(bytes_of(target / "index.html"), "one");
    EXPECT_EQ(names_in(tmp.path()), std::vector<std::string>{"report"});
    {
        platform::WholeDirectory dir(target, ".mark");
        EXPECT_EQ(dir.write("index.html", "three"), "");
        EXPECT_EQ(dir.commit(), "");
    }
    EXPECT_EQ(bytes_of(target / "index.html"), "three");
    // Only the first writer made events/a.html. The third wrote index.html alone, so finding
    // "events" here would mean that the directories had been merged rather than exchanged.
    EXPECT_FALSE(fs::exists(target / "events")) << "the earlier report's files do not linger";
    EXPECT_EQ(names_in(tmp.path()), std::vector<std::string>{"report"});
    // Paths that would leave the directory are refused.
    platform::WholeDirectory dir(target, ".mark");
    // A returned text is the wanted result here. One path climbs out with "..", the other is
    // absolute; the first would land on the "x" beside the target, which is looked for below.
    EXPECT_NE(dir.write("../x", "x"), "");
    EXPECT_NE(dir.write("/tmp/x", "x"), "");
    EXPECT_FALSE(fs::exists(tmp.path() / "x"));
}

TEST(WholeDirectory, RefusesWhatItDidNotWrite) {
    test_support::TempDir tmp;
    fs::create_directories(tmp.path() / "empty");
    fs::create_directories(tmp.path() / "mine");
    std::ofstream(tmp.path() / "mine" / ".mark") << "x";
    fs::create_directories(tmp.path() / "home");
    std::ofstream(tmp.path() / "home" / "thesis.tex") << "x";
    std::ofstream(tmp.path() / "file") << "x";
    fs::create_directory_symlink(tmp.path() / "mine", tmp.path() / "link");
    // A target is accepted if it does not exist yet, is empty or holds the marker file.
    // "new/deeper" has a parent that is missing too, and "mine/" ends in a slash, which gives a
    // path with an empty file name. "home" holds a file but no marker, and "file" is no directory.
    const struct {
        const char* name;
        bool refused;
    } cases[] = {{"new", false}, {"new/deeper", false}, {"empty", false}, {"mine", false}, {"mine/", false},
                 {"link", false}, {"home", true}, {"file", true}};
    for (const auto& c : cases)
        EXPECT_EQ(platform::whole_directory_fault(tmp.path() / c.name, ".mark").ok(), !c.refused) << c.name;
    // A link is followed: the directory it points to is replaced, the link stays.
    {
        platform::WholeDirectory dir(tmp.path() / "link", ".mark");
        EXPECT_EQ(dir.write("index.html", "new"), "");
        EXPECT_EQ(dir.commit(), "");
    }
    EXPECT_TRUE(fs::is_symlink(tmp.path() / "link"));
    // Read through "mine" and not through the link, which proves that the new content went into
    // the directory pointed to.
    EXPECT_EQ(bytes_of(tmp.path() / "mine" / "index.html"), "new");
}

TEST(WorldMapGeoJson, CoastsAndBordersBrokenAt180Degrees) {
    review::WorldMap map;
    map.present = true;
    // Record 1, a coast across 180 degrees: 170, 179, -179 (1/90 degree); records up to 940
    // are coasts, 941 a border.
    map.points = {{170 * 90, 10 * 90}, {179 * 90, 10 * 90}, {-179 * 90, 11 * 90}, {-170 * 90, 11 * 90},
                  {5 * 90, 45 * 90},   {6 * 90, 46 * 90}};
    // The first two numbers of an index record are the 1-based number of its first point and its
    // count of points. The filler records have count 0 and must give no feature.
    map.index.assign(941, review::WorldIndexRecord{1, 0, 0, 0, 0, 0});
    map.index[0] = {1, 4, 0, 0, 0, 0};
    // Element 940 is record 941, as records count from 1. It takes points 5 and 6, the last two of
    // the list.
    map.index[940] = {5, 2, 0, 0, 0, 0};
    const nlohmann::json doc = nlohmann::json::parse(world_map_geojson(map));
    ASSERT_EQ(doc["features"].size(), 2u);
    const nlohmann::json& coast = doc["features"][0];
    EXPECT_EQ(coast["properties"]["kind"], "coast");
    // Between 179 and -179 the line is cut into two parts, with no point added at 180. Left whole,
    // it would be drawn back across the full width of the map.
    EXPECT_EQ(coast["geometry"]["coordinates"],
              nlohmann::json::parse("[[[170.0, 10.0], [179.0, 10.0]], [[-179.0, 11.0], [-170.0, 11.0]]]"));
    EXPECT_EQ(doc["features"][1]["properties"]["kind"], "border");
    EXPECT_EQ(doc["features"][1]["geometry"]["coordinates"], nlohmann::json::parse("[[[5.0, 45.0], [6.0, 46.0]]]"));
    EXPECT_EQ(nlohmann::json::parse(world_map_geojson(review::WorldMap{}))["features"].size(), 0u);
    EXPECT_EQ(world_map_script(map).find("var zelmarWorldMap = {"), world_map_script(map).find("var"));
}

// Names from a station file reach the pages as text, never as markup.
TEST(ReportPages, StationNamesAreTextNotMarkup) {
    Report r;
    // The name carries both a tag and a closing script tag, as it reaches the page in two places
    // with different rules: as HTML text and as JSON inside a script element.
    local::Site site{"<img src=x onerror=alert(1)> & \"Co\"</script>", 10, 20, 0};
    r.sites = {site};
    local::LocalRow row;
    row.site = site;
    row.object = "(1) Ceres";
    row.star = "PPM 1";
    row.event.date_text = " 2026 Jan  1 ";
    r.rows = {row};
    // The events are derived from the rows, so the rows must be filled in first.
    r.events = report_events(r.rows);
    const std::string index = index_page(r);
    EXPECT_EQ(index.find("<img src=x"), std::string::npos);
    EXPECT_NE(index.find("&lt;img src=x onerror=alert(1)&gt; &amp; &quot;Co&quot;&lt;/script&gt;"), std::string::npos);
    // The map's data in the page: the name is there, but no "<" can end its script element.
    const size_t data = index.find("<script id=\"report-data\"");
    const size_t data_end = index.find("</script>", data);
    // The cut runs from the end of the opening tag to the first closing script tag. If the name's
    // own closing tag came through unescaped, the cut would end inside the name and the parse
    // below would fail.
    const std::string json = index.substr(index.find('>', data) + 1, data_end - index.find('>', data) - 1);
    EXPECT_EQ(json.find('<'), std::string::npos);
    EXPECT_EQ(nlohmann::json::parse(json)["stations"][0]["name"], site.name);
    // Replacing "<" alone is enough, since no tag can begin without it. The replacement is a JSON
    // escape, so a parser gives back the original name, as the line above checks.
    EXPECT_EQ(script_safe_json("{\"a\": \"</script>\"}"), "{\"a\": \"\\u003c/script>\"}");
}

TEST(ReportEvents, EachEventOnceWithItsStationsAndANameOfItsOwn) {
    const auto row = [](const char* site, const char* date, const char* time, double jd, float t0) {
        local::LocalRow r;
        r.site.name = site;
        r.event.date_text = date;
        r.event.time_text = time;
        r.event.object_text = "1 Ceres";
        r.event.star_name = "PPM 1     ";
        r.event.event_jd = jd;
        r.event.t0_hours = t0;
        return r;
    };
    // Two stations see the later event, one the earlier; a third event shares the minute of
    // the second (another time text), so its name takes "-2".
    const std::vector<local::LocalRow> rows = {row("A", " 2026 Feb  2 ", "3h 10.5m UT", 2461073.625, 3.175f),
                                               row("A", " 2026 Jan  1 ", "1h  0.0m UT", 2461041.5416667, 1.0f),
                                               row("B", " 2026 Feb  2 ", "3h 10.5m UT", 2461073.625, 3.175f),
                                               row("B", " 2026 Feb  2 ", "3h 10.6m UT", 2461073.625, 3.177f)};
    const std::vector<ReportEvent> events = report_events(rows);
    ASSERT_EQ(events.size(), 3u);
    // The numbers are positions in the rows as passed in, while the events themselves are ordered
    // by time: row 1, in January, comes first.
    EXPECT_EQ(events[0].rows, std::vector<size_t>{1});
    EXPECT_EQ(events[1].rows, (std::vector<size_t>{0, 2}));
    EXPECT_EQ(events[2].rows, std::vector<size_t>{3});
    EXPECT_EQ(events[0].name, "2026-01-01-0100-1-ceres-ppm-1");
    // Minutes are cut, not rounded: 3h 10.5m and 3h 10.6m both give 0310, hence the clash that
    // "-2" resolves. The padding after "PPM 1" leaves no trailing hyphen.
    EXPECT_EQ(events[1].name, "2026-02-02-0310-1-ceres-ppm-1");
    EXPECT_EQ(events[2].name, "2026-02-02-0310-1-ceres-ppm-1-2");
}

TEST(ReportCommand, RefusesWhatItCannotDoAndLeavesOtherDirectoriesAlone) {
    test_support::TempDir tmp;
    const fs::path root = tmp.path() / "root";
    fs::create_directories(root / "asteroid");
    // The file exists but has no records, so "--ext a" gets past the check that stops "--ext b".
    std::ofstream(root / "asteroid" / "occelmnt.a") << "";
    fs::create_directories(tmp.path() / "home");
    std::ofstream(tmp.path() / "home" / "notes.txt") << "mine";
    std::ofstream(tmp.path() / "bad.csv") << "name,longitude,latitude,height_m\nA,10,95,0\n";
    const std::string home = (tmp.path() / "home").string(), out = (tmp.path() / "out").string();
    const struct {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"report", "--site", "0,0", "--out", out}, "--ext is needed"},
        {{"report", "--ext", "a", "--out", out}, "a station is needed"},
        {{"report", "--ext", "a", "--site", "0,0"}, "--out DIR is needed"},
        {{"report", "--ext", "a", "--site", "0,0", "--out", out, "--out", out}, "--out is given twice"},
        {{"report", "--ext", "a", "--site", "0,0", "--out", out, "--tz", "Mars/Olympus"}, "--tz"},
        {{"report", "--ext", "a", "--sites", (tmp.path() / "bad.csv").string(), "--out", out}, "line 2"},
        {{"report", "--ext", "a", "--site", "0,0", "--out", home}, "did not write"},
        {{"report", "--ext", "b", "--site", "0,0", "--out", out}, "there is no"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"--root", root.string()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto r = test_support::run_binary(ZELMAR3_BINARY, args);
        EXPECT_EQ(r.status, 2) << c.says << "\n" << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
    }
    // Has to stand before the first successful run, which creates this directory.
    EXPECT_FALSE(fs::exists(out));
    EXPECT_EQ(names_in(tmp.path() / "home"), std::vector<std::string>{"notes.txt"});
    // An empty OCCELMNT: a report that says there is nothing, written whole.
    const auto empty = test_support::run_binary(
        ZELMAR3_BINARY, {"--root", root.string(), "report", "--ext", "a", "--site", "0,0", "--out", out});
    ASSERT_EQ(empty.status, 0) << empty.output;
    EXPECT_NE(bytes_of(fs::path(out) / "index.html").find("No events for the stations"), std::string::npos);
    for (const char* file : {"local.csv", "local.ics", "paths.kml", "paths.geojson", "paths.csv", "assets/leaflet.js",
                             "assets/leaflet.css", "assets/images/marker-icon.png", "assets/report.js",
                             "assets/report.css", "assets/world-map.js", kReportMarker})
        EXPECT_TRUE(fs::is_regular_file(fs::path(out) / file)) << file;
    // A date YYYY-MM-DD is said on the page as the day it selects.
    const auto dated = test_support::run_binary(ZELMAR3_BINARY, {"--root", root.string(), "report", "--ext", "a", "--site",
                                                                 "0,0", "--date", "2027-01-05", "--out", out});
    // Writes over the report of the run before, which is accepted because that one left
    // kReportMarker in the directory.
    ASSERT_EQ(dated.status, 0) << dated.output;
    EXPECT_NE(bytes_of(fs::path(out) / "index.html").find("on 2027-01-05"), std::string::npos);
    const auto help = test_support::run_binary(ZELMAR3_BINARY, {"report", "--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.output.find("--out DIR"), std::string::npos);
}

TEST(ReportCommand, ADamagedRecordIsNamedAndLeftOut) {
    // A diameter of 1e300 passes the selection at a site (the shadow covers it) but is no 32-bit
    // number: the plot pass names such a record instead of drawing it, and so does the report.
    test_support::TempDir tmp;
    const fs::path root = tmp.path() / "root";
    fs::create_directories(root / "asteroid");
    auto good = review::test::at_j2000(review::test::asteroid_event());
    good.star_dec_degrees = 0;
    // Copied after the declination is set, so the two records differ only in the object's name and
    // diameter.
    auto damaged = good;
    damaged.object_text = "433 Eros";
    damaged.object_diameter_km = 1e300;
    std::ofstream(root / "asteroid" / "occelmnt.d", std::ios::binary) << review::test::occelmnt_text({good, damaged});
    const std::string out = (tmp.path() / "out").string();
    const auto r = test_support::run_binary(ZELMAR3_BINARY, {"--root", root.string(), "report", "--ext", "d", "--site",
                                                             "0,0", "--mag-drop", "0", "--out", out});
    // Status 1 lies between success (0) and refusal (2): the report is written, but something was
    // left out of it.
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find("(433) Eros on 2000 Jan 1 : "), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("left out"), std::string::npos) << r.output;
    const std::string index = bytes_of(fs::path(out) / "index.html");
    EXPECT_NE(index.find("(91) Aegina"), std::string::npos);
    EXPECT_EQ(index.find("(433) Eros"), std::string::npos);
}

}  // namespace
}  // namespace zelmar::report
