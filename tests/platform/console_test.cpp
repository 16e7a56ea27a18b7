/*
 * Drives an 80-column text screen and reads back what landed in its cells, with rows and columns
 * counted from 1. Printing depends on state left by earlier calls: the cursor, the current colour
 * and the scroll window. A test therefore sets what it needs before it prints, then looks at
 * cells, rows or the cursor. The last two tests check the conversion of character codes to
 * Unicode, first through the whole screen, then code by code.
 */
#include <gtest/gtest.h>

#include "platform/console.hpp"
#include "platform/cp437.hpp"

namespace zelmar::platform {
namespace {

TEST(Console, PrintsAtTheCursorInTheCurrentColour) {
    Console con;
    con.set_colour(14, 6);
    // The 8 characters fill columns 3 to 10, so the M stands in column 4 and the cursor rests in
    // column 11.
    con.locate(2, 3);
    con.print(" Menu 3 ");
    EXPECT_EQ(con.char_at(2, 4), 'M');
    EXPECT_EQ(con.cell(2, 4).fg, 14);
    EXPECT_EQ(con.cell(2, 4).bg, 6);
    EXPECT_EQ(con.cursor_column(), 11);
    con.set_colour(28);  // 16 added: blinking light red
    con.print("x");
    EXPECT_TRUE(con.cell(2, 11).blink);
    EXPECT_EQ(con.cell(2, 11).fg, 12);
}

TEST(Console, TheLastColumnDoesNotScrollUntilMoreIsPrinted) {
    Console con;
    con.locate(50, 1);
    con.print(std::string(80, '\xCD'));
    EXPECT_EQ(con.char_at(50, 80), 0xCD);
    EXPECT_EQ(con.char_at(49, 1), ' ');  // no scroll yet: the frame's corner stays put
    con.print("z");                      // the next character wraps and scrolls
    EXPECT_EQ(con.char_at(49, 1), 0xCD);
    EXPECT_EQ(con.char_at(50, 1), 'z');
}

TEST(Console, ATextLongerThanTheRowGoesOnOverTheNextRowsInItsColour) {
    Console con;
    con.set_colour(11, 1);
    con.locate(10, 75);
    std::string text;
    // 80 is not a multiple of 26, so row 11 starts with "g" and row 12 with "i": a row repeated or
    // skipped would show.
    for (int i = 0; i < 170; ++i) text += static_cast<char>('a' + i % 26);
    con.print(text);
    // 6 characters on row 10, 80 on rows 11 and 12, the last 4 on row 13.
    EXPECT_EQ(con.row_text(10).substr(74), text.substr(0, 6));
    EXPECT_EQ(con.row_text(11), text.substr(6, 80));
    EXPECT_EQ(con.row_text(12), text.substr(86, 80));
    EXPECT_EQ(con.row_text(13).substr(0, 5), text.substr(166) + " ");
    EXPECT_EQ(con.row_text(10).substr(0, 74), std::string(74, ' '));
    EXPECT_EQ(con.cursor_row(), 13);
    EXPECT_EQ(con.cursor_column(), 5);
    for (int column = 1; column <= 80; ++column) {
        EXPECT_EQ(con.cell(12, column).fg, 11);
        EXPECT_EQ(con.cell(12, column).bg, 1);
    }
    EXPECT_EQ(con.cell(13, 5).fg, 7);  // untouched past the text
}

TEST(Console, PrintWindowConfinesScrolling) {
    Console con;
    con.locate(1, 1);
    con.print("title");
    con.locate(45, 1);
    con.print("footer");
    con.set_window(3, 43);
    for (int i = 0; i < 50; ++i) con.print_line("line " + std::to_string(i));
    EXPECT_EQ(con.row_text(1).substr(0, 5), "title");
    EXPECT_EQ(con.row_text(45).substr(0, 6), "footer");
    // 50 lines through a 41-row window: the last one printed stands on row 42, row 43 is new.
    EXPECT_EQ(con.row_text(42).substr(0, 7), "line 49");
    EXPECT_EQ(con.row_text(3).substr(0, 8), "line 10 ");
    con.clear_window();
    EXPECT_EQ(con.row_text(3), std::string(80, ' '));
    EXPECT_EQ(con.row_text(1).substr(0, 5), "title");
}

TEST(Console, ModesClearTheScreenAndResetTheWindow) {
    Console con;
    con.set_window(3, 43);
    // At 43 rows the old window's bottom already equals the expected one, so only the top shows
    // the reset; the changes to 60 and 50 test the bottom.
    for (int rows : {43, 60, 50}) {
        con.print("x");
        con.set_mode(rows);
        EXPECT_EQ(con.rows(), rows);
        EXPECT_EQ(con.window_top(), 1);
        EXPECT_EQ(con.window_bottom(), rows);
        EXPECT_EQ(con.char_at(1, 1), ' ');
    }
    EXPECT_THROW(con.set_mode(25), std::invalid_argument);
}

TEST(Console, ScreenTextIsUtf8WithEightyCharactersPerRow) {
    Console con(43);
    con.locate(1, 1);
    con.print("\xC9\xCD\xBB\xF8");
    const std::string text = con.screen_utf8();
    // Three line-drawing characters of 3 bytes each and a degree sign of 2 make the 11 bytes.
    EXPECT_EQ(text.substr(0, 11), "\u2554\u2550\u2557\u00B0");
    size_t lines = 0;
    for (char c : text) lines += c == '\n';
    EXPECT_EQ(lines, 43u);
}

TEST(Cp437, LineDrawingAndSpecialCharacters) {
    const struct { unsigned char c; char32_t u; } cases[] = {
        {201, U'\u2554'}, {205, U'\u2550'}, {187, U'\u2557'}, {186, U'\u2551'}, {200, U'\u255A'},
        {188, U'\u255D'}, {204, U'\u2560'}, {185, U'\u2563'}, {199, U'\u255F'}, {196, U'\u2500'},
        {182, U'\u2562'}, {179, U'\u2502'}, {248, U'\u00B0'}, {'A', U'A'}, {0, U' '}, {1, U'\u263A'},
    };
    for (const auto& c : cases) EXPECT_EQ(cp437_to_unicode(c.c), c.u) << int(c.c);
}

}  // namespace
}  // namespace zelmar::platform
