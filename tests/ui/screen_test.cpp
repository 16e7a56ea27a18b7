/*
 * Runs the field editors, the box and the spinner against a console in memory. An editor test
 * passes its keys to scripted_platform as text, with special keys in braces, then checks the
 * returned text and often back_flag, which tells the caller whether the user left backwards. The
 * box and spinner tests use a console of their own and read its cells. A field comes back at its
 * full width, so the expected texts include the blanks at the end.
 */
#include <gtest/gtest.h>

#include "test_support/scripted_platform.hpp"
#include "ui/screen.hpp"

namespace zelmar::ui {
namespace {

// One run of the editor. The length of `before` is also the width of the field, so a blank field
// of four cells is written as four blanks.
struct EditCase {
    const char* name;
    const char* before;  // what stands in the field first
    int kind;
    const char* keys;
    const char* result;
    // The expected back_flag after the editor has returned.
    bool back;
};

// Runs the editor over a field at row 5, column 10 holding `before`.
std::pair<std::string, bool> edit(const EditCase& c) {
    auto p = test_support::scripted_platform("/nonexistent", c.keys);
    p->console.locate(5, 10);
    // The editor is told a place and a width but not the contents, so the starting text has to be
    // on the console before the call.
    p->console.print(c.before);
    p->back_flag = !c.back;  // the editor must set or clear it either way
    const std::string text = edit_field(*p, 5, 10, static_cast<int>(std::string_view(c.before).size()), c.kind);
    return {text, p->back_flag};
}

// The cursor starts on the first cell and stays on the last when typing goes on: with four cells,
// 1 2 3 4 fill the field and 5 replaces the 4, giving "1235". End goes to the last cell of the
// field, Tab to the one behind the last character: in "ab  " an x after Tab lands in the third
// cell. A field of one cell returns after a single key, so those scripts need no Enter.
TEST(EditField, KeysAndKinds) {
    const EditCase cases[] = {
        {"one-cell field ends after one key", " ", kTextField, "y", "y", false},
        {"one-cell field: Left keeps the character", "q", kTextField, "{LEFT}", "q", false},
        {"one-cell field: Escape ends without the flag", "q", kTextField, "{ESC}", "q", false},
        {"typing past the end overwrites the last cell", "    ", kWholeField, "12345{ENTER}", "1235", false},
        {"kind 1 ignores the point and letters", "    ", kWholeField, "1.a2{ENTER}", "12  ", false},
        {"kind 0 takes the point, not letters", "    ", kDecimalField, "1.a2{ENTER}", "1.2 ", false},
        {"kind 2 takes [ but not the comma", "    ", kTextField, "[,a{ENTER}", "[a  ", false},
        {"kind 0 takes the colon", "     ", kDecimalField, "12:30{ENTER}", "12:30", false},
        {"Escape leaves backwards", "ab", kTextField, "{ESC}", "ab", true},
        {"Up leaves backwards", "ab", kTextField, "x{UP}", "xb", true},
        {"Down leaves forwards", "ab", kTextField, "x{DOWN}", "xb", false},
        {"Insert at the first cell shifts right and loses the last", "abcd", kTextField, "{INS}{ENTER}", " abc", false},
        {"Delete pulls the rest left", "abcd", kTextField, "{RIGHT}{DEL}{ENTER}", "acd ", false},
        {"Backspace removes the character before the cursor", "abcd", kTextField, "{END}{BS}{ENTER}", "abd ", false},
        {"Backspace at the first cell does nothing", "abcd", kTextField, "{BS}{ENTER}", "abcd", false},
        {"Tab goes after the last non-blank", "ab  ", kTextField, "{TAB}x{ENTER}", "abx ", false},
        {"Tab in a blank field goes to the start", "    ", kTextField, "{TAB}x{ENTER}", "x   ", false},
        {"Home and End", "abcd", kTextField, "{END}z{HOME}y{ENTER}", "ybcz", false},
        {"Left at the start stays in the field", "abcd", kTextField, "{LEFT}{LEFT}z{ENTER}", "zbcd", false},
        {"extended keys that are no control are ignored", "ab", kTextField, "{PGUP}z{ENTER}", "zb", false},
    };
    for (const auto& c : cases) {
        const auto [text, back] = edit(c);
        EXPECT_EQ(text, c.result) << c.name;
        EXPECT_EQ(back, c.back) << c.name;
    }
}

TEST(EditField, APathFieldTakesTheSlashAsNoOtherKindDoes) {
    const EditCase cases[] = {
        {"a path field takes /", "        ", kPathField, "/tmp/a.b{ENTER}", "/tmp/a.b", false},
        {"a text field does not", "        ", kTextField, "/tmp/a.b{ENTER}", "tmpa.b  ", false},
    };
    // The text field drops both slashes, so six characters are left and two blanks fill the field
    // of eight.
    for (const auto& c : cases) EXPECT_EQ(edit(c).first, c.result) << c.name;
}

// The parts of a date typed one after another as "yyyy mm dd": each field of the date ends at
// a separator, which is not typed in.
TEST(DatePart, ABlankADashOrASlashGoesOnToTheNextPart) {
    const struct { const char* keys; const char* year; const char* month; const char* day; } cases[] = {
        {"2027 01 05{ENTER}", "2027", "01", "05"},
        {"2027-1-5{ENTER}", "2027", "1 ", "5 "},
        {"2027/12/31{ENTER}", "2027", "12", "31"},
        {"2027  1  5{ENTER}", "2027", "1 ", "5 "},   // a separator first in a blank part is passed over
        {" 2027 1 5{ENTER}", "2027", "1 ", "5 "},
        {"2027{ENTER}1{ENTER}5{ENTER}", "2027", "1 ", "5 "},  // Enter as before
    };
    for (const auto& c : cases) {
        // One platform serves the three calls: keys left over by one part are read by the next, so
        // the parts must be edited in the order they are typed.
        auto p = test_support::scripted_platform("/nonexistent", c.keys);
        for (const int col : {10, 20, 30}) print_at(p->console, 5, col, "    ", 7);
        EXPECT_EQ(edit_date_part(*p, 5, 10, 4), c.year) << c.keys;
        // In "2027  1  5" the first blank ends the year. The second meets a month still blank and
        // is passed over, so that it does not end the month before its digit comes.
        EXPECT_EQ(edit_date_part(*p, 5, 20, 2), c.month) << c.keys;
        EXPECT_EQ(edit_date_part(*p, 5, 30, 2), c.day) << c.keys;
        EXPECT_FALSE(p->back_flag) << c.keys;
    }
    // A part that already holds a value goes on with it at a separator; a digit typed first
    // replaces it.
    auto p = test_support::scripted_platform("/nonexistent", " 1 ");
    print_at(p->console, 5, 10, "12", 7);
    // The cells hold "12" in both calls. The first blank ends the part as it stands; then the 1
    // clears the old value, or the result would be "12" again, and the last blank ends it.
    EXPECT_EQ(edit_date_part(*p, 5, 10, 2), "12");
    EXPECT_EQ(edit_date_part(*p, 5, 10, 2), "1 ");
}

TEST(EditField, TheCallerHearsOfEachCharacterTheFieldRefuses) {
    auto p = test_support::scripted_platform("/nonexistent", "-3.7,a{ENTER}");
    std::string refused;
    FieldOptions options;
    // The list is captured by reference and filled while the editor runs. The minus is accepted in
    // a whole-number field, so it is not reported.
    options.on_refused = [&](char c) { refused.push_back(c); };
    EXPECT_EQ(edit_field(*p, 5, 10, 4, kWholeField, options), "-37 ");
    EXPECT_EQ(refused, ".,a");
}

TEST(EditField, TypesInYellowAndHidesTheCursorOnLeaving) {
    auto p = test_support::scripted_platform("/nonexistent", "7{ENTER}");
    // Sets another colour first, so that the 14 found in the cell must come from the editor.
    p->console.set_colour(3);
    edit_field(*p, 2, 2, 3, kWholeField);
    EXPECT_EQ(p->console.cell(2, 2).fg, 14);
    EXPECT_FALSE(p->console.cursor_visible());
}

TEST(DrawBox, RedDoubleLinesWithTitleSeparator) {
    platform::Console con;
    draw_box(con, 4, 38, 7, 31);
    // row_text counts from 0, so offset 3 is column 4, the left edge. A corner, 32 line characters
    // and a corner fill columns 4 to 37; the blank behind them shows that the right edge stands
    // one column before the 38 passed in.
    EXPECT_EQ(con.row_text(7).substr(3, 35), "\xC9" + std::string(32, '\xCD') + "\xBB ");
    EXPECT_EQ(con.row_text(8).substr(3, 34), "\xBA" + std::string(32, ' ') + "\xBA");
    // The line under the title is drawn two rows below the top edge and joins both sides.
    EXPECT_EQ(con.row_text(9).substr(3, 34), "\xCC" + std::string(32, '\xCD') + "\xB9");
    EXPECT_EQ(con.row_text(31).substr(3, 34), "\xC8" + std::string(32, '\xCD') + "\xBC");
    EXPECT_EQ(con.cell(20, 37).fg, 4);
    EXPECT_EQ(con.foreground(), 4);
}

TEST(Spinner, TurnsAndPutsTheCursorBack) {
    platform::Console con;
    // A place away from the spinner's cell at row 1, column 78, so the checks at the end show that
    // the cursor was brought back.
    con.locate(10, 20);
    short state = 0;
    std::string seen;
    // Four shapes make a turn, so the fifth step shows the first shape again and leaves the state
    // at 1, as after the first step.
    for (int i = 0; i < 5; ++i) {
        spinner_step(con, state);
        seen.push_back(static_cast<char>(con.char_at(1, 78)));
    }
    EXPECT_EQ(seen, "\xB3/\xC4\\\xB3");
    EXPECT_EQ(state, 1);
    EXPECT_EQ(con.cell(1, 78).fg, 14);
    EXPECT_EQ(con.cursor_row(), 10);
    EXPECT_EQ(con.cursor_column(), 20);
}

}  // namespace
}  // namespace zelmar::ui
