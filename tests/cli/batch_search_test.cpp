/*
 * Checks the search that runs without a screen at three depths: the reading of its arguments, the
 * plan made from those arguments and a directory tree, and whole runs, in process or through the
 * built program. Most tests take one good set of arguments, change an option or spoil a file, and
 * look for a fragment of the message that names the trouble. The tests on a tree share a fixture
 * that builds a small one in a temporary directory. Status 2 stands for a run refused before it
 * searches, 1 for a run in which no asteroid could be searched, and 0 for a finished run, even one
 * with nothing to search. The last tests hold locks from another process or run as another user to
 * see when a run must give up, wait or go on.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "cli/batch_search.hpp"
#include "search/search_period.hpp"
#include "catalogue/one_off_star.hpp"
#include "elements/asteroid_record.hpp"
#include "platform/clock.hpp"
#include "search/search_outputs.hpp"
#include "ephemeris/ephemeris_files.hpp"
#include "test_support/as_other_user.hpp"
#include "test_support/batch_args.hpp"
#include "test_support/lock_elsewhere.hpp"
#include "test_support/run_binary.hpp"
#include "test_support/temp_dir.hpp"
#include "time/calendar.hpp"

namespace zelmar::cli {
namespace {

namespace fs = std::filesystem;

using Args = std::vector<std::string>;

// A complete search that parses without error; the tests vary it through with(). On the fixture's
// tree, 6-15 means records 2 to 5, numbered 6, 9, 12 and 15 with diameters of 20, 30, 40 and 50
// km. The default minimum of 24 km drops the first of these, which is why several tests below
// count three asteroids. Changing the range or the dates here shifts those expectations.
const Args kGood = {"--from", "2000-03-01", "--to", "2000-06-30", "--asteroids", "6-15", "--ext", "abc"};

// An option in more has to take the place of the same option in args: the cases below pass kGood
// with a second --from or --ext and expect the new value to be judged, while the parser refuses an
// option that it meets twice.
Args with(const Args& args, const Args& more) { return test_support::with_options(args, more); }

// Goes from the argument list to the options struct, with no tree needed. The first part sets each
// optional value away from its default, so that a value which was not read would show; the table
// then leaves those options out and checks the defaults of 24 km, one job and no one-off star.
TEST(BatchSearchArguments, ReadTheSettingsOfTheSearch) {
    const ParsedBatchSearch p = parse_batch_search(
        with(kGood, {"--min-diameter", "7.5", "--one-off", "--jobs", "12", "--root", "/somewhere"}));
    ASSERT_EQ(p.error, "");
    const BatchSearchOptions& o = p.options;
    EXPECT_EQ(o.from_year, 2000);
    EXPECT_EQ(o.from_month, 3);
    EXPECT_EQ(o.from_day, 1);
    EXPECT_EQ(o.to_month, 6);
    EXPECT_EQ(o.to_day, 30);
    EXPECT_EQ(o.first_number, 6);
    EXPECT_EQ(o.last_number, 15);
    EXPECT_EQ(o.extension, "abc");
    EXPECT_FLOAT_EQ(o.min_diameter_km, 7.5f);
    EXPECT_TRUE(o.one_off);
    EXPECT_EQ(o.jobs, 12);
    EXPECT_EQ(o.root, "/somewhere");

    // The defaults of Menu 3; a short or blank extension is padded as F5 keeps it.
    const struct { Args args; std::string extension; long first, last; } cases[] = {
        {kGood, "abc", 6, 15},
        {{"--from", "2000-03-01", "--to", "2000-06-30", "--asteroids", "433", "--ext", ""}, "   ", 433, 433},
        {{"--ext", "X", "--asteroids", "0-99999", "--to", "2000-06-30", "--from", "2000-03-01"}, "X  ", 0, 99999},
        {{"--ext", "X", "--asteroids", "136199-15396335", "--to", "2000-06-30", "--from", "2000-03-01"}, "X  ", 136199, 15396335},
    };
    // The extension comes out three characters long: "X" becomes "X" and two blanks, and an empty
    // one becomes three blanks. A single number such as 433 is a range whose two ends are equal.
    // The last two rows give the options in another order, which must make no difference.
    for (const auto& c : cases) {
        const ParsedBatchSearch q = parse_batch_search(c.args);
        ASSERT_EQ(q.error, "");
        EXPECT_EQ(q.options.extension, c.extension);
        EXPECT_EQ(q.options.first_number, c.first);
        EXPECT_EQ(q.options.last_number, c.last);
        EXPECT_FLOAT_EQ(q.options.min_diameter_km, 24);
        EXPECT_EQ(q.options.jobs, 1);
        EXPECT_FALSE(q.options.one_off);
    }
    // Help is accepted alone, although --from, --to, --asteroids and --ext are otherwise required.
    EXPECT_TRUE(parse_batch_search({"--help"}).options.help);
}

// Each row needs its own fault to be the one reported, so a row that breaks one option starts from
// kGood, where the rest is in order. The rows without kGood test what is absent or repeated; a
// repeated option is reported ahead of the required ones that are absent too, as in the row with
// two --ext and nothing else.
TEST(BatchSearchArguments, WrongOnesAreNamed) {
    const struct { Args args; const char* message; } cases[] = {
        {{}, "needs --from"},
        {{"--from", "2000-03-01", "--to", "2000-06-30", "--asteroids", "6-15"}, "needs --ext"},
        {{"--from", "2000-03-01", "--to", "2000-06-30", "--ext", "abc"}, "needs --asteroids"},
        {with(kGood, {"--jobs"}), "--jobs needs a value"},
        {with(kGood, {"--jobs", "0"}), "--jobs 0"},
        {with(kGood, {"--jobs", "two"}), "--jobs two"},
        {with(kGood, {"--min-diameter", "501"}), "--min-diameter 501"},
        {with(kGood, {"--min-diameter", "-1"}), "--min-diameter -1"},
        {with(kGood, {"--min-diameter", "24km"}), "--min-diameter 24km"},
        {with(kGood, {"--from", "2000-13-01"}), "--from 2000-13-01"},
        {with(kGood, {"--from", "2000-00-10"}), "--from 2000-00-10"},
        {with(kGood, {"--to", "2000-01-32"}), "--to 2000-01-32"},
        {with(kGood, {"--to", "2000/01/05"}), "--to 2000/01/05"},
        {with(kGood, {"--to", "20000-01-05"}), "--to 20000-01-05"},
        {with(kGood, {"--to", "2000-1"}), "--to 2000-1"},
        {with(kGood, {"--asteroids", "15-6"}), "--asteroids 15-6"},
        {with(kGood, {"--asteroids", "1-"}), "--asteroids 1-"},
        {with(kGood, {"--asteroids", "-5"}), "--asteroids -5"},
        {with(kGood, {"--asteroids", "15396336"}), "--asteroids 15396336"},  // beyond "~zzzz"
        {with(kGood, {"--asteroids", "1-123456789"}), "--asteroids 1-123456789"},
        {with(kGood, {"--asteroids", "D6199"}), "--asteroids D6199"},  // plain numbers only
        {with(kGood, {"--ext", "abcd"}), "--ext abcd"},
        {with(kGood, {"--ext", "a b"}), "--ext a b"},
        {with(kGood, {"--ext", "a.b"}), "--ext a.b"},
        {with(kGood, {"--ext", "..\\"}), "--ext ..\\"},
        {with(kGood, {"--ext", "a/"}), "--ext a/"},
        {with(kGood, {"--keys", "x"}), "unknown argument --keys"},
        // Days that do not exist, in the calendar the dates are counted in.
        {with(kGood, {"--from", "2025-02-30"}), "--from 2025-02-30: no such day: February 2025 has days 1 to 28"},
        {with(kGood, {"--from", "2023-02-29"}), "February 2023 has days 1 to 28"},
        {with(kGood, {"--to", "1900-02-29"}), "February 1900 has days 1 to 28"},
        {with(kGood, {"--to", "2000-04-31"}), "April 2000 has days 1 to 30"},
        {with(kGood, {"--to", "2000-06-00"}), "June 2000 has days 1 to 30"},
        // The Gregorian calendar before 1582 too, as the Julian Days are counted.
        {with(kGood, {"--from", "1500-02-29"}), "February 1500 has days 1 to 28"},
        {with(kGood, {"--from", "1100-02-29"}), "February 1100 has days 1 to 28"},
        // An option given twice, not the last of them taken.
        {{"--ext", "a", "--ext", "b"}, "--ext is given twice"},
        {{"--from", "2000-03-01", "--from", "2000-03-02"}, "--from is given twice"},
        {{"--one-off", "--one-off"}, "--one-off is given twice"},
        {{"--jobs", "2", "--jobs", "2"}, "--jobs is given twice"},
        {with(kGood, {"--root", ""}), "--root needs a directory"},
    };
    // The message is searched for as a part of the error, so the wording around it may change
    // freely. A row that parsed without error would fail as well, because an empty string contains
    // none of the fragments.
    for (const auto& c : cases) {
        const std::string error = parse_batch_search(c.args).error;
        EXPECT_NE(error.find(c.message), std::string::npos) << "wanted '" << c.message << "', got '" << error << "'";
    }
    // The leap days that are.
    for (const char* day : {"2000-02-29", "2024-02-29", "1600-02-29", "1504-02-29"})
        EXPECT_EQ(parse_batch_search(with(kGood, {"--from", day, "--to", "2025-03-01"})).error, "") << day;
}

// A tree with what a search of 2000 needs: elements numbered 3, 6, ... 30 with their epoch in
// 2000, the first zone, Delta T, the Earth's series and table 245.
class BatchPlanTest : public ::testing::Test {
protected:
    // Builds the tree, and rebuilds it when a test calls it again: directories that exist are
    // accepted, and the files it writes are replaced whole. It removes nothing, so a file that a
    // test added, such as special.dat, stays until the fixture is destroyed.
    void SetUp() override {
        for (const char* dir : {"asteroid", "starcats", "planets"}) fs::create_directories(root.path() / dir);
        write(root.path() / "starcats" / "ppm00.dat", "x");
        write(root.path() / "deltat.dat", "1999, 64\r\n2000, 65\r\n2001, 66\r\n2023, 69\r\n");
        write(root.path() / "planets" / "earth.dat", ephemeris::testing::encode_terms(ephemeris::testing::circle_series(3)));
        ephemeris::testing::write_circle_table(root.path(), 245);
        // Record i holds asteroid number 3i with a diameter of 10i km, so record 4 is number 12 at
        // 40 km. The gaps between the numbers let the tests ask for ranges that begin, end or lie
        // wholly between two records. The epoch, 2000 January 1.5, is Julian Day 2451545, which
        // falls in the table that begins at 2450000, the one written above.
        for (long i = 1; i <= 10; ++i) {
            elements::AsteroidRecord r;
            r.number = elements::fit_field(std::to_string(3 * i), 5);
            r.name = elements::fit_field("Rock" + std::to_string(3 * i), 15);
            r.equinox = elements::fit_field("2000", 8);
            r.epoch_year = "2000";
            r.epoch_month = "1 ";
            r.epoch_day = elements::fit_field("1.5", 8);
            r.eccentricity = elements::fit_field("0.1", 10);
            r.semimajor_axis = elements::fit_field("2.5", 10);
            r.diameter_km = elements::fit_field(std::to_string(10 * i), 3);
            EXPECT_FALSE(elements::write_record(files, i, r));
        }
    }
    // Replaces whatever the file held. Binary mode keeps the \r\n line ends and the raw bytes of
    // the damaged tables as they are given.
    static void write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

    // Plans kGood with the changes in more. The parse is checked with EXPECT since ASSERT cannot
    // be used in a function that returns a value. The plan's own error is left for the caller to
    // judge, as some tests want one.
    BatchPlan plan(const Args& more = {}) {
        const ParsedBatchSearch parsed = parse_batch_search(with(kGood, more));
        EXPECT_EQ(parsed.error, "");
        return plan_batch_search(files, parsed.options);
    }

    // Has to be declared before files: members are initialised in the order of their declaration,
    // and files is built from this path. Destruction runs the other way, so files goes before the
    // directory does.
    test_support::TempDir root;
    platform::Files files{root.path()};
};

// The range asked for need not begin or end on a number that exists: the result is the first and
// last record whose numbers lie inside it. So 4-8 gives record 2 alone, which is number 6, and
// 0-99999 gives all ten. When no record lies inside, as with 4-5 between numbers 3 and 6, both
// indexes are 0, which is no record since they count from 1.
TEST_F(BatchPlanTest, AsteroidNumbersBecomeTheRecordsBetweenThem) {
    const struct { long first, last, first_index, last_index; } cases[] = {
        {6, 15, 2, 5},   {1, 3, 1, 1},    {3, 3, 1, 1},   {4, 8, 2, 2},    {0, 99999, 1, 10},
        {28, 500, 10, 10}, {4, 5, 0, 0},  {31, 40, 0, 0}, {0, 2, 0, 0},
    };
    for (const auto& c : cases) {
        const RecordRange r = records_for_numbers(files, c.first, c.last);
        EXPECT_EQ(r.first_index, c.first_index) << c.first << "-" << c.last;
        EXPECT_EQ(r.last_index, c.last_index) << c.first << "-" << c.last;
    }
}

// Numbers above 99999 do not fit five digits and are packed. In "D6199" the letter counts as 13,
// giving 13 * 10000 + 6199 = 136199. After "~" come four digits in base 62 added to 620000, so
// "~0000" is 620000 and the highest, "~zzzz", is 620000 + 62^4 - 1 = 15396335. Comparing the text
// instead of the value would put these records in the wrong place.
TEST_F(BatchPlanTest, PackedNumbersAreComparedByTheirValue) {
    // Records 11-13 hold 99999, 136199 and 620000 as the file writes them.
    long index = 11;
    for (const char* packed : {"99999", "D6199", "~0000"}) {
        elements::AsteroidRecord r = elements::read_record(files, 1);
        r.number = elements::fit_field(packed, 5);
        EXPECT_FALSE(elements::write_record(files, index++, r));
    }
    // The ranges stop just short of a packed number or start just after one: 100000-619999 finds
    // 136199 but not 620000, and 136200-619999 falls between the two and finds nothing. The last
    // row spans everything, from record 1 to 13.
    const struct { long first, last, first_index, last_index; } cases[] = {
        {136199, 136199, 12, 12}, {100000, 619999, 12, 12}, {31, 200000, 11, 12},
        {620000, 15396335, 13, 13}, {136200, 619999, 0, 0},  {0, 15396335, 1, 13},
    };
    for (const auto& c : cases) {
        const RecordRange r = records_for_numbers(files, c.first, c.last);
        EXPECT_EQ(r.first_index, c.first_index) << c.first << "-" << c.last;
        EXPECT_EQ(r.last_index, c.last_index) << c.first << "-" << c.last;
    }
}

// Follows every setting into the plan. The minimum diameter does not narrow the record range:
// record 2 measures 20 km, under the 30 asked for, yet first_index stays 2, because the range
// comes from the numbers alone. Delta T is the 65 s that deltat.dat gives for 2000, held once in
// seconds and once in hours, 65 / 3600 or about 0.018.
TEST_F(BatchPlanTest, TheRunOfF2ForTheSameSettings) {
    const catalogue::StarBytes star = catalogue::encode_one_off({"12", "0", "0", "10", "0", "0", "0", "0", "6"}, {});
    write(root.path() / "starcats" / "special.dat", std::string(star.begin(), star.end()) + "Test star ");
    const BatchPlan p = plan({"--min-diameter", "30", "--one-off"});
    ASSERT_EQ(p.error, "");
    EXPECT_EQ(p.run.first_index, 2);
    EXPECT_EQ(p.run.last_index, 5);
    EXPECT_EQ(p.run.start_jd, search::grid_start_jd(2000, 3, 1));
    EXPECT_EQ(p.run.end_jd, search::grid_end_jd(2000, 6, 30));
    EXPECT_FLOAT_EQ(p.run.min_diameter_km, 30);
    EXPECT_EQ(p.run.occelmnt_extension, "abc");
    EXPECT_TRUE(p.run.use_one_off_catalogue);
    EXPECT_FLOAT_EQ(p.delta_t_s, 65);
    EXPECT_EQ(p.run.delta_t_hours, 65 / 3600.0f);
}

// Each row spoils one thing, either a file of the tree or an option that asks for what the tree
// lacks, and names the message it must lead to. The run must end with status 2 and leave no new
// file behind.
TEST_F(BatchPlanTest, WhatTheTreeLacksIsNamedAndNothingIsWritten) {
    const fs::path asteroid_dat = root.path() / "asteroid" / "asteroid.dat";
    // The order of the two special.dat rows matters. SetUp does not delete that file, so the row
    // that needs it missing must come before the row that writes a short one. In the rows for the
    // planet table, 119880 bytes is too short while 120000 passes the check of the size; filled
    // with 0xff, those bytes read as floating-point values that are not numbers, hence the nan in
    // the message.
    const struct { std::function<void()> spoil; Args more; const char* message; } cases[] = {
        {[&] { fs::remove(root.path() / "starcats" / "ppm00.dat"); }, {}, "ppm00.dat is missing"},
        {[&] { fs::remove(asteroid_dat); }, {}, "asteroid.dat is missing"},
        {[&] { write(asteroid_dat, ""); }, {}, "asteroid.dat is empty"},
        {[] {}, {"--asteroids", "31-40"}, "no asteroid numbered 31 to 40"},
        {[] {}, {"--asteroids", "4-5"}, "no asteroid numbered 4 to 5"},
        {[&] { fs::remove(root.path() / "deltat.dat"); }, {}, "deltat.dat is missing"},
        {[&] { write(root.path() / "deltat.dat", "1999, 64\r\n2001, 66\r\n"); }, {}, "Delta T for 2000"},
        {[&] { write(root.path() / "deltat.dat", "1999, 64\r\n2000, 1e20\r\n"); }, {}, "deltat.dat line 2: Delta T \"1e20\""},
        {[&] { write(root.path() / "deltat.dat", "1999, 64\r\n2000\r\n2001, 66\r\n"); }, {}, "deltat.dat line 2: the year"},
        {[&] { fs::remove(root.path() / "planets" / "earth.dat"); }, {}, "earth.dat is missing"},
        {[&] { write(root.path() / "planets" / "earth.dat", std::string(2600, '7')); }, {}, "earth.dat is damaged: term 1 has no coordinate"},
        {[&] { fs::remove(root.path() / "planets" / "2450000.xyz"); }, {}, "2450000.xyz is missing"},
        {[&] { write(root.path() / "planets" / "2450000.xyz", std::string(119880, '\0')); }, {}, "2450000.xyz is incomplete"},
        {[&] { write(root.path() / "planets" / "2450000.xyz", std::string(120000, '\xff')); }, {}, "2450000.xyz record 1 places Mercury at nan AU"},
        // A period in 2023 needs table 246 too.
        {[] {}, {"--from", "2023-03-01", "--to", "2023-06-30"}, "2460000.xyz is missing"},
        {[] {}, {"--one-off"}, "special.dat is missing"},
        {[&] { write(root.path() / "starcats" / "special.dat", "short"); }, {"--one-off"}, "special.dat holds 5 of its 24 bytes"},
        {[] {}, {"--to", "2000-02-01"}, "ends before it starts"},
        {[] {}, {"--from", "1880-01-01", "--to", "1881-01-01"}, "outside the years"},
    };
    for (const auto& c : cases) {
        SetUp();  // the whole tree again
        c.spoil();
        // The arguments are parsed on their own first. That proves them valid, so the status of 2
        // below can come from the tree or the period and not from a misspelt option.
        const ParsedBatchSearch parsed = parse_batch_search(with(kGood, c.more));
        ASSERT_EQ(parsed.error, "");
        std::ostringstream out, err;
        // The root is given here as an option of the search, with nullopt for the one that the
        // caller may pass; other tests give it the second way. Both routes have to work.
        const Args args = with(kGood, with(c.more, {"--root", root.path().string()}));
        EXPECT_EQ(run_batch_search(std::nullopt, args, out, err), 2) << c.message;
        EXPECT_NE(err.str().find(c.message), std::string::npos) << "wanted '" << c.message << "', got " << err.str();
        // Nothing made on the way: no elements file, no OCCELMNT.
        EXPECT_EQ(fs::exists(asteroid_dat), std::string(c.message) != "asteroid.dat is missing") << c.message;
        EXPECT_FALSE(fs::exists(root.path() / "asteroid" / "occelmnt.abc")) << c.message;
    }
}

// Record 3 is number 9, 30 km across, and lies inside the range of kGood. It calls for the table
// of its epoch only while the search would integrate it. With equinox 1950 the plan is good
// although the table from 2440000 is absent; with 2000 that table is missed; and a minimum of 31
// km takes the record out again.
TEST_F(BatchPlanTest, ElementsTheIntegrationPassesOverNeedNoTable) {
    // An epoch in 1990 would need table 244, but the record's equinox is 1950.
    elements::AsteroidRecord r = elements::read_record(files, 3);
    r.epoch_year = "1990";
    r.equinox = elements::fit_field("1950", 8);
    EXPECT_FALSE(elements::write_record(files, 3, r));
    EXPECT_EQ(plan().error, "");
    r.equinox = elements::fit_field("2000", 8);
    EXPECT_FALSE(elements::write_record(files, 3, r));
    EXPECT_NE(plan().error.find("2440000.xyz is missing"), std::string::npos);
    // And so does a record under the minimum diameter.
    EXPECT_EQ(plan({"--min-diameter", "31"}).error, "");
}

// The days cover a huge epoch on either side and a number too large for a double, each within the
// eight characters of the field. The plan must still succeed: the record is inside the range and
// large enough, so it does reach the step that collects the tables, and that step must leave it
// out instead of counting blocks up to its epoch.
TEST_F(BatchPlanTest, AnEpochNoTableCanReachAddsNoTables) {
    // 9.99e18 days from the epoch would be a set of a million million blocks; the record
    // describes no orbit and is named by the run instead.
    elements::AsteroidRecord r = elements::read_record(files, 3);
    for (const char* day : {"9.99e18", "-9.99e18", "1e999"}) {
        r.epoch_day = elements::fit_field(day, 8);
        EXPECT_FALSE(elements::write_record(files, 3, r));
        EXPECT_EQ(plan().error, "") << day;
    }
}

// The range still selects records 2 to 5, as their numbers are intact, and the 20 km of record 2
// is under the default minimum, which leaves the three in the message. Status 1 keeps this apart
// from a search that ran and found no events.
TEST_F(BatchPlanTest, AnElementsFileOfGarbageIsNoSearchThatFoundNothing) {
    // The numbers read, the rest is garbage: nothing can be integrated, and the names hold
    // control characters that must not reach the terminal.
    for (long i = 1; i <= 10; ++i) {
        elements::AsteroidRecord r = elements::read_record(files, i);
        r.name = elements::fit_field("\x1b[31mRock\x07", 15);
        r.equinox = elements::fit_field("\x01\x02\x9b", 8);
        EXPECT_FALSE(elements::write_record(files, i, r));
    }
    std::ostringstream out, err;
    EXPECT_EQ(run_batch_search(root.path().string(), kGood, out, err), 1) << err.str();
    EXPECT_NE(err.str().find("none of the 3 asteroids could be searched"), std::string::npos) << err.str();
    // The escape and bell characters of the name each come out as a question mark, while its
    // printable characters stay.
    EXPECT_NE(err.str().find("?[31mRock?"), std::string::npos) << err.str();
    // Lets through line feeds and printable ASCII. The test holds whether char is signed or not: a
    // byte such as 0x9b is either negative, and so under 32, or above 126.
    for (char c : err.str()) EXPECT_TRUE(c == '\n' || (c >= 32 && c < 127)) << static_cast<int>(c);
}

TEST_F(BatchPlanTest, AScratchDirectoryThatCannotTakeTheJobsFilesIsToldBeforeAnythingIsWritten) {
    // Before, a TMPDIR that did not exist ended the program with an uncaught exception.
    const test_support::TempDir scratch;
    write(scratch.path() / "a-file", "x");
    const char* before = std::getenv("TMPDIR");
    // A copy, because the pointer from getenv may no longer be valid once setenv has changed the
    // variable.
    const std::string kept = before ? before : "";
    const struct { fs::path tmpdir; std::string message; } cases[] = {
        {scratch.path() / "missing", "the scratch directory " + (scratch.path() / "missing").string() + " does not exist"},
        {scratch.path() / "a-file", "the scratch directory " + (scratch.path() / "a-file").string() + " is not a directory"},
    };
    for (const auto& c : cases) {
        // Stands in for the events of an earlier run. The blank extension below makes the events
        // file plain "occelmnt", so a run that opened it before looking at the scratch directory
        // would destroy this text.
        write(root.path() / "asteroid" / "occelmnt", "earlier run\r\n");
        ::setenv("TMPDIR", c.tmpdir.c_str(), 1);
        std::ostringstream out, err;
        const int status = run_batch_search(root.path().string(), with(kGood, {"--ext", "", "--asteroids", "3-15"}), out, err);
        EXPECT_EQ(status, 2) << err.str();
        EXPECT_EQ(err.str(), "zelmar3 search: " + c.message + "; set TMPDIR to another directory\n");
        std::ifstream in(root.path() / "asteroid" / "occelmnt", std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "earlier run\r\n");
    }
    // Puts the environment back for the tests that follow in the same process, and removes the
    // variable if there was none. The loop uses EXPECT, which does not return early, so that a
    // failed check still gets here.
    if (before) ::setenv("TMPDIR", kept.c_str(), 1);
    else ::unsetenv("TMPDIR");
}

// The clock is read five times: at the start, at each of the three progress lines and for the
// summary. The last reading is four steps after the first, 4 * 2.5 = 10.0 s. One more reading
// anywhere in the run would move the later figures, so a change that adds one has to adjust them.
TEST_F(BatchPlanTest, TheTimeSinceTheStartIsTheClocksOwn) {
    // Every reading of this clock moves it on by 2.5 s: the start, then one per line.
    platform::VirtualClock clock(0, 2.5);
    std::ostringstream out, err;
    // Records 3 to 5 qualify; each asks for a day of perihelion, which only times the lines here.
    run_batch_search(root.path().string(), kGood, out, err, clock);
    const std::string progress = err.str();
    const size_t first = progress.find("[1/3]"), second = progress.find("[2/3]"), third = progress.find("[3/3]");
    ASSERT_NE(third, std::string::npos) << progress;
    // Each line is cut out from its own counter up to the next, so that a time printed on the
    // wrong line is not taken for the right one.
    EXPECT_NE(progress.substr(first, second - first).find("(2.5 s since the start)\n"), std::string::npos) << progress;
    EXPECT_NE(progress.substr(second, third - second).find("(5.0 s since the start)\n"), std::string::npos) << progress;
    EXPECT_NE(progress.substr(third).find("(7.5 s since the start)\n"), std::string::npos) << progress;
    EXPECT_NE(out.str().find(" in 10.0 s\n"), std::string::npos) << out.str();
}

// 500 km is the largest minimum that the parser accepts, and no asteroid of the tree comes near
// it. Having nothing to search is a success with status 0, but no events file may appear.
TEST_F(BatchPlanTest, ARangeWithoutAQualifyingAsteroidWritesNothing) {
    std::ostringstream out, err;
    EXPECT_EQ(run_batch_search(root.path().string(), with(kGood, {"--min-diameter", "500"}), out, err), 0) << err.str();
    EXPECT_NE(out.str().find("0 events from 0 of 0 asteroids"), std::string::npos) << out.str();
    EXPECT_FALSE(fs::exists(root.path() / "asteroid" / "occelmnt.abc"));
}

// Runs the built program, so it also covers how the outer command line hands over to the search.
// The prefix of a message tells which of the two refused: "zelmar3:" for the program's own
// arguments and "zelmar3 search:" for those of the search.
TEST(BatchSearchProgram, HelpAndWrongArgumentsFromTheCommandLine) {
    const auto help = test_support::run_binary(ZELMAR3_BINARY, {"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.output.find("zelmar3 [--root DIR] search --from YYYY-MM-DD"), std::string::npos) << help.output;
    // The program's usage points to the searches' own, which --help then shows in full.
    EXPECT_NE(help.output.find("(the asteroid and planet searches without a\n"
                               "                                        screen: zelmar3 search --help)"),
              std::string::npos)
        << help.output;
    EXPECT_NE(help.output.find("zelmar3 search --help:\n\nusage: zelmar3 [--root DIR] search"), std::string::npos);
    const auto unknown = test_support::run_binary(ZELMAR3_BINARY, {"--nonsense"});
    EXPECT_EQ(unknown.output.find("below"), std::string::npos) << unknown.output;
    const auto search_help = test_support::run_binary(ZELMAR3_BINARY, {"search", "--help"});
    EXPECT_EQ(search_help.status, 0);
    EXPECT_NE(search_help.output.find("--jobs N"), std::string::npos) << search_help.output;

    const test_support::TempDir root;
    const auto bad = test_support::run_binary(
        ZELMAR3_BINARY, with({"--root", root.path().string(), "search"}, with(kGood, {"--jobs", "-3"})));
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.output.find("zelmar3 search: --jobs -3"), std::string::npos) << bad.output;
    const auto no_tree = test_support::run_binary(
        ZELMAR3_BINARY, with({"--root", (root.path() / "none").string(), "search"}, kGood));
    EXPECT_EQ(no_tree.status, 2);
    EXPECT_NE(no_tree.output.find("does not exist"), std::string::npos) << no_tree.output;
    // --root may stand before or after the word search, and the two places count as one option: a
    // value in both is refused as given twice, even when they agree. An empty value is refused
    // too, with different words before and after the handover to the search.
    const struct { Args args; const char* message; } refused[] = {
        {with({"--root", "", "search"}, kGood), "zelmar3 search: --root needs a directory"},
        {with({"--root", root.path().string(), "search", "--root", root.path().string()}, kGood), "--root is given twice"},
        {{"--root", "", "--keys", ""}, "zelmar3: --root needs a value"},
        {{"--keys", "", "--keys", "{F1}"}, "zelmar3: --keys is given twice"},
    };
    for (const auto& c : refused) {
        const auto r = test_support::run_binary(ZELMAR3_BINARY, c.args);
        EXPECT_EQ(r.status, 2) << c.message;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
    }
    // The directory exists this time but holds nothing, so the run gets past the check of the root
    // and stops at the first file it needs.
    const auto empty_tree = test_support::run_binary(ZELMAR3_BINARY, with({"search", "--root", root.path().string()}, kGood));
    EXPECT_EQ(empty_tree.status, 2);
    EXPECT_NE(empty_tree.output.find("ppm00.dat is missing"), std::string::npos) << empty_tree.output;
}

// The lock is on the asteroid directory. An exclusive one held by another process stands for a
// sort that is rewriting the elements, a shared one for another search. Each block releases its
// lock at its end, before the next block takes another kind.
TEST_F(BatchPlanTest, WhileAnotherProgramChangesTheElementsTheSearchGivesUpOrWaitsWithWait) {
    const Args quick = {"--min-diameter", "500"};  // reads asteroid.dat, searches nothing
    {
        test_support::LockElsewhere sort(root.path() / "asteroid", platform::LockMode::exclusive);
        ASSERT_TRUE(sort.taken());
        std::ostringstream out, err;
        EXPECT_EQ(run_batch_search(root.path().string(), with(kGood, quick), out, err), 2);
        // Position 0 asks that the message begin with these words, so nothing may be printed ahead
        // of it.
        EXPECT_EQ(err.str().find("zelmar3 search: " + (root.path() / "asteroid" / "asteroid.dat").string() +
                                 " is in use by process " + std::to_string(sort.pid()) + " ("),
                  0u)
            << err.str();
        EXPECT_NE(err.str().find("which is changing the file of elements: run the search again when it is done, or give "
                                 "--wait to wait for it\n"),
                  std::string::npos)
            << err.str();
        EXPECT_EQ(out.str(), "");
    }
    {
        // A search of another program reads it too: searches share. The sorted copy a killed sort
        // left is removed, since no sort holds the lock.
        write(root.path() / "asteroid" / "asteroid.srt", "part of a sorted copy");
        test_support::LockElsewhere search(root.path() / "asteroid", platform::LockMode::shared);
        std::ostringstream out, err;
        EXPECT_EQ(run_batch_search(root.path().string(), with(kGood, quick), out, err), 0) << err.str();
        EXPECT_FALSE(fs::exists(root.path() / "asteroid" / "asteroid.srt"));
    }
    {
        // The sort ends a moment later: --wait waits for it, then searches.
        test_support::LockElsewhere sort(root.path() / "asteroid", platform::LockMode::exclusive, 300);
        std::ostringstream out, err;
        EXPECT_EQ(run_batch_search(root.path().string(), with(kGood, {"--min-diameter", "500", "--wait"}), out, err), 0)
            << err.str();
        EXPECT_EQ(err.str().find("in use"), std::string::npos);
    }
    EXPECT_EQ(parse_batch_search(with(kGood, {"--wait"})).error, "");
    // The planet search writes OCCELMNT too, and waits for another search that writes it.
    EXPECT_EQ(parse_batch_search({"--from", "2000-03-01", "--to", "2000-06-30", "--planets", "4-5", "--ext", "abc", "--wait"}).error,
              "");
}

// Here the lock belongs to one events file, not to the elements. A run is kept out when it would
// write the same file, and goes on when its own file is another. The planet search needs mars.dat,
// which the shared tree does not have.
TEST_F(BatchPlanTest, AnotherSearchWritingTheSameOccelmntIsNamedAndWaitedForOnlyWithWait) {
    write(root.path() / "planets" / "mars.dat", ephemeris::testing::encode_terms(ephemeris::testing::circle_series(4)));
    const Args period = {"--from", "2000-03-01", "--to", "2000-06-30"};
    const Args quick = with(period, {"--asteroids", "6-15", "--min-diameter", "500"});  // searches nothing
    // Names differing in case lead to the same lock, so "ABC" is kept out by "abc". A shard writes
    // to a file of its own, occelmnt.abc-part1of2 for 1/2, and therefore does not collide with the
    // whole search of the same extension.
    const struct { const char* held; Args args; int status; } cases[] = {
        {"occelmnt.abc", with(quick, {"--ext", "abc"}), 2},
        {"occelmnt.abc", with(quick, {"--ext", "ABC"}), 2},  // one file, whatever the case
        {"occelmnt", with(quick, {"--ext", ""}), 2},
        {"occelmnt.abc", with(period, {"--planets", "4-4", "--ext", "abc"}), 2},
        {"occelmnt.abc", with(quick, {"--ext", "xyz"}), 0},                     // another file
        {"occelmnt.abc", with(quick, {"--ext", "abc", "--shard", "1/2"}), 0},  // the part's own file
    };
    for (const auto& c : cases) {
        const std::string dos = std::string("\\zelmar\\asteroid\\") + c.held;
        const fs::path lock_file = search::occelmnt_lock_file(files, dos);
        write(lock_file, "");  // as the other run made it
        // Lives for one turn of the loop, also when continue ends it early, so the next row can
        // take the same lock afresh.
        test_support::LockElsewhere other(lock_file, platform::LockMode::exclusive);
        ASSERT_TRUE(other.taken());
        std::ostringstream out, err;
        EXPECT_EQ(run_batch_search(root.path().string(), c.args, out, err), c.status) << c.held << " " << c.args.back() << "\n" << err.str();
        if (c.status == 0) {
            EXPECT_EQ(err.str().find("in use"), std::string::npos) << err.str();
            continue;
        }
        EXPECT_NE(err.str().find(" is in use by process " + std::to_string(other.pid()) + " ("), std::string::npos) << err.str();
        EXPECT_NE(err.str().find("which is writing its events into it: run the search again when it is done, or give --wait "
                                 "to wait for it\n"),
                  std::string::npos)
            << err.str();
        EXPECT_EQ(out.str(), "");
    }
    {
        // The file is named by its path, as the other messages of the command name theirs.
        const fs::path lock_file = search::occelmnt_lock_file(files, "\\zelmar\\asteroid\\occelmnt.abc");
        test_support::LockElsewhere other(lock_file, platform::LockMode::exclusive);
        ASSERT_TRUE(other.taken());
        std::ostringstream out, err;
        EXPECT_EQ(run_batch_search(root.path().string(), with(quick, {"--ext", "abc"}), out, err), 2);
        EXPECT_EQ(err.str().find("zelmar3 search: " + (root.path() / "asteroid" / "occelmnt.abc").string() + " is in use by process "),
                  0u)
            << err.str();
    }
    {
        // The other run ends a moment later: --wait waits for it, then searches.
        const fs::path lock_file = search::occelmnt_lock_file(files, "\\zelmar\\asteroid\\occelmnt.abc");
        test_support::LockElsewhere other(lock_file, platform::LockMode::exclusive, 300);
        ASSERT_TRUE(other.taken());
        std::ostringstream out, err;
        EXPECT_EQ(run_batch_search(root.path().string(), with(quick, {"--ext", "abc", "--wait"}), out, err), 0) << err.str();
        EXPECT_EQ(err.str().find("in use"), std::string::npos);
    }
}

// The lock is kept in a separate, empty file beside the events file, so taking it creates no
// events file. The run leaves the lock file in place, and the second half shows that another
// process can hold that same file and shut out the next run.
TEST_F(BatchPlanTest, AFreshOccelmntIsGuardedByALockFileTheFirstRunMakes) {
    // No lock file yet: the run makes it and leaves it; the events file is as before.
    const fs::path lock_file = search::occelmnt_lock_file(files, "\\zelmar\\asteroid\\occelmnt.abc");
    EXPECT_EQ(lock_file, root.path() / "asteroid" / ".occelmnt.abc.lock");
    ASSERT_FALSE(fs::exists(lock_file));
    std::ostringstream out, err;
    EXPECT_EQ(run_batch_search(root.path().string(), with(kGood, {"--min-diameter", "500"}), out, err), 0) << err.str();
    EXPECT_TRUE(fs::exists(lock_file));
    EXPECT_EQ(fs::file_size(lock_file), 0u);
    // Once it is made, a second program finds it and is kept out.
    test_support::LockElsewhere other(lock_file, platform::LockMode::exclusive);
    ASSERT_TRUE(other.taken());
    std::ostringstream out2, err2;
    EXPECT_EQ(run_batch_search(root.path().string(), with(kGood, {"--min-diameter", "500"}), out2, err2), 2);
}

// All three forms, asteroids, planets and a shard, must find out before searching that their
// events file cannot be made. The planet series has to be written before the tree is closed to
// others, since it is part of what the search reads.
TEST_F(BatchPlanTest, ATreeTheUserMayOnlyReadIsToldBeforeTheSearchStarts) {
    // Before, the asteroids were integrated and searched and the run ended at the first event
    // ("error 70"; the planet form then said its events were in a file it never made).
    write(root.path() / "planets" / "mars.dat", ephemeris::testing::encode_terms(ephemeris::testing::circle_series(4)));
    test_support::make_tree_read_only_for_others(root.path());
    const std::string refused = (root.path() / "asteroid" / "occelmnt.abc").string() +
                                " may not be written (error 70, permission denied): the events go into the tree's asteroid directory";
    const struct { Args args; std::string file; } cases[] = {
        {kGood, refused},
        {{"--from", "2000-03-01", "--to", "2000-06-30", "--planets", "4", "--ext", "abc"}, refused},
        {with(kGood, {"--shard", "1/2"}), (root.path() / "asteroid" / "occelmnt.abc-part1of2").string()},
    };
    for (const auto& c : cases) {
        // The run takes place as another user, because the permissions would not stop a test that
        // runs as root. Status and messages come back joined in one string, so "2 zelmar3 search:
        // " at its start checks both at once.
        const std::string answer = test_support::as_user_nobody([&] {
            std::ostringstream out, err;
            const int status = run_batch_search(root.path().string(), c.args, out, err);
            return std::to_string(status) + " " + err.str();
        });
        // rfind with position 0 matches at the very beginning or not at all. The shard's row gives
        // just the path, so the reason after it is not compared there.
        EXPECT_EQ(answer.rfind("2 zelmar3 search: " + c.file, 0), 0u) << answer;
    }
    EXPECT_FALSE(fs::exists(root.path() / "asteroid" / "occelmnt.abc"));
}

}  // namespace
}  // namespace zelmar::cli
