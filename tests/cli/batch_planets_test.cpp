// The batch form of the planet search, "zelmar3 search --planets A-B": its arguments, its plan
// on a small tree made here, and the program itself on the real tree, where it must write
// what key "p" of Menu 3 writes for the same settings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>

#include "cli/batch_search.hpp"
#include "app/planet_test_support.hpp"
#include "catalogue/one_off_star.hpp"
#include "elements/asteroid_record.hpp"
#include "ephemeris/ephemeris_files.hpp"
#include "events/occelmnt.hpp"
#include "test_support/occelmnt_events.hpp"
#include "test_support/real_tree.hpp"
#include "test_support/batch_args.hpp"
#include "test_support/run_binary.hpp"
#include "test_support/temp_dir.hpp"

namespace zelmar::cli {
namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;
namespace planet_test = app::planet_test;
using planet_test::read_file;

// A complete and valid command line. The tests change one thing at a time on it, so an error can
// come only from what they added.
const Args kGood = {"--from", "1977-03-01", "--to", "1977-03-20", "--planets", "5-7", "--ext", "abc"};

// Where both lists have an option, the value in more is the one that counts: kGood with "--planets
// 5" parses as 5 to 5, not 5 to 7. Options that only one list has are kept, which is how two
// options that exclude each other get onto one command line.
Args with(const Args& args, const Args& more) { return test_support::with_options(args, more); }

TEST(BatchPlanetArguments, ReadThePlanetRange) {
    // The extension comes out as three characters, filled up with blanks: "X" becomes "X" and two
    // blanks, and an empty one becomes three blanks. The planet numbers are kept as typed, with
    // the Earth still in them.
    const struct { Args more; int first, last; std::string extension; bool one_off; } cases[] = {
        {{}, 5, 7, "abc", false},
        {{"--planets", "5"}, 5, 5, "abc", false},
        {{"--planets", "4-8"}, 4, 8, "abc", false},
        {{"--planets", "1-8", "--ext", ""}, 1, 8, "   ", false},
        {{"--planets", "8", "--one-off", "--ext", "X"}, 8, 8, "X  ", true},
        // A range may start or end at the Earth; the search passes over it.
        {{"--planets", "2-3"}, 2, 3, "abc", false},
        {{"--planets", "3-4"}, 3, 4, "abc", false},
    };
    for (const auto& c : cases) {
        const ParsedBatchSearch p = parse_batch_search(with(kGood, c.more));
        ASSERT_EQ(p.error, "") << ::testing::PrintToString(c.more);
        const BatchSearchOptions& o = p.options;
        EXPECT_TRUE(o.planets);
        EXPECT_EQ(o.first_planet, c.first);
        EXPECT_EQ(o.last_planet, c.last);
        EXPECT_EQ(o.extension, c.extension);
        EXPECT_EQ(o.one_off, c.one_off);
        EXPECT_EQ(o.from_year, 1977);
        EXPECT_EQ(o.to_day, 20);
    }
}

TEST(BatchPlanetArguments, WrongOnesAreNamed) {
    const Args dates = {"--from", "1977-03-01", "--to", "1977-03-20", "--ext", "abc"};
    // The numbers run from 1 to 8 in rising order, and 12 is not taken as 1 to 2. A half range
    // such as "4-" is refused, not completed. The Earth alone is refused with its own message,
    // because a range of just planet 3 would leave nothing to search. The two searches exclude
    // each other from whichever side they are combined, and options of the asteroid search are
    // named as such and not ignored.
    const struct { Args args; const char* message; } cases[] = {
        {with(dates, {"--planets", "0-2"}), "--planets 0-2: not a range of planet numbers"},
        {with(dates, {"--planets", "9"}), "--planets 9: not a range of planet numbers"},
        {with(dates, {"--planets", "1-9"}), "--planets 1-9: not a range"},
        {with(dates, {"--planets", "6-4"}), "--planets 6-4: not a range"},
        {with(dates, {"--planets", "x"}), "--planets x: not a range"},
        {with(dates, {"--planets", "12"}), "--planets 12: not a range"},
        {with(dates, {"--planets", "4-"}), "--planets 4-: not a range"},
        {with(dates, {"--planets", "-4"}), "--planets -4: not a range"},
        {with(dates, {"--planets", "3"}), "planet 3 is the Earth"},
        {with(dates, {"--planets", "3-3"}), "planet 3 is the Earth"},
        {with(dates, {"--planets"}), "--planets needs a value"},
        {with(kGood, {"--asteroids", "1-4"}), "--asteroids and --planets are two searches"},
        {with({"--asteroids", "1-4"}, kGood), "--asteroids and --planets are two searches"},
        {with(kGood, {"--jobs", "2"}), "--jobs is for the asteroid search, not for --planets"},
        {with(kGood, {"--min-diameter", "30"}), "--min-diameter is for the asteroid search, not for --planets"},
        {{"--from", "1977-03-01", "--to", "1977-03-20", "--planets", "5"}, "needs --ext"},
        {{"--from", "1977-03-01", "--planets", "5", "--ext", "abc"}, "needs --to"},
    };
    for (const auto& c : cases) {
        const ParsedBatchSearch p = parse_batch_search(c.args);
        // Only a part of the message is looked for, so its wording around that part may change;
        // the option and the value the user typed have to stay in it.
        EXPECT_NE(p.error.find(c.message), std::string::npos) << "wanted '" << c.message << "', got '" << p.error << "'";
    }
}

// A tree with what a planet search of 1977 needs, made of small pieces: coefficient files of
// a few terms for every planet, the first zone, Delta T and a one-off star. For the asteroid
// form of the same period it also has one asteroid with its epoch in 2000 and the three
// planetary tables from 1968 to 2050.
class BatchPlanetPlanTest : public ::testing::Test {
protected:
    // Also called by the tests themselves to start each case afresh. It therefore empties the
    // three folders first: a file one case took away comes back, and one that a run wrote is gone.
    // The files written directly under the root are simply replaced.
    void SetUp() override {
        fs::remove_all(root.path() / "asteroid");
        fs::remove_all(root.path() / "starcats");
        fs::remove_all(root.path() / "planets");
        for (const char* dir : {"asteroid", "starcats", "planets"}) fs::create_directories(root.path() / dir);
        ephemeris::testing::write_all_series(root.path());
        // One byte will do, as the tests on this tree need the zone only to be present: their runs
        // either stop at the plan or search the one-off star alone.
        write(root.path() / "starcats" / "ppm00.dat", "x");
        // Just the years the cases need, with gaps between them, so a year that is absent can be
        // told from one that is there.
        write(root.path() / "deltat.dat", "1976, 47\r\n1977, 48\r\n1978, 49\r\n1999, 64\r\n2000, 65\r\n2023, 69\r\n");
        // The writer's result tests true on failure, hence EXPECT_FALSE; the same holds for
        // write_record below.
        EXPECT_FALSE(catalogue::write_one_off_star(
            files, catalogue::encode_one_off({"12", "0", "0", "10", "0", "0", "0", "0", "6"}, {}), "Test star"));
        // An earlier file of key "p" with a blank extension.
        write(root.path() / "asteroid" / "occelmnt", "an earlier run\r\n");
    }

    // Adds what an asteroid plan needs to the planet tree. Call it after SetUp, not before: SetUp
    // empties the asteroid folder.
    void with_asteroid_tree() {
        for (long block : {244, 245, 246}) ephemeris::testing::write_circle_table(root.path(), block);
        elements::AsteroidRecord r;
        r.number = elements::fit_field("1", 5);
        r.name = elements::fit_field("Rock", 15);
        r.equinox = elements::fit_field("2000", 8);
        r.epoch_year = "2000";
        r.epoch_month = "1 ";
        r.epoch_day = elements::fit_field("1.5", 8);
        r.eccentricity = elements::fit_field("0.1", 10);
        r.semimajor_axis = elements::fit_field("2.5", 10);
        r.diameter_km = elements::fit_field("100", 3);
        // Record 1 is the one that "--asteroids 1" asks for in the test that compares the two
        // forms.
        EXPECT_FALSE(elements::write_record(files, 1, r));
    }

    static void write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

    // Parses kGood with the changes and plans on the small tree. The tree is handed over as files,
    // so no --root is needed. The parse must succeed, so that an error in the plan returned comes
    // from the planning and not from the arguments.
    BatchPlanetPlan plan(const Args& more = {}) {
        const ParsedBatchSearch parsed = parse_batch_search(with(kGood, more));
        EXPECT_EQ(parsed.error, "");
        return plan_batch_planet_search(files, parsed.options);
    }

    // The files of the asteroid folder a search may have written.
    std::vector<std::string> occelmnt_files() const {
        // The rfind with position 0 matches only at the start of a name, so it finds occelmnt with
        // an extension and without one.
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(root.path() / "asteroid"))
            if (entry.path().filename().string().rfind("occelmnt", 0) == 0) names.push_back(entry.path().filename().string());
        // A directory is listed in no fixed order; sorting makes the result fit for comparison
        // with a list.
        std::sort(names.begin(), names.end());
        return names;
    }

    test_support::TempDir root;
    platform::Files files{root.path()};
};

// Fixes the values the batch form hands to the search, field by field, for one known period.
TEST_F(BatchPlanetPlanTest, TheSearchOfKeyPForTheSameSettings) {
    const BatchPlanetPlan p = plan({"--one-off"});
    ASSERT_EQ(p.error, "");
    // As the date screen widens 1977 Mar 1 to 20: JD 2443203.5 - 15 and 2443222.5 + 15, each to
    // the nearest date of the grid.
    EXPECT_EQ(p.search.start_jd, 2443190.5);
    // Grid dates are 10 days apart and end in 0.5 after a whole ten. The start 2443188.5 lies 2
    // days from 2443190.5, and the end 2443237.5 lies 3 days from 2443240.5 and 7 from the one
    // before, so both move later.
    EXPECT_EQ(p.search.end_jd, 2443240.5);
    EXPECT_EQ(p.search.first_planet, 5);
    EXPECT_EQ(p.search.last_planet, 7);
    EXPECT_EQ(p.search.occelmnt_extension, "abc");
    EXPECT_TRUE(p.search.use_one_off_catalogue);
    EXPECT_FLOAT_EQ(p.delta_t_s, 48);
    // Compared exactly, so the expected value is divided in single precision as well; 48 / 3600.0
    // in double precision would not be equal to it.
    EXPECT_EQ(p.search.delta_t_hours, 48 / 3600.0f);
    // No keyboard to wait for with a problem.
    EXPECT_FALSE(p.search.wait_on_problem);
    EXPECT_FALSE(plan().search.use_one_off_catalogue);
}

TEST_F(BatchPlanetPlanTest, ThePeriodIsThatOfTheAsteroidForm) {
    with_asteroid_tree();
    // The years are chosen to have a Delta T in the small deltat.dat and to lie within the
    // asteroid form's planetary tables. One period crosses into a new year.
    const struct { const char* from; const char* to; } cases[] = {
        {"1977-03-01", "1977-03-20"},
        {"2000-01-01", "2000-01-31"},  // the date screen's own example: 2451530.5 to 2451590.5
        {"2023-02-28", "2023-04-02"},  // the last day of a month
        {"1999-12-25", "2000-01-05"},
    };
    for (const auto& c : cases) {
        const Args dates = {"--from", c.from, "--to", c.to};
        const BatchPlanetPlan planets = plan(dates);
        ASSERT_EQ(planets.error, "") << c.from;
        // The same dates go through the asteroid form, whose plan serves as the yardstick. The
        // comparisons below are exact, since both are to arrive at the same grid dates and the
        // same Delta T.
        const ParsedBatchSearch asteroid_args =
            parse_batch_search({"--from", c.from, "--to", c.to, "--asteroids", "1", "--ext", "abc"});
        ASSERT_EQ(asteroid_args.error, "");
        const BatchPlan asteroids = plan_batch_search(files, asteroid_args.options);
        ASSERT_EQ(asteroids.error, "") << c.from;
        EXPECT_EQ(planets.search.start_jd, asteroids.run.start_jd) << c.from;
        EXPECT_EQ(planets.search.end_jd, asteroids.run.end_jd) << c.to;
        EXPECT_EQ(planets.search.delta_t_hours, asteroids.run.delta_t_hours) << c.from;
        // A date of the grid less 0.5 is a multiple of 10, as 2451530.5 is. This would catch both
        // forms leaving the grid together, which comparing them with each other cannot.
        EXPECT_EQ(std::fmod(planets.search.start_jd - 0.5, 10), 0) << c.from;
        EXPECT_EQ(std::fmod(planets.search.end_jd - 0.5, 10), 0) << c.to;
    }
    const BatchPlanetPlan example = plan({"--from", "2000-01-01", "--to", "2000-01-31"});
    EXPECT_EQ(example.search.start_jd, 2451530.5);
    EXPECT_EQ(example.search.end_jd, 2451590.5);
}

TEST_F(BatchPlanetPlanTest, WhatTheTreeLacksIsNamedAndNothingIsWritten) {
    // Gives back a function that deletes the file later, when the case is run. The deletion must
    // wait, because the table is built once and the tree is made anew before each case. The inner
    // function keeps its own copy of the file name pointer, as the parameter is gone by then.
    auto remove = [&](const char* file) { return [this, file] { fs::remove(root.path() / file); }; };
    // Each row spoils the whole tree in one way and names the words the error must hold. The rows
    // with earth.dat show that the Earth's coefficients are needed for any planet, here also for
    // Neptune alone.
    const struct { std::function<void()> spoil; Args more; const char* message; } cases[] = {
        {remove("planets/saturn.dat"), {}, "the coefficients of Saturn are not in the tree"},
        {remove("planets/saturn.dat"), {}, "saturn.dat is missing"},
        {remove("planets/earth.dat"), {}, "the coefficients of the Earth are not in the tree"},
        {remove("planets/earth.dat"), {"--planets", "8"}, "earth.dat is missing"},
        {remove("planets/jupiter.dat"), {"--planets", "4-8"}, "jupiter.dat is missing"},
        {remove("planets/neptune.dat"), {"--planets", "8"}, "the coefficients of Neptune"},
        {remove("planets/mercury.dat"), {"--planets", "1-2"}, "the coefficients of Mercury"},
        // The Earth at the start of the range stands for Mars.
        {remove("planets/mars.dat"), {"--planets", "3-4"}, "the coefficients of Mars"},
        // Damaged coefficients are refused before anything is written.
        {[&] { write(root.path() / "planets" / "venus.dat", ""); }, {"--planets", "2"}, "venus.dat is damaged: it is empty"},
        {[&] { write(root.path() / "planets" / "jupiter.dat", "abc"); }, {"--planets", "5"}, "jupiter.dat is damaged: its length"},
        {[&] { write(root.path() / "planets" / "earth.dat", std::string(260, '\x9c')); }, {"--planets", "8"},
         "the coefficients of the Earth cannot be used"},
        {remove("starcats/ppm00.dat"), {}, "ppm00.dat is missing"},
        {remove("starcats/ppm00.dat"), {"--one-off"}, "ppm00.dat is missing"},
        {remove("starcats/special.dat"), {"--one-off"}, "special.dat is missing"},
        {remove("deltat.dat"), {}, "deltat.dat is missing"},
        {[&] { write(root.path() / "deltat.dat", "1976, 47\r\n1978, 49\r\n"); }, {}, "Delta T for 1977"},
        {[] {}, {"--to", "1977-01-01"}, "ends before it starts"},
        {[] {}, {"--from", "1880-01-01", "--to", "1881-01-01"}, "outside the years"},
    };
    for (const auto& c : cases) {
        SetUp();  // the whole tree again
        c.spoil();
        // The plan itself is asked first, then the whole command, which must pass the same message
        // on to the user.
        EXPECT_NE(plan(c.more).error.find(c.message), std::string::npos) << c.message << ": " << plan(c.more).error;
        // Both extensions matter: with "abc" a run would make a new file, and with a blank one it
        // would start the existing file afresh. A refusal that came after the file was opened
        // would be seen in one or the other.
        for (const char* ext : {"abc", ""}) {
            std::ostringstream out, err;
            const Args args = with(kGood, with(c.more, {"--ext", ext, "--root", root.path().string()}));
            // Status 2 stands for a refusal before the search. The reason goes to err and out
            // stays empty, so a script that reads the output gets no half result.
            EXPECT_EQ(run_batch_search(std::nullopt, args, out, err), 2) << c.message;
            EXPECT_NE(err.str().find(c.message), std::string::npos) << "wanted '" << c.message << "', got " << err.str();
            EXPECT_EQ(out.str(), "") << c.message;
            // No file made, and the earlier one of the blank extension as it was.
            EXPECT_EQ(occelmnt_files(), std::vector<std::string>{"occelmnt"}) << c.message;
            EXPECT_EQ(read_file(root.path() / "asteroid" / "occelmnt"), "an earlier run\r\n") << c.message;
        }
    }
}

TEST_F(BatchPlanetPlanTest, OnlyTheCoefficientsOfTheRangeAreNeeded) {
    // Saturn is planet 6, so it lies below the range 7 and above 1-5, and Mercury lies below 2-8.
    // Pluto lies outside even the widest range the option takes. The Earth has no row, because it
    // is always needed.
    const struct { const char* missing; const char* range; } cases[] = {
        {"planets/saturn.dat", "7"},
        {"planets/saturn.dat", "1-5"},
        {"planets/mercury.dat", "2-8"},
        {"planets/pluto.dat", "1-8"},
    };
    for (const auto& c : cases) {
        SetUp();
        fs::remove(root.path() / c.missing);
        EXPECT_EQ(plan({"--planets", c.range}).error, "") << c.missing << " " << c.range;
    }
}

TEST_F(BatchPlanetPlanTest, ARunOnTheSmallTreeNamesThePlanetsItSearched) {
    // The one-off star of the small tree, against the planets of the small series: a range that
    // begins or ends at the Earth names the planets searched, and counts them.
    const struct { const char* range; const char* names; const char* summary; } cases[] = {
        {"2-3", "planets Venus to Venus\n", "from 1 of 1 planet written to "},
        {"3-4", "planets Mars to Mars\n", "from 1 of 1 planet written to "},
        {"1-5", "planets Mercury to Jupiter\n", "from 4 of 4 planets written to "},
    };
    for (const auto& c : cases) {
        std::ostringstream out, err;
        // With --one-off the single byte that stands for the zone file is not searched as a
        // catalogue, so the run can finish on the small tree.
        const Args args = with(kGood, {"--planets", c.range, "--one-off", "--ext", "", "--root", root.path().string()});
        EXPECT_EQ(run_batch_search(std::nullopt, args, out, err), 0) << err.str();
        EXPECT_NE(err.str().find(c.names), std::string::npos) << c.range << ": " << err.str();
        // A progress line says what its time is.
        EXPECT_NE(err.str().find(" s since the start)\n"), std::string::npos) << err.str();
        EXPECT_NE(out.str().find(c.summary + (root.path() / "asteroid" / "occelmnt").string()), std::string::npos)
            << c.range << ": " << out.str();
        // A blank extension: the earlier file is made afresh.
        EXPECT_EQ(read_file(root.path() / "asteroid" / "occelmnt").find("an earlier run"), std::string::npos);
    }
}

// ---- the program on the real tree ----

#define REAL_TREE(tree)                                           \
    std::string why_not;                                          \
    const fs::path tree = planet_test::real_planet_tree(why_not); \
    if (tree.empty()) GTEST_SKIP() << why_not

using test_support::events_of;

// Menu 3 with the keys given, through the program; the screen it ends on.
std::string run_menu(const test_support::RealTreeView& view, const std::string& keys) {
    // The screen file lies in the view's own root, apart from those of other views. What comes
    // back is the menu after the last key, so a caller can check which settings the keys really
    // made.
    const fs::path screen = view.root() / "screen.txt";
    const auto r = test_support::run_binary(
        ZELMAR3_BINARY, {"--root", view.root().string(), "--keys", keys, "--screen-out", screen.string()});
    EXPECT_EQ(r.status, 0) << r.output;
    return read_file(screen);
}

// --root stands before the word search, where it belongs to the program as a whole; the options in
// args follow the word.
test_support::BinaryResult run_batch(const test_support::RealTreeView& view, const Args& args) {
    return test_support::run_binary(ZELMAR3_BINARY, with({"--root", view.root().string(), "search"}, args));
}

// Two views of one tree start alike, one worked by keys and the other by the batch command, so any
// difference between their files comes from the form of the search. The earlier line put in both
// shows whether the file was made afresh or added to.
TEST(BatchPlanetsRealTree, WritesWhatKeyPWritesForABlankExtensionMakingTheFileAfresh) {
    REAL_TREE(tree);
    // Uranus over 1977 Mar 1 to 20: one occultation, on Mar 10, of a star of V 8.8. Both trees
    // start with an earlier file.
    const test_support::RealTreeView by_keys(tree), by_batch(tree);
    for (const auto* view : {&by_keys, &by_batch})
        std::ofstream(view->root() / "asteroid" / "occelmnt", std::ios::binary) << "an earlier run\r\n";

    // The keys set the period, then the planets, and only then "p" starts the search, which takes
    // the settings as they stand at that moment.
    const std::string menu =
        run_menu(by_keys, planet_test::period(1977, 3, 1, 1977, 3, 20) + planet_test::planet_range(7, 7) + "p");
    // The menu the search came back to, with the settings the keys made.
    ASSERT_NE(menu.find("1977 Feb 16  to  1977 Apr 7"), std::string::npos) << menu;
    ASSERT_NE(menu.find("f g   Uranus  to Uranus "), std::string::npos) << menu;

    const auto batch = run_batch(by_batch, {"--from", "1977-03-01", "--to", "1977-03-20", "--planets", "7", "--ext", ""});
    ASSERT_EQ(batch.status, 0) << batch.output;
    const fs::path file = by_batch.root() / "asteroid" / "occelmnt";
    EXPECT_NE(batch.output.find("1977 Feb 16 to 1977 Apr 7 (JD 2443190.5 to 2443240.5)"), std::string::npos) << batch.output;
    EXPECT_NE(batch.output.find("planets Uranus to Uranus"), std::string::npos) << batch.output;
    EXPECT_NE(batch.output.find("[1/1] Uranus  1 event "), std::string::npos) << batch.output;
    EXPECT_NE(batch.output.find("1 event from 1 of 1 planet written to " + file.string() + " in "), std::string::npos)
        << batch.output;

    const std::string written = read_file(file);
    // The whole files are compared byte for byte, so layout and line ends count as well as the
    // events. The checks after it fix what the common content is, as two equally wrong files would
    // also be equal.
    EXPECT_EQ(written, read_file(by_keys.root() / "asteroid" / "occelmnt"));
    EXPECT_EQ(written.find("an earlier run"), std::string::npos) << "the earlier file is gone";
    const auto events = events_of(written);
    ASSERT_EQ(events.size(), 1u) << written;
    EXPECT_TRUE(events[0].is_planet);
    // Planet names are filled up with blanks to seven characters in a record, and the blank is
    // part of the comparison.
    EXPECT_EQ(events[0].object_text, "Uranus ");
    EXPECT_EQ(events[0].date_text, " 1977 Mar 10 ");
    EXPECT_DOUBLE_EQ(events[0].star_mag, 8.8);
    EXPECT_EQ(events[0].hourly_dra_s, 0);
    EXPECT_EQ(events[0].hourly_ddec_arcsec, 0);
}

TEST(BatchPlanetsRealTree, AddsToTheFileOfAnExtensionAsKeyPDoes) {
    REAL_TREE(tree);
    // Mercury to Mars (the Earth passed over) over 1959 Jul 1 to 12: among them Venus in front
    // of Regulus on Jul 7. Both trees start with an earlier file of the extension.
    const test_support::RealTreeView by_keys(tree), by_batch(tree);
    const std::string earlier = "an earlier run\r\n";
    for (const auto* view : {&by_keys, &by_batch})
        std::ofstream(view->root() / "asteroid" / "occelmnt.pl", std::ios::binary) << earlier;

    const std::string menu = run_menu(by_keys, planet_test::period(1959, 7, 1, 1959, 7, 12) + planet_test::planet_range(1, 4) +
                                                   planet_test::extension("pl") + "p");
    // Fifteen days before Jul 1 is Jun 16, halfway between the grid dates Jun 11 and Jun 21; the
    // later one is taken. The end, Jul 27, goes to the nearer Jul 31.
    ASSERT_NE(menu.find("1959 Jun 21  to  1959 Jul 31"), std::string::npos) << menu;
    ASSERT_NE(menu.find("f g   Mercury to Mars   "), std::string::npos) << menu;
    ASSERT_NE(menu.find("OCCELMNT.pl "), std::string::npos) << menu;

    const Args args = {"--from", "1959-07-01", "--to", "1959-07-12", "--planets", "1-4", "--ext", "pl"};
    const auto batch = run_batch(by_batch, args);
    ASSERT_EQ(batch.status, 0) << batch.output;
    const fs::path file = by_batch.root() / "asteroid" / "occelmnt.pl";
    const std::string written = read_file(file);
    EXPECT_EQ(written, read_file(by_keys.root() / "asteroid" / "occelmnt.pl"));
    // This has to stop the test on failure: the next line cuts the file after the earlier text,
    // and substr throws when the file is shorter than that.
    ASSERT_EQ(written.substr(0, earlier.size()), earlier) << "the earlier records stay";
    const std::string added = written.substr(earlier.size());
    const auto events = events_of(added);
    long venus = 0, regulus = 0;
    for (const auto& e : events) {
        EXPECT_TRUE(e.object_text == "Mercury" || e.object_text == "Venus  ") << e.object_text;
        venus += e.object_text == "Venus  ";
        // Regulus is picked out by brightness: the event must be of Venus, on Jul 7, with a star
        // brighter than magnitude 1.5. The comparisons add 1 or 0 to the counts.
        regulus += e.object_text == "Venus  " && e.date_text == " 1959 Jul 7 " && e.star_mag < 1.5;
    }
    // More than one event of Venus shows that ordinary catalogue stars were searched too, not just
    // the bright one.
    EXPECT_GT(venus, 1);
    EXPECT_EQ(regulus, 1);
    // Planets 1 to 4 without the Earth are three, so the steps count to 3. Mars is listed with its
    // 0 events, which tells a planet searched in vain from one left out.
    for (const char* line : {"planets Mercury to Mars\n", "[1/3] Mercury ", "[2/3] Venus   ", "[3/3] Mars    0 events "})
        EXPECT_NE(batch.output.find(line), std::string::npos) << line << " in\n" << batch.output;
    EXPECT_NE(batch.output.find(std::to_string(events.size()) + " events from 3 of 3 planets written to " + file.string()),
              std::string::npos)
        << batch.output;

    // Once more: the same records again, after the first ones.
    const auto again = run_batch(by_batch, args);
    ASSERT_EQ(again.status, 0) << again.output;
    // A second run neither replaces its first records nor leaves out repeated ones; it puts the
    // same bytes after them.
    EXPECT_EQ(read_file(file), earlier + added + added);
}

TEST(BatchPlanetsRealTree, SearchesTheOneOffStarAsF3AndKeyPDo) {
    REAL_TREE(tree);
    // Venus over 1959 Jul 1 to 12 against the one-off star alone.
    const test_support::RealTreeView by_keys(tree), by_batch(tree);
    // F3 takes the place that --one-off has on the command line. It must come before "p", like the
    // other settings.
    run_menu(by_keys, planet_test::period(1959, 7, 1, 1959, 7, 12) + "{F3}" + planet_test::planet_range(2, 2) + "p");
    const auto batch =
        run_batch(by_batch, {"--from", "1959-07-01", "--to", "1959-07-12", "--planets", "2", "--ext", "", "--one-off"});
    ASSERT_EQ(batch.status, 0) << batch.output;
    const std::string written = read_file(by_batch.root() / "asteroid" / "occelmnt");
    EXPECT_EQ(written, read_file(by_keys.root() / "asteroid" / "occelmnt"));
    // Every record names the one-off star.
    platform::Files files(by_batch.root());
    // The name is read from the tree and not written out here, so the test compares the records
    // with whatever star that file holds.
    const std::string name = catalogue::read_one_off_star(files).name;
    const auto events = events_of(written);
    // Without an event the loop below would check nothing and pass.
    ASSERT_FALSE(events.empty()) << "Venus passes the one-off star of the real tree, Regulus, on Jul 7";
    // The number of events is not fixed, so the expected text is built from the count, with
    // "event" for one and "events" otherwise.
    EXPECT_NE(batch.output.find(std::to_string(events.size()) + (events.size() == 1 ? " event" : " events") +
                                " from 1 of 1 planet"),
              std::string::npos)
        << batch.output;
    for (const auto& e : events) EXPECT_EQ(e.star_name, name);
}

}  // namespace
}  // namespace zelmar::cli
