/*
 * Checks what the menu draws and what it leaves in the settings after a scripted series of keys. A
 * Menu3Test case lays out its files under a temporary root, lets main_menu read keys until the
 * script runs out or the user leaves, and then compares console text, colours and SearchSettings.
 * Every run builds a new platform and resets the settings, so several runs in one test share only
 * the files under the root. The two MenuErrorTrap tests call the trap directly, on a platform of
 * their own.
 */
#include <gtest/gtest.h>

#include "app/menu_fixture.hpp"
#include "search/search_period.hpp"

namespace zelmar::app {
namespace {

class Menu3Test : public MenuFixture {
protected:
    // Hides the fixture's run, so the catalogue file is put in place or removed before the menu
    // starts, whatever an earlier run in the same test left behind.
    void run(const std::string& keys, bool with_ppm = true) {
        with_catalogue(with_ppm);
        // The qualified name is needed: a plain run(keys) would pick this method again and never
        // end.
        MenuFixture::run(keys);
    }
};

// One expected piece of screen. Rows and columns count from 1. A foreground of 16 or more means
// blinking: 28 is colour 12 plus 16.
struct Text {
    int row, col;
    const char* text;
    int fg, bg;
};

void expect_texts(const platform::Console& con, std::initializer_list<Text> texts) {
    for (const auto& t : texts) {
        const std::string want = t.text;
        // Columns count from 1 but string positions from 0, hence col - 1. Only as many characters
        // as the wanted text has are compared, so whatever follows it on the row is not checked.
        EXPECT_EQ(con.row_text(t.row).substr(static_cast<size_t>(t.col - 1), want.size()), want)
            << "row " << t.row << " col " << t.col;
        // Colours are checked on the first non-blank character.
        const size_t first = want.find_first_not_of(' ');
        // An all-blank text has no character to take a colour from, so only its text is compared.
        if (first == std::string::npos) continue;
        const auto& cell = con.cell(t.row, t.col + static_cast<int>(first));
        // Blinking is folded into the foreground as 16, which makes a cell that blinks
        // unexpectedly fail as a wrong colour.
        EXPECT_EQ(cell.fg + (cell.blink ? 16 : 0), t.fg) << "colour of '" << want << "'";
        EXPECT_EQ(cell.bg, t.bg) << "background of '" << want << "'";
    }
}

TEST_F(Menu3Test, StaticScreenAsTabled) {
    // With no keys the script ends at the menu's first wait; the fixture catches that and the
    // finished screen stays in the console.
    run("");
    const auto& con = p->console;
    EXPECT_EQ(con.rows(), 50);
    expect_texts(con, {
        {1, 1, "\xC9\xCD\xCD", 15, 0},
        {2, 1, "\xBA", 15, 0},
        {2, 80, "\xBA", 15, 0},
        {5, 1, "\xCC\xCD", 15, 0},
        {5, 80, "\xB9", 15, 0},
        {50, 1, "\xC8\xCD", 15, 0},
        {50, 80, "\xBC", 15, 0},
        {2, 3, " Menu 3 ", 14, 6},
        {3, 18, "OCCULTATIONS  by  ASTEROIDS  and  PLANETS", 11, 0},
        {3, 72, "4.201", 14, 0},
        {7, 4, "\xC9\xCD", 4, 0},
        {7, 37, "\xBB", 4, 0},
        {8, 5, "    Find occultations            ", 14, 5},
        {9, 4, "\xCC\xCD", 4, 0},
        {8, 42, "   File of occultation elements    ", 14, 5},
        {24, 42, "      Elements of asteroids        ", 14, 5},
        {34, 42, "      Planetary coordinates        ", 14, 5},
        {33, 5, "    Select Star Catalogue        ", 14, 5},
        {43, 5, "    Display occultation details  ", 14, 5},
        {43, 42, "      Exit menu                    ", 14, 5},
        {14, 4, "\xC7\xC4\xC4", 4, 0},
        {14, 38, "\xB6", 4, 0},
        {25, 4, "\xC7", 4, 0},
        {11, 6, "F1    ", 11, 0},
        {11, 12, "Set dates for the Search", 10, 0},
        {15, 12, "Select Search Objects", 4, 0},
        {20, 6, "s     Specify ONE asteroid", 11, 0},
        {20, 12, "Specify ONE asteroid", 10, 0},
        {21, 12, "Diameter >", 10, 0},
        {21, 30, "    0 ", 0, 2},
        {23, 6, "f g   ", 11, 0},
        {23, 20, "to ", 3, 0},
        {27, 6, "F2    ", 11, 0},
        {27, 12, "Search for Asteroids", 5, 0},
        {29, 12, "Search for Planets", 5, 0},
        {11, 44, "F5    ", 11, 0},
        {11, 50, "OCCELMNT.", 14, 0},
        {13, 44, "This file holds the data for ", 6, 0},
        {15, 44, "and for plotting predictions.", 6, 0},
        {16, 44, "Data from a new search will: ", 3, 0},
        {20, 44, "  is no file extension.", 3, 0},
        {27, 50, "Edit or add elements", 10, 0},
        {29, 50, "Sort file of elements", 10, 0},
        {37, 50, "Compute coordinates", 10, 0},
        {39, 44, "Coordinates exist for the period", 3, 0},
        {46, 6, "F4    ", 11, 0},
        {46, 12, "Summarise or plot events", 14, 0},
        {47, 12, "+ compute updates", 14, 0},
        {46, 44, "F9    ", 11, 0},
        {46, 50, "Exit to ZELMAR main menu", 12, 0},
        {36, 12, "PPM or One-off", 10, 0},
        {38, 12, "Edit One-off Catalogue", 10, 0},
        // value lines
        {17, 6, "+ -  ", 11, 0},
        {17, 32, "to:", 3, 0},
        {18, 6, "< >  ", 11, 0},
        {36, 28, "PPM    ", 14, 0},
        {39, 12, "star is ", 4, 0},
        {39, 20, "Test star ", 4, 0},
        {21, 22, " 24", 14, 0},
        {23, 12, "Mercury", 14, 0},
        {23, 23, "Neptune", 14, 0},
    });
    // The extension field shows three blanks on brown.
    EXPECT_EQ(con.cell(11, 59).bg, 6);
    EXPECT_EQ(at(11, 59, 3), "   ");
    // No "not available" lines when the catalogue is there, and no dates yet.
    EXPECT_EQ(at(24, 9, 26), std::string(26, ' '));
    EXPECT_EQ(at(13, 7, 20), std::string(20, ' '));
    EXPECT_TRUE(settings.ppm_present);
}

TEST_F(Menu3Test, WithoutTheCatalogueF1AndF2AreUnavailable) {
    // Columns 12-18 hold "Mercury" and 23-29 "Neptune", so only the pieces of the message around
    // them can be compared: from 9, from 19 and from 30.
    run("{F1}{F2}p", false);
    // The planet names of the value lines are drawn over the first line, as they always were.
    expect_texts(p->console, {
        {23, 9, "F2 ", 14, 5},
        {23, 19, "avai", 14, 5},
        {23, 30, "s the", 14, 5},
        {24, 9, "PPM catalogue not present ", 14, 5},
    });
    EXPECT_FALSE(settings.ppm_present);
    // A start of 0 stands for no period chosen: F1 did not reach the date screen, or its fields
    // would have taken the keys after it.
    EXPECT_EQ(settings.start_jd, 0);
    // F1 did nothing: still the menu.
    EXPECT_EQ(at(2, 3, 8), " Menu 3 ");
}

TEST_F(Menu3Test, DateScreenWidensThePeriodToTheTenDayGrid) {
    // 1 January 2000 is JD 2451544.5 and the grid start lies 14 days earlier, on 18 December 1999.
    // 31 January is 2451574.5 and the grid end lies 16 days later, on 16 February. The stored
    // period is therefore 60 days long and encloses the 30 days asked for.
    run("{F1}2000{ENTER}1{ENTER}1{ENTER}2000{ENTER}1{ENTER}31{ENTER}");
    EXPECT_EQ(settings.start_jd, 2451530.5);
    EXPECT_EQ(settings.end_jd, 2451590.5);
    // The 4 is the length of " to " between the two texts.
    EXPECT_EQ(at(13, 7, settings.start_text.size() + 4 + settings.end_text.size()),
              settings.start_text + " to " + settings.end_text);
    EXPECT_EQ(settings.start_text, " 1999 Dec 18 ");
    EXPECT_EQ(settings.end_text, " 2000 Feb 16 ");
    // The start text begins with a blank in column 7, so column 8 is the first one with a visible
    // character.
    EXPECT_EQ(p->console.cell(13, 8).fg, 14);
}

TEST_F(Menu3Test, DateScreenText) {
    run("{F1}");
    expect_texts(p->console, {
        {2, 1, "This routine will integrate an orbit to any selected date.", 10, 0},
        {3, 1, "The integration is performed at a 10-day interval. This means that the", 10, 0},
        {4, 1, "selected date will be the closest '10-day' date to the date selected", 10, 0},
        {6, 1, "Format for dates is: yyyy mm dd", 12, 0},
        {10, 10, "Search for Occultations starting at ", 11, 0},
        {12, 32, "and ending at", 11, 0},
    });
}

TEST_F(Menu3Test, AnEndBeforeTheStartKeepsTheDateScreen) {
    // The script stops while the date screen waits again, so the checks below see the screen as
    // the user would after the refusal.
    run("{F1}2000{ENTER}1{ENTER}1{ENTER}1999{ENTER}1{ENTER}1{ENTER}");
    EXPECT_EQ(settings.start_jd, 0);
    EXPECT_EQ(at(10, 10, 10), "Search for");
    // Back at the start year, with what was typed still in the fields.
    EXPECT_EQ(at(10, 47, 4), "2000");
    EXPECT_EQ(at(12, 47, 4), "1999");
    // The cursor is back in the first field, not in the end date that caused the refusal.
    EXPECT_EQ(p->console.cursor_row(), 10);
    EXPECT_EQ(p->console.cursor_column(), 47);
}

// After the refused 13 the cursor is still in the month. The first Escape steps back to the year,
// the second leaves the screen, and the x then reaches the menu, which ignores it.
TEST_F(Menu3Test, DateFieldsStepBackAndRefuseBadMonths) {
    // 13 is no month: asked again; Escape in the start year returns with nothing set.
    run("{F1}2000{ENTER}13{ENTER}{ESC}{ESC}x");
    EXPECT_EQ(settings.start_jd, 0);
    EXPECT_EQ(at(2, 3, 8), " Menu 3 ");
}

TEST_F(Menu3Test, DatesTypedAsTheScreenShowsThemGoPartByPart) {
    // "yyyy mm dd": a blank, "-" or "/" goes on to the next part.
    for (const char* keys : {"{F1}2027 01 01 2027 12 31{ENTER}", "{F1}2027-1-1{ENTER}2027/12/31{ENTER}",
                             "{F1}2027 1 1{ENTER}2027 12 31 "}) {
        // Settings start afresh for each spelling, so a period left by the one before cannot make
        // this one pass.
        run(keys);
        // The expected values come from the grid functions themselves: this test is about how
        // typed parts are split, while the grid's own numbers are checked in the test with the
        // literal Julian dates.
        EXPECT_EQ(settings.start_jd, search::grid_start_jd(2027, 1, 1)) << keys;
        EXPECT_EQ(settings.end_jd, search::grid_end_jd(2027, 12, 31)) << keys;
    }
}

// Each script stops right after the key that ends the bad part, be it a blank, a slash or Enter,
// so the reason is still on the screen when it is compared.
TEST_F(Menu3Test, ARefusedDateSaysWhy) {
    const struct { const char* keys; const char* says; } cases[] = {
        {"{F1}2027 21 ", "A month is 1 to 12."},
        {"{F1}2027 2 32/", "A day is 1 to 31."},
        {"{F1}2027 12 0{ENTER}", "A day is 1 to 31."},
        {"{F1}2027 1 1 2026 1 1 ", "The end comes before the start: both dates are asked for again."},
    };
    for (const auto& c : cases) {
        run(c.keys);
        EXPECT_EQ(at(14, 10, std::string(c.says).size()), c.says) << c.keys;
        EXPECT_EQ(p->console.cell(14, 10).fg, 12) << c.keys;
    }
    // The part is typed again (what is typed replaces it) and the reason goes.
    run("{F1}2027 13 1 ");
    // 13 was refused and gave its reason here; the accepted 1 must blank it again.
    EXPECT_EQ(at(14, 10, 20), std::string(20, ' '));
    // Two columns are read because a leftover 3 from the refused 13 would show as "13".
    EXPECT_EQ(at(10, 52, 2), "1 ");
    EXPECT_EQ(p->console.cursor_column(), 55);  // at the start day
    // The first pair runs backwards and is refused, so four more groups of keys fill both dates
    // again. The second pair is only one day apart and is accepted.
    run("{F1}2027 1 1 2026 1 1 2028 12 31 2029 1 1 ");
    EXPECT_EQ(settings.start_jd, search::grid_start_jd(2028, 12, 31));
    EXPECT_EQ(settings.end_jd, search::grid_end_jd(2029, 1, 1));
}

// "f" raises the first planet and "g" lowers the last, starting from Mercury and Neptune. For
// "ggggfff" the last goes Uranus, Saturn, Jupiter, Mars; the first then goes Venus, Mars, and
// since it may not pass the last, back to Mercury.
TEST_F(Menu3Test, PlanetKeysSkipTheEarth) {
    const struct { const char* keys; const char* first; const char* last; } cases[] = {
        {"gggg", "Mercury", "Mars   "},
        {"ggggf", "Venus  ", "Mars   "},
        {"ggggff", "Mars   ", "Mars   "},
        {"ggggfff", "Mercury", "Mars   "},
        {"ffff", "Saturn ", "Neptune"},
        {"ffffg", "Saturn ", "Uranus "},
        {"ffffggg", "Saturn ", "Neptune"},  // below the first planet: back to Neptune
        {"ggggffg", "Mars   ", "Neptune"},  // from Mars with the first at Mars: Neptune
        {"ggggg", "Mercury", "Venus  "},    // from Mars down, the Earth is skipped
        {"gggggg", "Mercury", "Mercury"},
        {"GGGGF", "Venus  ", "Mars   "},    // upper case acts as lower case
    };
    for (const auto& c : cases) {
        run(c.keys);
        // Names are compared at the full seven columns, so the tail of a longer name drawn before,
        // as the "ury" of Mercury, would be noticed.
        EXPECT_EQ(at(23, 12, 7), c.first) << c.keys;
        EXPECT_EQ(at(23, 23, 7), c.last) << c.keys;
    }
}

TEST_F(Menu3Test, F3TogglesTheOneOffCatalogue) {
    run("{F3}");
    EXPECT_TRUE(settings.use_one_off_catalogue);
    expect_texts(p->console, {{36, 28, "One-off", 14, 0}, {39, 12, "star is ", 3, 0}, {39, 20, "Test star ", 15, 0}});
    // The digit 3 acts as F3 does: the first key turns the one-off catalogue on and the second
    // turns it off again.
    run("{F3}3");
    EXPECT_FALSE(settings.use_one_off_catalogue);
    expect_texts(p->console, {{36, 28, "PPM    ", 14, 0}});
}

TEST_F(Menu3Test, F5SetsTheExtensionBlanksIncluded) {
    // Two letters are typed into a field of three, and the setting keeps the blank: the extension
    // is stored at its full width, not trimmed.
    run("{F5}ab{ENTER}");
    EXPECT_EQ(settings.occelmnt_extension, "ab ");
    EXPECT_EQ(at(11, 59, 3), "ab ");
}

TEST_F(Menu3Test, KeysTypedAfterF5AreTheNextKeys) {
    with_asteroids({1, 2, 3});
    // F4 follows Enter with no empty poll between them. It must reach the menu as a key of its own
    // and not be swallowed by what F5 does after the extension.
    run("{F5}plt{ENTER}{F4}");
    EXPECT_EQ(settings.occelmnt_extension, "plt");
    EXPECT_EQ(at(2, 3, 10), " Menu 3.4 ");
    EXPECT_EQ(at(10, 60, 14), " OCCELMNT.plt ");
}

TEST_F(Menu3Test, IgnoresArrowsAndOtherCharacters) {
    // The final F3 shows that the menu was still reading keys: none of those before it left the
    // menu or stopped it.
    run("{UP}{LEFT}xz!{F3}");
    EXPECT_TRUE(settings.use_one_off_catalogue);
}

TEST_F(Menu3Test, ExitQuestion) {
    run("{F9}");
    // 28 is colour 12 blinking. The blanks after the question wipe the end of the longer menu line
    // it replaces.
    expect_texts(p->console, {{46, 50, "Are you sure?             ", 28, 0}});
    EXPECT_FALSE(exited);
    run("{F9}n");
    EXPECT_FALSE(exited);
    EXPECT_EQ(at(46, 50, 24), "Exit to ZELMAR main menu");
    // x leaves the question open, so the Y after it still answers, and upper case counts as well.
    run("{F9}xY");
    EXPECT_TRUE(exited);
    EXPECT_EQ(exit_status, 0);
}

TEST_F(Menu3Test, SearchNeedsAPeriod) {
    run("{F2}");
    EXPECT_EQ(settings.delta_t_hours, 0);
    // The stored period runs from 18 December 1999 to 16 February 2000, with its middle at JD
    // 2451560.5, 17 January 2000. Taking the start instead would give the 64 s of 1999, so this
    // case tells the two apart.
    run("{F1}2000{ENTER}1{ENTER}1{ENTER}2000{ENTER}1{ENTER}31{ENTER}{F2}");
    // The middle of the period falls in 2000: 65 s from the file.
    EXPECT_FLOAT_EQ(settings.delta_t_hours, 65.0f / 3600.0f);
}

}  // namespace
}  // namespace zelmar::app

namespace zelmar::app {
namespace {

// Codes 53 and 52 answer at once, while 71 uses up a key. The script holds just two keys for the
// four calls; one wait too many would throw ScriptEnded and fail the test.
TEST(MenuErrorTrapTest, SkipsMissingFilesAndAsksAgainForOthers) {
    auto p = test_support::scripted_platform("/nonexistent", "xx");
    MenuErrorTrap trap(*p);
    EXPECT_EQ(trap(53), platform::TrapAnswer::skip);
    EXPECT_EQ(trap(52), platform::TrapAnswer::skip);
    EXPECT_EQ(trap.last_error_code(), 52);

    EXPECT_EQ(trap(71), platform::TrapAnswer::retry);  // waits for one key
    // 58 is the length of the printer message, which must be wiped from row 41 once the key has
    // come.
    EXPECT_EQ(p->console.row_text(41).substr(0, 58), std::string(58, ' '));
    EXPECT_EQ(trap.last_error_code(), 71);

    // The general message appears where the cursor stands, not on a fixed row like the printer's,
    // so the cursor is placed first.
    p->console.locate(10, 1);
    EXPECT_EQ(trap(61), platform::TrapAnswer::retry);
    EXPECT_EQ(p->console.row_text(10).substr(0, 17), "Error Number  61 ");
}

TEST(MenuErrorTrapTest, ThePrinterMessageStandsUntilAKey) {
    auto p = test_support::scripted_platform("/nonexistent", "");
    MenuErrorTrap trap(*p);
    // With no key in the script the wait itself throws, before the message is wiped, and that
    // keeps it on the screen for the next check.
    EXPECT_THROW(trap(71), platform::ScriptEnded);
    EXPECT_EQ(p->console.row_text(41).substr(0, 58), "Printer error - printer off-line. Press any key when ready");
}

}  // namespace
}  // namespace zelmar::app
