#pragma once
// The text console: a cell buffer of rows x 80, each cell a CP437 code with its colours, a
// cursor, a current colour and a print window that confines printing and scrolling. The
// program draws only here; a display backend shows the buffer (or nothing, when headless).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zelmar::platform {

struct Cell {
    unsigned char ch = ' ';
    std::uint8_t fg = 7;   // 0-15
    std::uint8_t bg = 0;   // 0-7
    bool blink = false;
    bool operator==(const Cell&) const = default;
};

class Console {
public:
    static constexpr int kColumns = 80;

    explicit Console(int rows = 50);

    int rows() const { return rows_; }
    // 43, 50 or 60 lines: the screen is cleared, the print window reset, the cursor homed.
    void set_mode(int rows);

    // Foreground 0-15, 16 added makes it blink; background 0-7 (a negative one is kept).
    void set_colour(int fg, int bg = -1);
    int foreground() const { return fg_; }
    int background() const { return bg_; }

    // 1-based row and column; values outside the screen are clamped.
    void locate(int row, int column);
    int cursor_row() const { return row_; }
    int cursor_column() const { return col_; }
    void show_cursor(bool visible) { cursor_visible_ = visible; ++revision_; }
    bool cursor_visible() const { return cursor_visible_; }

    // Prints at the cursor in the current colour and moves the cursor on. A line that reaches
    // column 80 continues on the next row; a new row below the print window scrolls the window.
    void print(std::string_view cp437);
    // print, then the cursor goes to column 1 of the next row (scrolling at the window's foot).
    void print_line(std::string_view cp437 = {});

    // Clears the whole screen to blanks in the current background; cursor to the window's top.
    void clear();
    // Clears only the rows of the print window.
    void clear_window();

    // Printing and scrolling are confined to rows top..bottom (the cursor moves to top).
    void set_window(int top, int bottom);
    void reset_window();
    int window_top() const { return win_top_; }
    int window_bottom() const { return win_bottom_; }

    const Cell& cell(int row, int column) const;
    unsigned char char_at(int row, int column) const { return cell(row, column).ch; }
    // The CP437 characters of one row (80 bytes).
    std::string row_text(int row) const;
    // The whole screen as UTF-8 text: one line per row, 80 characters each, "\n" after each.
    std::string screen_utf8() const;

    // Bumped on every change, so a display knows when to redraw.
    std::uint64_t revision() const { return revision_; }

private:
    Cell& at(int row, int column);
    void new_line();
    void scroll_window();

    int rows_;
    std::vector<Cell> cells_;
    int fg_ = 7;
    int bg_ = 0;
    int row_ = 1;
    int col_ = 1;
    bool pending_wrap_ = false;
    bool cursor_visible_ = false;
    int win_top_ = 1;
    int win_bottom_;
    std::uint64_t revision_ = 0;
};

class Canvas;

// Shows a console somewhere. The headless display shows nothing.
class Display {
public:
    virtual ~Display() = default;
    // force: show it now even if shown a moment ago (the program is about to wait for a key).
    virtual void present(const Console& console, bool force) = 0;
    // Shows the graphics screen where the display can draw it, with a caption line (where
    // the picture was saved); a display that cannot shows the console, which says the same.
    virtual void present_graphics(const Canvas& /*canvas*/, const std::string& /*caption*/, const Console& console,
                                  bool force) {
        present(console, force);
    }
    // A person is looking at it (a real terminal), so a desktop window may be opened too.
    virtual bool interactive() const { return false; }
    // Gives the terminal back (end of program, or before a fatal message).
    virtual void restore() {}
};

class HeadlessDisplay final : public Display {
public:
    void present(const Console&, bool) override {}
};

}  // namespace zelmar::platform
