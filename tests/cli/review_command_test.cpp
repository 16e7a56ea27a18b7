// zelmar3 review: its arguments, and its outputs against those of Menu 3.4 on the same tree.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "cli/review_command.hpp"
#include "review/review_fixture.hpp"
#include "review/review_menu.hpp"
#include "test_support/real_tree.hpp"
#include "test_support/scripted_platform.hpp"
#include "test_support/temp_dir.hpp"

namespace zelmar::cli {
namespace {

namespace fs = std::filesystem;

// Two cases differ in a way worth keeping: "--duration --summary" is refused as not a number,
// because the next word is taken as the value, while "--mag-drop" at the very end is refused for
// having no value at all.
TEST(ReviewCommandArguments, RefusesWhatIsWrong) {
    const struct { std::vector<std::string> args; const char* error; } cases[] = {
        {{"--summary"}, "--ext is needed"},
        {{"--ext", "abc"}, "nothing to write"},
        {{"--ext", "abcd", "--summary"}, "--ext takes up to 3"},
        {{"--ext", "..", "--summary"}, "--ext takes up to 3"},
        {{"--ext", "a", "--ext", "b", "--summary"}, "--ext is given twice"},
        {{"--ext", "a", "--site", "-75", "--summary"}, "--site needs LON,LAT"},
        {{"--ext", "a", "--site", "-75,95", "--summary"}, "--site's latitude needs a number from -90 to 90"},
        {{"--ext", "a", "--site", "abc,1", "--summary"}, "--site's longitude needs a number"},
        {{"--ext", "a", "--distance", "x", "--summary"}, "--distance needs a number"},
        {{"--ext", "a", "--duration", "--summary"}, "--duration needs a number"},
        {{"--ext", "a", "--summary", "--mag-drop"}, "--mag-drop needs a value"},
        {{"--ext", "a", "--summary", "--what"}, "unknown option --what"},
        {{"--ext", "a", "--csv", "", "--summary"}, "--csv needs a file"},
    };
    for (const auto& c : cases) {
        const ParsedReviewCommand parsed = parse_review_command(c.args);
        // rfind with position 0 matches at the start of the message, so wording after the expected
        // text may vary. An empty error, meaning the arguments were accepted, gives npos and fails
        // the check.
        EXPECT_EQ(parsed.error.rfind(c.error, 0), 0u) << parsed.error;
    }
    // An empty --ext is a valid extension here, unlike an absent one, and --csv alone counts as
    // something to write.
    const ParsedReviewCommand ok = parse_review_command(
        {"--ext", "", "--site", "-75.5,45", "--distance", "", "--name", " Eros ", "--kxr", "--csv", "x.csv"});
    EXPECT_EQ(ok.error, "");
    // The extension is padded with blanks to three characters, so "" becomes three blanks.
    EXPECT_EQ(ok.options.extension, "   ");
    // The criteria stay as text at this stage, and review_values_for turns them into numbers. A
    // blank distance is also a given value, different from one left out.
    EXPECT_EQ(*ok.options.criteria.longitude, "-75.5");
    EXPECT_EQ(*ok.options.criteria.distance, "   ");
}

TEST(ReviewCommandArguments, ValuesStartFromTheDefaultsFileAsTheMenuDoes) {
    test_support::TempDir root;
    {
        std::ofstream out(root.path() / "defaults.dat", std::ios::binary);
        for (int i = 0; i < 14; ++i) out << "\r\n";
        out << "10  \r\n20 \r\n8\r\n2.5\r\n0.4\r\n";
    }
    platform::Files files(root.path());
    CriteriaOptions o;
    o.duration = "3";
    o.name = " EROS ";
    const events::ReviewValues v = review_values_for(files, o);
    EXPECT_FLOAT_EQ(v.criteria.observer_longitude, 10);
    EXPECT_FLOAT_EQ(v.criteria.observer_latitude, 20);
    EXPECT_FLOAT_EQ(v.criteria.min_duration, 3);
    EXPECT_FLOAT_EQ(v.criteria.max_distance, 2.5f);
    EXPECT_FLOAT_EQ(v.criteria.min_mag_drop, 0.4f);
    // The name filter is trimmed and put in lower case.
    EXPECT_EQ(v.criteria.name_filter, "eros");
}

// Each test gets its own temporary tree with four events in asteroid/occelmnt.t, and runs the
// command in this process, with its two output streams caught in strings.
class ReviewCommand : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(root.path() / "asteroid");
        auto far = review::test::asteroid_event("5 Astraea", 10);
        far.y0 = 0.3;  // 2.6 arc seconds from (0, 0)
        auto earlier = review::test::asteroid_event("433 Eros", 50);
        // The earliest event is written last in the file, so output in date order can be told from
        // output in file order.
        earlier.date_text = " 2026 Mar 2 ";
        std::ofstream(root.path() / "asteroid" / "occelmnt.t", std::ios::binary)
            << review::test::occelmnt_text({review::test::asteroid_event(), far, review::test::planet_event(), earlier});
    }
    // A file that is missing reads as an empty string, so a comparison of two files needs another
    // check that something was written.
    std::string file(const std::string& name) const {
        std::ifstream in(root.path() / "asteroid" / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // Both streams are emptied first, so out and err hold the text of the latest run alone.
    int command(const std::vector<std::string>& args) {
        out.str("");
        err.str("");
        return run_review_command(root.path().string(), args, out, err);
    }
    // The summary Menu 3.4 writes after the keys.
    std::string menu_summary(const std::string& keys) {
        // The command writes to this same path. Removing its file first ensures that the text
        // returned below comes from the menu.
        fs::remove(root.path() / "asteroid" / "summary.t");
        auto p = test_support::scripted_platform(root.path(), keys);
        ephemeris::TreeEphemeris eph(p->files);
        std::string extension = "t  ";
        try {
            review::review_menu(*p, eph, extension, [](int) { return platform::TrapAnswer::skip; }, {});
        } catch (const platform::ScriptEnded&) {
        }
        return file("summary.t");
    }
    test_support::TempDir root;
    std::ostringstream out, err;
};

TEST_F(ReviewCommand, SummaryIsTheMenusSummaryByteForByte) {
    const std::string waits = "{WAIT}{WAIT}{WAIT}{WAIT}";
    // With a place and no distance given, the event at 2.6 arc seconds drops out and 3 remain; a
    // limit of 3 lets it back in and makes 4.
    const struct { std::vector<std::string> args; std::string keys; size_t events; } cases[] = {
        {{"--site", "0,0"}, "{F1}0{ENTER}0{ENTER}{F7}" + waits, 3},
        {{"--site", "0,0", "--distance", "3"}, "{F1}0{ENTER}0{ENTER}{F4}3  {ENTER}{F7}" + waits, 4},
        {{"--site", "0,0", "--name", "eros"}, "{F1}0{ENTER}0{ENTER}{F5}eros{ENTER}{F7}" + waits, 1},
        {{}, "{F7}" + waits, 4},  // no place: the distance and visibility tests are off
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"--ext", "t", "--summary"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        ASSERT_EQ(command(args), 0) << err.str();
        // This must be read before menu_summary runs, because that call deletes the file.
        const std::string from_command = file("summary.t");
        EXPECT_EQ(menu_summary(c.keys), from_command) << c.keys;
        // Four lines stand besides one for each event, so 3 events make 7 line ends. This also
        // rules out two empty summaries passing as equal.
        EXPECT_EQ(std::count(from_command.begin(), from_command.end(), '\n'), static_cast<long>(4 + c.events)) << c.keys;
    }
}

TEST_F(ReviewCommand, CsvOfTheSelectedEventsInDateOrder) {
    ASSERT_EQ(command({"--ext", "t", "--site", "0,0", "--csv", (root.path() / "e.csv").string()}), 0) << err.str();
    std::ifstream in(root.path() / "e.csv", std::ios::binary);
    std::vector<std::string> rows;
    for (std::string line; std::getline(in, line);) rows.push_back(line);
    // The header and three events; 5 Astraea is too far from the place. The check is an ASSERT
    // because the rows are indexed below.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].rfind("date,ut,object,star,star_mag,object_mag,mag_drop,duration_s,distance_arcsec,", 0), 0u);
    // T0 is written to 0.0001 h: 22.8333 h is 22 h 49 min 59.88 s.
    // The star stands overhead at (0, 0) in the catalogue's frame; in the frame of 2026 about
    // whose pole the Earth turns it stands 0.4 degree off, and the observer a little further
    // from the centre line.
    EXPECT_EQ(rows[1].rfind("2026-03-02,22:49:59.9,433 Eros,PPM 171747,10.3,13.4,3.16,10.6,0.88,641,89.6,-89.6,", 0), 0u)
        << rows[1];
    EXPECT_EQ(rows[2].rfind("2026-03-29,22:23:17.9,91 Aegina,", 0), 0u) << rows[2];
    EXPECT_NE(rows[3].find(",Venus,"), std::string::npos);
}

// --date of the forms that take the review's criteria: an ISO date is that day, as the CSV
// writes it; any other text is looked for in the date text, as F6 does.
TEST_F(ReviewCommand, DateTakesAnIsoDayAndTheMenusText) {
    // No place is given, so distance excludes nothing: 29 March has Aegina, Astraea and Venus, and
    // 2 March has Eros.
    const struct { const char* date; size_t events; } cases[] = {
        {"2026-03-29", 3}, {"2026-3-29", 3}, {"2026-03-02", 1}, {"2026-03-03", 0}, {"2026-02-29", 0},
        {"2026 mar 29", 3}, {"mar", 4},
        {"2026 mar 2", 4},  // the text is found in "2026 Mar 29" too, as F6 finds it
    };
    for (const auto& c : cases) {
        // The cases share one path, so each run has to replace the earlier CSV; appended rows
        // would spoil the counts.
        const fs::path csv = root.path() / "d.csv";
        const int status = command({"--ext", "t", "--date", c.date, "--csv", csv.string()});
        if (std::string(c.date) == "2026-02-29") {
            // A day that does not exist is said, not silently matched with nothing.
            EXPECT_EQ(status, 2) << c.date;
            EXPECT_NE(err.str().find("--date 2026-02-29: no such day: February 2026 has days 1 to 28"), std::string::npos)
                << err.str();
            continue;
        }
        ASSERT_EQ(status, 0) << c.date << " " << err.str();
        std::ifstream in(csv, std::ios::binary);
        size_t rows = 0;
        for (std::string line; std::getline(in, line);) ++rows;
        // One row is the header. A real day without events, 2026-03-03, still succeeds and leaves
        // a file of that single row.
        EXPECT_EQ(rows, c.events + 1) << c.date;
    }
    CriteriaOptions o;
    o.date = "2026-03-02";
    platform::Files files(root.path());
    const events::ReviewValues v = review_values_for(files, o);
    ASSERT_TRUE(v.criteria.date_day.has_value());
    EXPECT_EQ(v.criteria.date_day->day, 2);
    // An ISO date sets the day and leaves the text filter empty, since "2026-03-02" would not be
    // found in a date text such as "2026 Mar 2".
    EXPECT_EQ(v.criteria.date_filter, "");
}

TEST_F(ReviewCommand, KxrAppendsEveryAsteroidEvent) {
    std::string why_not;
    const fs::path tree = test_support::real_tree(why_not);
    if (tree.empty()) GTEST_SKIP() << why_not;  // the ephemeris needs the Earth's series
    fs::create_directory_symlink(tree / "planets", root.path() / "planets");
    ASSERT_EQ(command({"--ext", "t", "--kxr", "--site", "50,50"}), 0) << err.str();
    ASSERT_EQ(command({"--ext", "t", "--kxr"}), 0);
    const std::string kxr = file("kxrfile.t");
    // Two runs, three asteroid events, nine lines each: 54. The planet is left out, the second run
    // adds to the first, and the place 50,50 removes no event.
    EXPECT_EQ(std::count(kxr.begin(), kxr.end(), '\n'), 2 * 3 * 9);
    EXPECT_NE(out.str().find("kxr: 3 events added to"), std::string::npos);
}

TEST_F(ReviewCommand, KxrFromADamagedEarthSeriesExits2WritingNothing) {
    fs::create_directories(root.path() / "planets");
    std::ofstream(root.path() / "planets" / "earth.dat", std::ios::binary) << "abc";
    // The summary is asked for as well, to show that a failed --kxr holds back the other output
    // too.
    EXPECT_EQ(command({"--ext", "t", "--kxr", "--summary"}), 2);
    const std::string told = "zelmar3 review: --kxr: the file " + (root.path() / "planets" / "earth.dat").string() +
                             " is damaged: its length of 3 bytes is not a whole number of 26-byte terms\n";
    EXPECT_EQ(err.str(), told);
    EXPECT_FALSE(fs::exists(root.path() / "asteroid" / "kxrfile.t"));
    EXPECT_FALSE(fs::exists(root.path() / "asteroid" / "summary.t"));
}

TEST_F(ReviewCommand, ACutFileAndAMissingOne) {
    const std::string whole = file("occelmnt.t");
    std::ofstream(root.path() / "asteroid" / "occelmnt.c", std::ios::binary) << whole.substr(0, whole.size() - 200);
    // Status 1 means the whole records were still summarised despite the damage; status 2, below,
    // means there was no file to work on.
    EXPECT_EQ(command({"--ext", "c", "--summary"}), 1);
    EXPECT_NE(err.str().find("ends inside the record that begins at line 28"), std::string::npos) << err.str();
    EXPECT_NE(out.str().find("summary: 3 events"), std::string::npos) << out.str();
    EXPECT_EQ(command({"--ext", "zz", "--summary"}), 2);
    EXPECT_NE(err.str().find("there is no \\zelmar\\asteroid\\occelmnt.zz"), std::string::npos);
}

}  // namespace
}  // namespace zelmar::cli
