// Ground paths and planet contacts from Menu 3.4 (keys "n" and "o", wired in by Menu 3) and
// from "zelmar3 path": the same events with the same criteria, the same lines, and exports
// that hold them.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <tuple>

#include "app/menu3.hpp"
#include "paths/asteroid_path.hpp"
#include "paths/path_exports.hpp"
#include "planets/planet_contacts.hpp"
#include "review/review_fixture.hpp"
#include "test_support/file_size_limit.hpp"
#include "test_support/run_binary.hpp"
#include "test_support/scripted_platform.hpp"
#include "test_support/temp_dir.hpp"

namespace zelmar::cli {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

class PathCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(root_.path() / "asteroid");
        // Made as bright as 8.0, 91 Aegina hiding a star of 10.3 leaves a drop of 0.12
        // magnitude: a drop criterion of 0 lets it through, the default 0.7 does not. The
        // duplicate test drops the repeated Aegina record.
        auto aegina = review::test::asteroid_event();
        aegina.object_mag = 8.0;
        std::ofstream(root_.path() / "asteroid" / "occelmnt", std::ios::binary)
            << review::test::occelmnt_text({aegina, aegina, review::test::planet_event("Venus  ")});
    }
    // The menu's starting criteria: lines 15 to 19 of the defaults file.
    void with_defaults(const std::string& longitude, const std::string& latitude, const std::string& mag_drop) {
        std::ofstream out(root_.path() / "defaults.dat", std::ios::binary);
        for (int i = 1; i <= 14; ++i) out << "\r\n";
        out << longitude << "\r\n" << latitude << "\r\n5\r\n1.5\r\n" << mag_drop << "\r\n";
    }
    test_support::BinaryResult path(std::vector<std::string> args) {
        args.insert(args.begin(), {"--root", root_.path().string(), "path", "--ext", ""});
        return test_support::run_binary(ZELMAR3_BINARY, args);
    }
    std::string file(const fs::path& p) const {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // Runs Menu 3 with the keys until they are used up.
    std::unique_ptr<platform::Platform> menu(const std::string& keys) {
        auto p = test_support::scripted_platform(root_.path(), keys);
        app::SearchSettings settings;
        try {
            app::main_menu(*p, settings);
        } catch (const platform::ScriptEnded&) {
        }
        return p;
    }
    test_support::TempDir root_;
};

TEST_F(PathCommandTest, CommandListsWhatKeyNOfTheMenuWritesToThePathFile) {
    with_defaults("    ", "   ", "0");  // the magnitude drop criterion 0
    menu("{F4}n" + std::string(10, 'x'));
    const std::vector<std::string> path_file = lines_of(file(root_.path() / "asteroid" / "path91_a.dat"));
    ASSERT_GT(path_file.size(), 10u);
    EXPECT_EQ(path_file[0], "Occultation of PPM 171747 by 91 Aegina on 2026 Mar 29 ");
    // Key "n" wrote its exports beside the path file.
    EXPECT_TRUE(fs::exists(root_.path() / "asteroid" / "path91_a.kml"));
    EXPECT_TRUE(fs::exists(root_.path() / "asteroid" / "path91_a.geojson"));
    EXPECT_EQ(lines_of(file(root_.path() / "asteroid" / "path91_a.csv")).size(), path_file.size() - 1);

    const fs::path csv = root_.path() / "p.csv";
    const auto run = path({"--csv", csv.string()});
    ASSERT_EQ(run.status, 0) << run.output;
    std::vector<std::string> listed = lines_of(run.output);
    // The listing as the path file holds it, then a blank line; the report of the file last.
    ASSERT_GE(listed.size(), path_file.size() + 2);
    EXPECT_EQ(std::vector<std::string>(listed.begin(), listed.begin() + static_cast<long>(path_file.size())), path_file);
    EXPECT_EQ(listed[path_file.size()], "");
    EXPECT_EQ(lines_of(file(csv)), lines_of(file(root_.path() / "asteroid" / "path91_a.csv")));
}

TEST_F(PathCommandTest, DefaultMagnitudeDropLeavesTheFaintDipOutAndMagDropZeroTakesIt) {
    const fs::path kml = root_.path() / "p.kml";
    auto run = path({"--kml", kml.string()});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(file(kml).find("<Folder>"), std::string::npos);
    EXPECT_NE(run.output.find("0 asteroid events in"), std::string::npos) << run.output;
    run = path({"--kml", kml.string(), "--mag-drop", "0", "--name", "aegina"});
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string text = file(kml);
    EXPECT_NE(text.find("<name>Occultation of PPM 171747 by 91 Aegina on 2026 Mar 29</name>"), std::string::npos);
    EXPECT_EQ(text.find("<Folder>", text.find("<Folder>") + 1), std::string::npos);  // the duplicate is not taken
    // The name filter leaves the event out.
    run = path({"--kml", kml.string(), "--mag-drop", "0", "--name", "eros"});
    EXPECT_EQ(file(kml).find("<Folder>"), std::string::npos);
}

TEST_F(PathCommandTest, PlanetContactsAtTheSiteAsKeyOListsThem) {
    const fs::path csv = root_.path() / "c.csv";
    auto run = path({"--site", "0,0", "--contacts-csv", csv.string()});
    ASSERT_EQ(run.status, 0) << run.output;
    const auto venus = review::test::view_of(review::test::planet_event("Venus  "));
    const std::vector<planets::Contact> contacts = planets::planet_contacts(planets::contact_geometry(venus), 0, 0);
    ASSERT_EQ(contacts.size(), 2u);
    ASSERT_TRUE(contacts[0].listed() && contacts[1].listed());
    const std::vector<std::string> rows = lines_of(file(csv));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], planets::kContactCsvHeader);
    EXPECT_EQ(rows[1], planets::contact_csv_rows(venus, contacts, 0, 0)[0]);
    EXPECT_NE(run.output.find(planets::contact_line_parts(venus, contacts[1]).text()), std::string::npos) << run.output;

    // The menu's key "o" at the same site shows the same lines (F1 types the place).
    auto p = menu("{F4}{F1}0{ENTER}0{ENTER}o");
    const std::string d = planets::contact_line_parts(venus, contacts[0]).text();
    EXPECT_EQ(p->console.row_text(3).substr(0, d.size()), d);
    const std::string r = planets::contact_line_parts(venus, contacts[1]).text();
    EXPECT_EQ(p->console.row_text(4).substr(0, r.size()), r);

    // Without a site there are no contacts to give.
    run = path({"--contacts-csv", csv.string()});
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.output.find("need the site"), std::string::npos) << run.output;
}

TEST_F(PathCommandTest, ASiteOfTheDefaultsFileThatIsNoPlaceEndsTheCommandsWithStatusTwo) {
    const fs::path csv = root_.path() / "c.csv";
    for (const auto& [longitude, latitude, says] :
         {std::tuple{"-9999", "0", "longitude -9999 (line 15)"}, std::tuple{"370", "95", "longitude 370 (line 15), latitude 95 (line 16)"}}) {
        with_defaults(longitude, latitude, "0.7");
        fs::remove(csv);
        const auto run = path({"--contacts-csv", csv.string()});
        EXPECT_EQ(run.status, 2) << run.output;
        EXPECT_NE(run.output.find("zelmar3 path: the observer's site in " + (root_.path() / "defaults.dat").string() +
                                  " is no place on Earth: " + says),
                  std::string::npos)
            << run.output;
        EXPECT_FALSE(fs::exists(csv)) << "no contacts are written for it";
        // The other commands of the review refuse it alike.
        const auto review = test_support::run_binary(
            ZELMAR3_BINARY, {"--root", root_.path().string(), "review", "--ext", "", "--summary"});
        EXPECT_EQ(review.status, 2) << review.output;
        EXPECT_NE(review.output.find("is no place on Earth"), std::string::npos) << review.output;
    }
    // --site gives the site in its place.
    const auto run = path({"--site", "0,0", "--contacts-csv", csv.string()});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(lines_of(file(csv)).size(), 3u);
    // --site itself takes a place on Earth only.
    EXPECT_EQ(path({"--site", "-200,0"}).status, 2);
}

TEST_F(PathCommandTest, ShiftMovesThePathAndItsSigmaAddsTheOneSigmaLines) {
    const fs::path kml = root_.path() / "s.kml";
    const auto run = path({"--mag-drop", "0", "--shift", "0.02,-0.1", "--shift-sigma", "0,0.03", "--kml", kml.string()});
    ASSERT_EQ(run.status, 0) << run.output;
    // The listing of the event as the menu loads it with that shift.
    auto aegina = review::test::asteroid_event();
    aegina.object_mag = 8.0;
    events::ReviewValues shifted;
    shifted.path_shift_x = 0.02f;
    shifted.path_shift_y = -0.1f;
    const events::EventView view = review::test::view_of(aegina, shifted);
    const paths::EventPath path = paths::event_path(paths::path_elements(view), view.object_diameter_km, 0, 0.03f);
    const paths::PathListing listing = paths::path_listing(view, path);
    ASSERT_FALSE(listing.lines.empty());
    EXPECT_NE(run.output.find(listing.lines[0] + "\n" + listing.lines[1] + "\n"), std::string::npos) << run.output;
    const std::string text = file(kml);
    EXPECT_NE(text.find("<name>north 1-sigma</name>"), std::string::npos);
    EXPECT_NE(text.find("<name>south 1-sigma</name>"), std::string::npos);
}

// The command writes its exports as the events come; the files must be those that adding the
// events one at a time to a new document makes (as key "n" adds each beside its path file),
// an event whose shadow misses the Earth included: it has a KML folder but no GeoJSON feature.
TEST_F(PathCommandTest, ExportsWrittenAsTheEventsComeAreTheDocumentsOfTheEventsAddedOneByOne) {
    auto iris = review::test::asteroid_event("7 Iris", 41.5);
    auto miss = review::test::asteroid_event("15 Eunomia", 12.0);
    miss.y0 = 3;  // the shadow passes 3 Earth radii from the centre
    auto thalia = review::test::asteroid_event("23 Thalia", 55.1);
    thalia.dy_per_hour = 0.4f;
    const std::vector<events::EventRecord> events = {review::test::asteroid_event(), iris, miss, thalia};
    std::ofstream(root_.path() / "asteroid" / "occelmnt.str", std::ios::binary) << review::test::occelmnt_text(events);
    const fs::path kml = root_.path() / "e.kml", geojson = root_.path() / "e.geojson", csv = root_.path() / "e.csv";
    const auto run = test_support::run_binary(
        ZELMAR3_BINARY, {"--root", root_.path().string(), "path", "--ext", "str", "--kml", kml.string(), "--geojson",
                         geojson.string(), "--csv", csv.string()});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("4 asteroid events in " + kml.string()), std::string::npos) << run.output;

    std::string kml_expected, geojson_expected, csv_expected = std::string(paths::kPathCsvHeader) + "\r\n";
    size_t without_features = 0;
    for (const events::EventRecord& record : events) {
        const events::EventView view = review::test::view_of(record);
        const paths::EventPath path = paths::event_path(paths::path_elements(view), view.object_diameter_km, 0, 0);
        kml_expected = paths::kml_with_folder(kml_expected, paths::kml_folder(view, path));
        const std::string features = paths::geojson_features(view, path);
        without_features += features.empty();
        geojson_expected = paths::geojson_with_features(geojson_expected, features);
        for (const std::string& row : paths::path_csv_rows(view, path)) csv_expected += row + "\r\n";
    }
    ASSERT_EQ(without_features, 1u);  // the joiner rule is met
    EXPECT_EQ(file(kml), kml_expected);
    EXPECT_EQ(file(geojson), geojson_expected);
    EXPECT_EQ(file(csv), csv_expected);
    // The in-memory document of the same events is the same text.
    std::vector<events::EventView> views;
    std::vector<paths::EventPath> paths;
    for (const events::EventRecord& record : events) {
        views.push_back(review::test::view_of(record));
        paths.push_back(paths::event_path(paths::path_elements(views.back()), views.back().object_diameter_km, 0, 0));
    }
    std::vector<paths::PathExportItem> items;
    for (size_t i = 0; i < views.size(); ++i) items.push_back({&views[i], &paths[i]});
    EXPECT_EQ(paths::geojson_document(items), geojson_expected);
    EXPECT_EQ(paths::kml_document(items), kml_expected);
}

// The exports are written as the events come, into a scratch file beside each that takes its
// place only when the document is whole: an export that cannot be written (a file bigger than
// the process may write) leaves the earlier file as it was, and no scratch file.
TEST_F(PathCommandTest, AnExportThatCannotBeWrittenWholeLeavesTheEarlierFile) {
    const fs::path kml = root_.path() / "p.kml";
    std::ofstream(kml, std::ios::binary) << "earlier";
    const auto names = [&] {
        std::vector<std::string> all;
        for (const auto& entry : fs::directory_iterator(root_.path())) all.push_back(entry.path().filename().string());
        std::sort(all.begin(), all.end());
        return all;
    };
    const std::vector<std::string> before = names();
    test_support::BinaryResult run;
    {
        const test_support::FileSizeLimit full(300);  // less than the document's head
        run = path({"--mag-drop", "0", "--kml", kml.string()});
    }
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("zelmar3 path: cannot write " + kml.string() + ": "), std::string::npos) << run.output;
    EXPECT_EQ(file(kml), "earlier");
    EXPECT_EQ(names(), before);
}

TEST_F(PathCommandTest, WrongArgumentsAreRefused) {
    const struct {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"--bogus"}, "unknown option --bogus"},
        {{"--csv"}, "--csv needs a file"},
        {{"--kml", "a", "--kml", "b"}, "--kml is given twice"},
        {{"--site", "1"}, "--site needs LON,LAT"},
        {{"--shift", "1"}, "--shift needs two numbers"},
        {{"--shift-sigma", "0.1,-0.1"}, "not negative"},
        {{"--kml", "same", "--csv", "./same"}, "--kml and --csv name the same file"},
    };
    for (const auto& c : cases) {
        const auto run = path(c.args);
        EXPECT_EQ(run.status, 2) << c.says;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
    }
    const auto no_ext = test_support::run_binary(ZELMAR3_BINARY, {"--root", root_.path().string(), "path"});
    EXPECT_EQ(no_ext.status, 2);
    const auto missing = test_support::run_binary(ZELMAR3_BINARY, {"--root", root_.path().string(), "path", "--ext", "zz"});
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.output.find("there is no"), std::string::npos);
}

}  // namespace
}  // namespace zelmar::cli
