// Menu 3.4 driven by key scripts on a tree of its own: the screen, the criteria, the defaults
// file and event passes over hand-made OCCELMNT files.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "app/menu3.hpp"
#include "ephemeris/tree_ephemeris.hpp"
#include "review/review_fixture.hpp"
#include "review/review_menu.hpp"
#include "test_support/scripted_platform.hpp"
#include "test_support/temp_dir.hpp"
#include "ui/number_text.hpp"

namespace zelmar::review {
namespace {

namespace fs = std::filesystem;

// Keys for n keyboard polls that find nothing pressed. A pass polls as it goes through the events,
// so a script must hold as many as the pass will use up; too few and the keys meant for later are
// read in mid-pass.
std::string waits(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "{WAIT}";
    return s;
}

// A screen's text with every run of blanks and line ends as one blank: a message wrapped over
// rows reads as one line.
std::string flat(const std::string& text) {
    // Blanks at the start are dropped and a run at the end stays as one blank. Text that is
    // searched for must be flattened too if it holds runs of blanks: three blanks in quotes become
    // one.
    std::string out;
    for (const char ch : text) {
        const bool blank = ch == ' ' || ch == '\n';
        if (blank && (out.empty() || out.back() == ' ')) continue;
        out += blank ? ' ' : ch;
    }
    return out;
}

// Drives the menu on a temporary tree. The files and the extension last from one run to the next
// within a test, while the platform, the ephemeris and the recorded screens are made anew by each
// run. A test can therefore change a file between runs and see what the menu makes of it.
class ReviewMenu : public ::testing::Test {
protected:
    // The output streams below do not create folders, so the asteroid folder must be there before
    // a test writes its OCCELMNT file.
    void SetUp() override { fs::create_directories(root.path() / "asteroid"); }

    // Binary mode keeps the CR LF ends as they are on every platform. The temporary stream is
    // closed at the end of the statement, so the file is complete when the menu opens it; an
    // earlier file of the same name is replaced.
    void with_occelmnt(const std::string& text, const std::string& name = "occelmnt") {
        std::ofstream(root.path() / "asteroid" / name, std::ios::binary) << text;
    }
    void with_defaults(const std::vector<std::string>& lines) {
        std::ofstream out(root.path() / "defaults.dat", std::ios::binary);
        for (const auto& line : lines) out << line << "\r\n";
    }
    // A file that cannot be opened gives an empty string, so a test that must tell a missing file
    // from an empty one asks fs::exists instead.
    std::string file(const std::string& name) const {
        std::ifstream in(root.path() / "asteroid" / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    // Runs the menu until the keys are used up or F9 returns; screens at every wait are kept.
    void run(const std::string& keys, const ReviewActions& actions = {}) {
        p = test_support::scripted_platform(root.path(), keys);
        eph = std::make_unique<ephemeris::TreeEphemeris>(p->files);
        screens.clear();
        // The screen is taken before the key is handed over, so the wait at which the script runs
        // out is recorded as well. That is why many tests look at the last screen but one: it is
        // the pause answered by the script's last \"x\", followed by the wait that came after it.
        p->on_wait = [this](const platform::Console& con) { screens.push_back(con.screen_utf8()); };
        returned = false;
        try {
            // The extension is passed by reference and the menu changes it in place. The flag
            // after the call is set when F9 ends the menu; if the keys run out first, ScriptEnded
            // leaves the flag false and the console as it stood at that moment.
            review_menu(*p, *eph, extension, [](int) { return platform::TrapAnswer::skip; }, actions);
            returned = true;
        } catch (const platform::ScriptEnded&) {
        }
    }

    // Rows and columns count from 1 as on the screen, while the row's text counts from 0, hence
    // col - 1.
    std::string at(int row, int col, size_t n) const { return p->console.row_text(row).substr(col - 1, n); }
    const platform::Cell& cell(int row, int col) const { return p->console.cell(row, col); }

    // The objects of the summary lines in the summary file, in their order.
    std::vector<std::string> summary_objects(const std::string& name = "summary") const {
        std::vector<std::string> objects;
        std::istringstream in(file(name));
        int n = 0;
        for (std::string line; std::getline(in, line);) {
            // The first four lines of the summary are its heading. The object starts at column 62
            // and runs to the end of the line, so its trailing blanks are kept, as in \"Venus  \".
            // A line shorter than 61 characters makes substr throw, which fails the test.
            if (++n <= 4) continue;
            if (!line.empty() && line.back() == '\r') line.pop_back();
            objects.push_back(line.substr(61));
        }
        return objects;
    }

    // Declared first so that it is destroyed last: the folder outlives the platform that works in
    // it.
    test_support::TempDir root;
    std::unique_ptr<platform::Platform> p;
    std::unique_ptr<ephemeris::TreeEphemeris> eph;
    std::string extension = "   ";
    std::vector<std::string> screens;
    bool returned = false;
};

// With no keys the script ends at the menu's first wait, which leaves the freshly drawn screen to
// be examined. Row text holds one byte to a column, so the pieces of the frame are compared as hex
// bytes.
TEST_F(ReviewMenu, DrawsTheMenuWithItsStartingValues) {
    run("");
    EXPECT_EQ(p->console.rows(), 43);
    EXPECT_EQ(at(1, 1, 3), "\xC9\xCD\xCD");
    EXPECT_EQ(at(43, 38, 5), "\xCD\xCD\xCF\xCD\xCD");
    EXPECT_EQ(at(5, 54, 3), "\xCD\xD1\xCD");
    EXPECT_EQ(at(24, 38, 20), "\xC4\xC4\xC2" + std::string(14, '\xC4') + "\xC1\xC4\xC4");
    EXPECT_EQ(at(16, 55, 26), "\xC3" + std::string(24, '\xC4') + "\xB6");
    EXPECT_EQ(at(2, 3, 10), " Menu 3.4 ");
    EXPECT_EQ(cell(2, 3).fg, 14);
    EXPECT_EQ(cell(2, 3).bg, 6);
    const std::string title = "U P D A T E  //  D I S P L A Y    O C C U L T A T I O N S";
    EXPECT_EQ(at(3, 17, title.size()), title);
    EXPECT_EQ(at(7, 11, 31), " Criteria for selecting Events ");
    EXPECT_EQ(cell(6, 11).bg, 4);
    EXPECT_EQ(at(10, 5, 42), "f1    Visible at E. Long     ,  Lat       ");
    EXPECT_EQ(cell(10, 5).fg, 11);
    EXPECT_EQ(cell(10, 11).fg, 10);
    EXPECT_EQ(at(12, 5, 49), "f2    Duration of occultation greater than 5 secs");
    EXPECT_EQ(at(14, 5, 37), "f3    Magnitude drop at least 0.7 mag");
    EXPECT_EQ(at(16, 5, 44), "f4    Distance to path less than 1.5 arc sec");
    EXPECT_EQ(cell(12, 48).fg, 14);
    EXPECT_EQ(cell(12, 48).bg, 6);
    EXPECT_EQ(at(20, 37, 15), "(eg 1997 aug 7)");
    EXPECT_EQ(cell(20, 37).fg, 8);
    EXPECT_EQ(at(10, 60, 14), " OCCELMNT.    ");
    EXPECT_EQ(cell(10, 60).bg, 1);
    EXPECT_EQ(at(21, 58, 21), "p  Toggle off/on  off");
    EXPECT_EQ(at(30, 11, 26), "Stored in file SUMMARY.   ");
    EXPECT_EQ(at(35, 5, 32), "m     Plot Magnifn. Asteroids  1");
    EXPECT_EQ(at(36, 25, 15), "Planets    1.00");
    EXPECT_EQ(at(36, 49, 22), "dX +0.000    dY +0.000");
    EXPECT_EQ(at(37, 49, 21), "+/- .000     +/- .000");
    EXPECT_EQ(at(41, 45, 20), "f9  Return to Menu 3");
    EXPECT_EQ(cell(41, 49).fg, 12);
}

// F2 takes a single digit and needs no ENTER, unlike the other fields. The name loses its leading
// blank and, like the date, is put in small letters. Three presses of \"m\" double the asteroid
// magnification from 1 to 8; the planets' factor is then 1 / sqrt(8) = 0.354, shown as 0.35.
TEST_F(ReviewMenu, EditsEachCriterionAndShowsIt) {
    run("{F1}-75{ENTER}45{ENTER}{F2}7{F3}1.2{ENTER}{F4}2.5{ENTER}{F5} Eros    {ENTER}{F6}2026 MAR{ENTER}"
        "pmmm{F9}");
    ASSERT_TRUE(returned);
    EXPECT_EQ(at(10, 30, 4), " -75");
    EXPECT_EQ(at(10, 41, 3), "+45");
    EXPECT_EQ(at(12, 48, 1), "7");
    EXPECT_EQ(at(14, 35, 3), "1.2");
    EXPECT_EQ(at(16, 38, 3), "2.5");
    EXPECT_EQ(at(18, 45, 9), "eros     ");
    EXPECT_EQ(at(20, 25, 11), "2026 mar   ");
    EXPECT_EQ(at(21, 76, 3), "on ");
    EXPECT_EQ(at(35, 35, 2), " 8");
    EXPECT_EQ(at(36, 35, 5), " 0.35");
}

// Blanks typed over both fields remove the place instead of making it 0, 0. Four presses reach 16
// and a fifth goes round to 1; the second run starts a new menu, so it counts from 1 again.
TEST_F(ReviewMenu, BlankedPlaceShowsBlankAndMagnificationCycles) {
    run("{F1}12{ENTER}34{ENTER}{F1}    {ENTER}   {ENTER}mmmm");
    EXPECT_EQ(at(10, 30, 4), "    ");
    EXPECT_EQ(at(10, 41, 3), "   ");
    EXPECT_EQ(at(35, 35, 2), "16");
    run("mmmmm");
    EXPECT_EQ(at(35, 35, 2), " 1");
}

TEST_F(ReviewMenu, ThePlaceIsInWholeDegreesOnEarthAndIsAskedAgainOtherwise) {
    const std::string rule = "Whole degrees (no \".\"): Long -180..360, Lat -90..90";
    const struct { const char* keys; float longitude, latitude; } cases[] = {
        // A "." is not dropped without a word: the field is asked again.
        {"{F1}-3.7{ENTER}-4{ENTER}40.4{ENTER}40{ENTER}", -4, 40},
        {"{F1}400{ENTER}-181{ENTER}360{ENTER}91{ENTER}-90{ENTER}", 360, -90},
        {"{F1}-180{ENTER}90{ENTER}", -180, 90},
    };
    // In the first case -3.7 and 40.4 are refused and -4 and 40 taken; in the second 400, -181 and
    // 91 are refused and the limits 360 and -90 taken. The third types two limits at once and has
    // no refusal, so it is the one case in which the rule must not appear on any recorded screen.
    for (const auto& c : cases) {
        run(c.keys);
        EXPECT_EQ(at(11, 3, rule.size()), std::string(rule.size(), ' ')) << c.keys << ": the rule goes once the place is taken";
        const bool rule_shown = std::any_of(screens.begin(), screens.end(),
                                            [&](const std::string& s) { return s.find(rule) != std::string::npos; });
        EXPECT_EQ(rule_shown, std::string(c.keys) != "{F1}-180{ENTER}90{ENTER}") << c.keys;
        EXPECT_EQ(at(10, 30, 4), ui::apply_template("+###", c.longitude)) << c.keys;
        EXPECT_EQ(at(10, 41, 3), ui::apply_template("+##", c.latitude)) << c.keys;
    }
    // The rule is on the screen while the field is asked again.
    run("{F1}12.");
    // The script stops right after the \".\", with no ENTER: the rule comes up at the keystroke
    // itself. A number out of range, as in the next run, is found when the field is entered.
    EXPECT_EQ(at(11, 3, rule.size()), rule);
    run("{F1}500{ENTER}");
    EXPECT_EQ(at(11, 3, rule.size()), rule);
    EXPECT_EQ(p->console.cursor_column(), 30);  // asked again
    // What is typed replaces what the field held: "5" over " -75" is 5.
    run("{F1}-75{ENTER}45{ENTER}{F1}5{ENTER}{ENTER}");
    EXPECT_EQ(at(10, 30, 4), "  +5");
    EXPECT_EQ(at(10, 41, 3), "+45");
    // Leaving a refused field backwards keeps the place as it was.
    run("{F1}10{ENTER}20{ENTER}{F1}-999{ENTER}{ESC}");
    // The refused -999 must not leak into the place, and Escape must take the rule off the screen
    // as a valid entry does.
    EXPECT_EQ(at(10, 30, 4), " +10");
    EXPECT_EQ(at(10, 41, 3), "+20");
    EXPECT_EQ(at(11, 3, rule.size()), std::string(rule.size(), ' '));
}

// One bad value rejects the pair: with longitude -9999 the good latitude 45 is dropped too, since
// half a place is no place. The notice names just the values that are wrong, each with its line in
// the file.
TEST_F(ReviewMenu, ASiteOfTheDefaultsFileThatIsNoPlaceIsNotTakenAndSaidSo) {
    const struct { const char* longitude; const char* latitude; const char* notice; } cases[] = {
        {"-9999", "45", "defaults.dat: longitude -9999 (line 15) - not taken"},
        {"370", "95", "defaults.dat: longitude 370 (line 15), latitude 95 (line 16) - not taken"},
        {"20", "-91", "defaults.dat: latitude -91 (line 16) - not taken"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> lines(14, "");
        for (const char* l : {c.longitude, c.latitude, "5", "1.5", "0.7"}) lines.push_back(l);
        with_defaults(lines);
        run("");
        EXPECT_EQ(at(4, 3, std::string(c.notice).size()), c.notice);
        EXPECT_EQ(at(10, 30, 4), "    ") << c.longitude;  // blank: the place is not applied
        EXPECT_EQ(at(10, 41, 3), "   ") << c.longitude;
        run("p");  // the notice goes at the next key
        EXPECT_EQ(at(4, 3, 20), std::string(20, ' '));
    }
}

// \"d\" asks for four values in turn: the shift in X, its uncertainty, the shift in Y, its
// uncertainty. The \"f\" of \"fab\" is the menu key and \"ab\" the extension, filled with a blank
// to three characters and shown for both OCCELMNT and SUMMARY.
TEST_F(ReviewMenu, PathShiftAndExtensionAreTyped) {
    run("d-0.25{ENTER}.05{ENTER}1.5{ENTER}.1{ENTER}fab{ENTER}");
    EXPECT_EQ(at(36, 52, 6), "-0.250");
    EXPECT_EQ(at(37, 53, 4), ".050");
    EXPECT_EQ(at(36, 65, 6), "+1.500");
    EXPECT_EQ(at(37, 66, 4), ".100");
    EXPECT_EQ(extension, "ab ");
    EXPECT_EQ(at(10, 60, 14), " OCCELMNT.ab  ");
    EXPECT_EQ(at(30, 34, 3), "ab ");
}

TEST_F(ReviewMenu, DefaultsFileGivesTheStartingCriteria) {
    std::vector<std::string> lines(14, "other program");
    for (const char* l : {"-75 ", "45 ", "9", "2.0", "0.3"}) lines.push_back(l);
    lines.push_back("c:\\astrom\\obs.txt");
    with_defaults(lines);  // the 20-line form: distance before the drop
    run("");
    EXPECT_EQ(at(10, 30, 4), " -75");
    EXPECT_EQ(at(10, 41, 3), "+45");
    EXPECT_EQ(at(12, 48, 1), "9");
    EXPECT_EQ(at(16, 38, 3), "2.0");
    EXPECT_EQ(at(14, 35, 3), "0.3");

    lines.resize(17);  // the 17-line form: distance and drop keep their initial texts
    with_defaults(lines);
    run("");
    EXPECT_EQ(at(12, 48, 1), "9");
    EXPECT_EQ(at(16, 38, 3), "1.5");
    EXPECT_EQ(at(14, 35, 3), "0.7");

    // A missing file is no error: the place stays blank and the duration is the built-in 5.
    fs::remove(root.path() / "defaults.dat");
    run("");
    EXPECT_EQ(at(10, 30, 4), "    ");
    EXPECT_EQ(at(12, 48, 1), "5");
}

// Most events are the default one with a single criterion spoilt, so each rejection has its own
// cause. The default passes at the place 0, 0: its distance is 0.8794 arc second, under the limit
// of 1.5. The minutes 10 to 14 and 20 keep the events apart in time.
TEST_F(ReviewMenu, SummaryPassSendsEventsDownEveryBranch) {
    using test::asteroid_event;
    auto far = asteroid_event("5 Astraea", 10);
    // At 1 AU an Earth radius is 8.794 arc seconds, so 0.9 of one is 7.9, far over 1.5.
    far.y0 = 0.9;
    auto small_drop = asteroid_event("6 Hebe", 11);
    // Star 10.3 and object 9 together shine at magnitude 8.71; losing the star dims them by 0.29,
    // less than the 0.7 asked for.
    small_drop.object_mag = 9;
    auto short_one = asteroid_event("7 Iris", 12);
    short_one.duration_s = 2;
    auto faint = asteroid_event("8 Flora", 13);
    faint.star_mag = 8.5;
    // The star is in the zenith of the place, so a Sun 13 degrees from it means broad day.
    faint.sun_ra_minus_gst = 13;
    auto unseen = asteroid_event("9 Metis", 14);
    // The star is now 170 degrees from the zenith of the place, deep below the horizon.
    unseen.star_ra_minus_gst = 170;
    auto planet_far = test::planet_event("Venus  ");
    planet_far.y0 = 0.9;
    planet_far.sun_ra_minus_gst = 30;
    auto planet_short = test::planet_event("Mars   ");
    planet_short.duration_s = 3;
    auto later = asteroid_event("3 Juno", 20);
    later.date_text = " 2026 Mar 30 ";
    const std::vector<events::EventRecord> events = {
        later, asteroid_event(), asteroid_event(), far, small_drop, short_one, faint, unseen, planet_far, planet_short};
    with_occelmnt(test::occelmnt_text(events));
    // One poll per event: a script gives each a {WAIT}.
    run("{F1}0{ENTER}0{ENTER}{F7}" + waits(static_cast<int>(events.size())));
    // The repeated 91 Aegina is listed once. 3 Juno comes first in the file but is dated a day
    // later, so it comes last here. Venus stays although it passes at 0.9 Earth radius, the
    // distance that ruled out 5 Astraea; Mars fails with its 3 seconds.
    EXPECT_EQ(summary_objects(), (std::vector<std::string>{"91 Aegina", "Venus  ", "3 Juno"}));
}

// Does not use run(), because the outer trap has to be armed between making the platform and
// entering the menu. The second script runs out inside the pass, so the trap must come back when
// an exception unwinds the pass as well as on a normal return.
TEST_F(ReviewMenu, APassPutsBackTheTrapArmedBeforeTheMenu) {
    with_occelmnt(test::occelmnt_text({test::asteroid_event()}));
    for (const char* keys : {"{F7}{WAIT}x{F9}", "{F7}{WAIT}"}) {  // the menu left, or the keys used up in the pass
        p = test_support::scripted_platform(root.path(), keys);
        eph = std::make_unique<ephemeris::TreeEphemeris>(p->files);
        int before = 0;
        p->files.set_trap([&before](int) {
            ++before;
            return platform::TrapAnswer::skip;
        });
        try {
            review_menu(*p, *eph, extension, [](int) { return platform::TrapAnswer::skip; }, {});
        } catch (const platform::ScriptEnded&) {
        }
        platform::TextInput input;
        // The file does not exist, so opening it springs whichever trap is armed. The count
        // becomes 1 if that is the outer one; with the pass's trap still in place it would stay 0.
        EXPECT_NO_THROW((void)p->files.open_input("\\zelmar\\none.txt", input)) << keys;
        EXPECT_EQ(before, 1) << keys;
    }
}

// Both filters match part of the text without regard to capitals: \"eros\" finds \"433 Eros\" and
// \"apr\" finds \"2026 Apr 2\".
TEST_F(ReviewMenu, NameAndDateFiltersAndEscapeInThePass) {
    using test::asteroid_event;
    auto second = asteroid_event("433 Eros", 30);
    second.date_text = " 2026 Apr 2 ";
    auto third = asteroid_event("16 Psyche", 40);
    with_occelmnt(test::occelmnt_text({asteroid_event(), second, third}));
    run("{F1}0{ENTER}0{ENTER}{F5}eros{ENTER}{F7}" + waits(3));
    EXPECT_EQ(summary_objects(), (std::vector<std::string>{"433 Eros"}));
    run("{F1}0{ENTER}0{ENTER}{F6}apr{ENTER}{F7}" + waits(3));
    EXPECT_EQ(summary_objects(), (std::vector<std::string>{"433 Eros"}));
    // Escape after the second event: the third is never read, the summary shows the two.
    run("{F1}0{ENTER}0{ENTER}{F7}{WAIT}{ESC}x");
    EXPECT_EQ(summary_objects(), (std::vector<std::string>{"91 Aegina", "433 Eros"}));
    ASSERT_GE(screens.size(), 2u);
    EXPECT_NE(screens[screens.size() - 2].find("Press any key to continue"), std::string::npos);
}

TEST_F(ReviewMenu, SummaryScreenPagesAndSaysNoEvents) {
    std::vector<events::EventRecord> events;
    // Minutes 10 to 49 make forty different events; identical ones would be listed once, as the
    // pass over every branch shows, and the page would not fill.
    for (int i = 0; i < 40; ++i) events.push_back(test::asteroid_event("91 Aegina", 10 + i));
    with_occelmnt(test::occelmnt_text(events));
    run("{F1}0{ENTER}0{ENTER}{F7}" + waits(40) + "x");
    // The page is full when the cursor reaches row 38: 35 lines (rows 3 to 37), then the pause.
    ASSERT_GE(screens.size(), 2u);
    // The \"x\" answers the pause of the full page; the last screen is the wait after the
    // remaining five events.
    const std::string& page = screens[screens.size() - 2];
    EXPECT_NE(page.find("Press any key to continue"), std::string::npos);
    EXPECT_EQ(summary_objects().size(), 40u);
    // No selected event: "No events", and the earlier summary file is left as it was.
    const std::string before = file("summary");
    run("{F1}0{ENTER}0{ENTER}{F5}nothing{ENTER}{F7}" + waits(40));
    EXPECT_EQ(p->console.row_text(1).substr(0, 9), "No events");
    EXPECT_EQ(file("summary"), before);
}

// The conversion applies neither the criteria nor the check for repeats: no place is typed, the
// distant 5 Astraea is converted and the same 91 Aegina is written twice. Three asteroid events of
// nine lines each give the 27 line ends.
TEST_F(ReviewMenu, KxrConvertsEveryAsteroidEventAndNoPlanet) {
    auto far = test::asteroid_event("5 Astraea", 10);
    far.y0 = 0.9;
    with_occelmnt(test::occelmnt_text({test::asteroid_event(), test::asteroid_event(), test::planet_event(), far}),
                  "occelmnt.k");
    // Two polls for a converted event, one for any other.
    run("fk{ENTER}g" + waits(2 + 2 + 1 + 2) + "x{F9}");
    ASSERT_TRUE(returned);
    const std::string kxr = file("kxrfile.k");
    EXPECT_EQ(std::count(kxr.begin(), kxr.end(), '\n'), 27);
    EXPECT_EQ(kxr.find("Venus"), std::string::npos);
    EXPECT_NE(kxr.find("5 Astraea"), std::string::npos);
    // The end of the pass says what was written, and where, until a key is pressed.
    ASSERT_GE(screens.size(), 2u);
    // Flattened because the full path makes the message long enough to wrap over rows.
    const std::string told = flat(screens[screens.size() - 2]);
    EXPECT_NE(told.find("3 asteroid events added to " + (root.path() / "asteroid" / "kxrfile.k").string() + "."),
              std::string::npos)
        << told;
    EXPECT_NE(told.find("Press any key to continue"), std::string::npos) << told;
}

TEST_F(ReviewMenu, KxrFromADamagedEarthSeriesIsRefusedNamingItAndNoFileIsMade) {
    with_occelmnt(test::occelmnt_text({test::asteroid_event()}), "occelmnt.k");
    fs::create_directories(root.path() / "planets");
    for (const std::string bytes : {"", "abc"}) {
        std::ofstream(root.path() / "planets" / "earth.dat", std::ios::binary) << bytes;
        run("fk{ENTER}g{WAIT}x{F9}");
        ASSERT_TRUE(returned);
        ASSERT_GE(screens.size(), 2u);
        const std::string& told = screens[screens.size() - 2];
        EXPECT_NE(told.find("The KXR conversion cannot start: the file \\zelmar\\planets\\earth.dat is"), std::string::npos)
            << told;
        // Searched for apart from the first half of the sentence, so a line break between \"is\"
        // and \"damaged\" does no harm.
        EXPECT_NE(told.find(bytes.empty() ? "damaged: it is empty" : "damaged: its length of 3 bytes"), std::string::npos) << told;
        EXPECT_FALSE(fs::exists(root.path() / "asteroid" / "kxrfile.k"));
    }
}

TEST_F(ReviewMenu, ARecordCutShortEndsThePassAfterTheWholeOnes) {
    std::string text = test::occelmnt_text({test::asteroid_event(), test::asteroid_event("433 Eros", 30)});
    text = text.substr(0, text.size() - 200);  // lines 8 and 9 and the end of line 7 are lost
    with_occelmnt(text);
    run("{F1}0{ENTER}0{ENTER}{F7}{WAIT}x");
    ASSERT_GE(screens.size(), 2u);
    EXPECT_NE(screens[screens.size() - 2].find("OCCELMNT ends inside the record that begins at line 10."),
              std::string::npos);
    EXPECT_EQ(summary_objects(), (std::vector<std::string>{"91 Aegina"}));
    EXPECT_EQ(file("occelmnt"), text);  // nothing is written to it
}

// Every pass on an OCCELMNT that is not there says so, waits for a key and goes back to the
// menu, writing nothing.
TEST_F(ReviewMenu, AMissingFileIsSaidAndThePassEnds) {
    ReviewActions outputs;  // every pass has its output
    // These do nothing but must be set: without them F8, \"n\" and \"o\" would stop at \"not
    // available yet\" and never look for the file.
    outputs.show_asteroid_event = outputs.show_planet_event = [](platform::Platform&, const events::EventView&, events::ReviewValues&) {};
    outputs.list_asteroid_path = [](platform::Platform&, const events::EventView&, events::ReviewValues&) {};
    outputs.list_planet_contacts = [](platform::Platform&, const events::EventView&, events::ReviewValues&, std::string_view) {};
    for (const char* key : {"{F7}", "{F8}", "g", "n", "o"}) {
        run(std::string(key) + "x", outputs);
        ASSERT_GE(screens.size(), 2u) << key;
        const std::string told = flat(screens[screens.size() - 2]);
        EXPECT_NE(told.find("There is no " + (root.path() / "asteroid" / "occelmnt").string() +
                            ": no search has written events with the extension " + flat("\"   \"") + " yet"),
                  std::string::npos)
            << key << "\n" << told;
        EXPECT_EQ(at(2, 3, 10), " Menu 3.4 ") << key;
        EXPECT_FALSE(fs::exists(root.path() / "asteroid" / "summary")) << key;
        EXPECT_FALSE(fs::exists(root.path() / "asteroid" / "kxrfile")) << key;
    }
}

// The OCCELMNT file is there, so the message can come from the missing output alone. It stands on
// row 4 of the menu, which stays up without a pause. F7 and \"g\" are not in the list because they
// work without any action supplied.
TEST_F(ReviewMenu, KeysWithoutTheirOutputSaySo) {
    with_occelmnt(test::occelmnt_text({test::asteroid_event()}));
    const struct { const char* key; const char* text; } cases[] = {
        {"{F8}", "Plots are not available yet"},
        {"n", "Path co-ordinates are not available yet"},
        {"o", "Planet disappearance and reappearance times are not available yet"},
        {"a", "The astrometry entry is not available yet"},
        {"b", "The path correction is not available yet"},
    };
    for (const auto& c : cases) {
        run(c.key);
        EXPECT_EQ(at(4, 3, std::string(c.text).size()), c.text) << c.key;
        EXPECT_EQ(at(2, 3, 10), " Menu 3.4 ") << c.key;
    }
}

TEST_F(ReviewMenu, WiredOutputsGetTheirEventsAndThePathCorrectionItsNumber) {
    auto planet = test::planet_event();
    // At the catalogue's epoch the ground geometry is the record's: X is X0 plus the shift.
    with_occelmnt(test::occelmnt_text({test::at_j2000(test::asteroid_event()), planet}));
    std::vector<std::string> shown, listed;
    ReviewActions a;
    a.show_asteroid_event = [&](platform::Platform&, const events::EventView& e, events::ReviewValues&) { shown.push_back(e.object_text); };
    a.show_planet_event = [&](platform::Platform&, const events::EventView& e, events::ReviewValues&) { shown.push_back(e.object_text); };
    a.list_asteroid_path = [&](platform::Platform&, const events::EventView& e, events::ReviewValues& v) {
        // Appends 1 when the view's X less the record's X0 equals the shift in force. X0 is cut to
        // float first, since the view holds floats and a double would not compare equal.
        listed.push_back(e.object_text + " " + std::to_string(e.x - static_cast<float>(e.record.x0) == v.path_shift_x));
    };
    long asked = -1;
    a.correct_path = [&](platform::Platform&, std::string_view, long number, bool display_only) {
        // Packs both arguments in one number: 433 with display_only set gives 4331. The starting
        // -1 would show that the action was never called.
        asked = number * 10 + display_only;
        return PathCorrection{"0.125", "-.5", 0.01f, 0.02f, 433, true};
    };
    // F8: each shown event waits for a key; "n" lists the asteroid with the shift added.
    run("{F1}0{ENTER}0{ENTER}{F8}x{WAIT}x{WAIT}n{WAIT}{WAIT}{WAIT}{F5}433{ENTER}c", a);
    // F8 sends each kind of event to its own action, in file order. \"n\" passes over Venus, so
    // the list below holds the asteroid alone.
    EXPECT_EQ(shown, (std::vector<std::string>{"91 Aegina", "Venus  "}));
    EXPECT_EQ(asked, 4331);
    EXPECT_EQ(listed, (std::vector<std::string>{"91 Aegina 1"}));
    EXPECT_EQ(at(36, 52, 6), "+0.125");
    EXPECT_EQ(at(36, 65, 6), "-0.500");
    EXPECT_EQ(at(37, 66, 4), ".020");
    EXPECT_EQ(at(18, 45, 9), "433      ");
}

// The last member of the result tells whether the correction was completed. When it is false the
// empty texts and zero uncertainties are ignored, and the shift typed with \"d\" stays; the number
// 4 still goes into the name field.
TEST_F(ReviewMenu, ACorrectionThatEndedEarlyKeepsTheShiftAndTakesTheNumber) {
    with_occelmnt(test::occelmnt_text({test::asteroid_event()}));
    ReviewActions a;
    a.correct_path = [&](platform::Platform&, std::string_view, long, bool) {
        return PathCorrection{"", "", 0, 0, 4, false};
    };
    run("d0.25{ENTER}.1{ENTER}-0.5{ENTER}.2{ENTER}b", a);
    EXPECT_EQ(at(36, 52, 6), "+0.250");
    EXPECT_EQ(at(36, 65, 6), "-0.500");
    EXPECT_EQ(at(37, 53, 4), ".100");
    EXPECT_EQ(at(18, 45, 9), "4        ");
}

// The first recorded wait is Menu 3's on 50 rows, the second the review's on 43. After F9 the
// script runs out in Menu 3, which is how main_menu ends here. The extension typed in the review
// must reach the settings and be shown by Menu 3.
TEST(ReviewFromMenu3, F4OpensTheReviewOn43LinesAndF9ComesBack) {
    test_support::TempDir root;
    fs::create_directories(root.path() / "asteroid");
    auto p = test_support::scripted_platform(root.path(), "{F4}fxy{ENTER}{F9}");
    app::SearchSettings settings;
    std::vector<int> rows;
    p->on_wait = [&](const platform::Console& con) { rows.push_back(con.rows()); };
    try {
        app::main_menu(*p, settings);
    } catch (const platform::ScriptEnded&) {
    }
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.front(), 50);
    EXPECT_EQ(rows[1], 43);
    EXPECT_EQ(p->console.rows(), 50);
    EXPECT_EQ(settings.occelmnt_extension, "xy ");
    EXPECT_EQ(p->console.row_text(2).substr(2, 8), " Menu 3 ");
    EXPECT_EQ(p->console.row_text(11).substr(58, 3), "xy ");
}

}  // namespace
}  // namespace zelmar::review
