/*
 * Keeps a text screen of 80 columns as an array of cells, with a cursor, current colours and a
 * window of rows that scrolls. Text goes through print, which fills cells row by row and calls
 * new_line to wrap; new_line scrolls the window when the cursor stands on its last row. Rows and
 * columns count from 1. Printing, clearing, changing the mode and locating the cursor raise
 * revision_.
 */
#include "platform/console.hpp"

#include <algorithm>
#include <stdexcept>

#include "platform/cp437.hpp"

namespace zelmar::platform {

Console::Console(int rows) : rows_(rows), cells_(static_cast<size_t>(rows) * kColumns), win_bottom_(rows) {}

void Console::set_mode(int rows) {
    // Refused before anything is changed, so the old screen survives a bad mode.
    if (rows != 43 && rows != 50 && rows != 60) throw std::invalid_argument("screen mode must be 43, 50 or 60 lines");
    rows_ = rows;
    cells_.assign(static_cast<size_t>(rows) * kColumns, Cell{' ', static_cast<std::uint8_t>(fg_ & 15),
                                                              static_cast<std::uint8_t>(bg_), false});
    win_top_ = 1;
    win_bottom_ = rows;
    row_ = col_ = 1;
    pending_wrap_ = false;
    ++revision_;
}

void Console::set_colour(int fg, int bg) {
    // A negative value keeps the current colour. Bit 16 is a flag apart from the colour: 20 prints
    // in colour 4 with the flag set, and blanked cells drop it.
    if (fg >= 0) fg_ = fg & 31;
    if (bg >= 0) bg_ = bg & 7;
}

void Console::locate(int row, int column) {
    row_ = std::clamp(row, 1, rows_);
    col_ = std::clamp(column, 1, kColumns);
    pending_wrap_ = false;
    ++revision_;
}

Cell& Console::at(int row, int column) {
    // No clamping here, unlike cell(): callers must pass a row and column on the screen.
    return cells_[static_cast<size_t>(row - 1) * kColumns + static_cast<size_t>(column - 1)];
}

const Cell& Console::cell(int row, int column) const {
    row = std::clamp(row, 1, rows_);
    column = std::clamp(column, 1, kColumns);
    return cells_[static_cast<size_t>(row - 1) * kColumns + static_cast<size_t>(column - 1)];
}

void Console::scroll_window() {
    // Going downwards, each row is read before it is overwritten.
    for (int r = win_top_; r < win_bottom_; ++r)
        for (int c = 1; c <= kColumns; ++c) at(r, c) = at(r + 1, c);
    for (int c = 1; c <= kColumns; ++c)
        at(win_bottom_, c) = Cell{' ', static_cast<std::uint8_t>(fg_ & 15), static_cast<std::uint8_t>(bg_), false};
}

void Console::new_line() {
    col_ = 1;
    pending_wrap_ = false;
    // A cursor outside the window (the caller located it there) moves down without scrolling.
    if (row_ == win_bottom_) scroll_window();
    else if (row_ < rows_) ++row_;
}

void Console::print(std::string_view cp437) {
    const Cell coloured{' ', static_cast<std::uint8_t>(fg_ & 15), static_cast<std::uint8_t>(bg_), (fg_ & 16) != 0};
    for (size_t i = 0; i < cp437.size();) {
        // The wrap waits until another character comes. A full row of 80 followed by print_line's
        // new_line therefore moves down one row, not two, and text ending in the window's last
        // cell does not scroll it.
        if (pending_wrap_) new_line();
        // The characters that go on this row; after one in column 80 the next wraps.
        const size_t n = std::min(static_cast<size_t>(kColumns - col_ + 1), cp437.size() - i);
        Cell* cell = &at(row_, col_);
        for (size_t k = 0; k < n; ++k, ++cell) {
            *cell = coloured;
            cell->ch = static_cast<unsigned char>(cp437[i + k]);
        }
        i += n;
        col_ += static_cast<int>(n);
        if (col_ > kColumns) {
            col_ = kColumns;
            pending_wrap_ = true;
        }
    }
    ++revision_;
}

void Console::print_line(std::string_view cp437) {
    print(cp437);
    new_line();
    ++revision_;
}

void Console::clear() {
    std::fill(cells_.begin(), cells_.end(), Cell{' ', static_cast<std::uint8_t>(fg_ & 15), static_cast<std::uint8_t>(bg_), false});
    // The whole screen is blanked, but the cursor goes to the top of the window, which stays as
    // set.
    row_ = win_top_;
    col_ = 1;
    pending_wrap_ = false;
    ++revision_;
}

void Console::clear_window() {
    for (int r = win_top_; r <= win_bottom_; ++r)
        for (int c = 1; c <= kColumns; ++c)
            at(r, c) = Cell{' ', static_cast<std::uint8_t>(fg_ & 15), static_cast<std::uint8_t>(bg_), false};
    row_ = win_top_;
    col_ = 1;
    pending_wrap_ = false;
    ++revision_;
}

void Console::set_window(int top, int bottom) {
    top = std::clamp(top, 1, rows_);
    // Clamped against the adjusted top, so the window has at least one row even when bottom is
    // given above top.
    bottom = std::clamp(bottom, top, rows_);
    win_top_ = top;
    win_bottom_ = bottom;
    row_ = top;
    col_ = 1;
    pending_wrap_ = false;
}

void Console::reset_window() { set_window(1, rows_); }

std::string Console::row_text(int row) const {
    std::string out(kColumns, ' ');
    for (int c = 1; c <= kColumns; ++c) out[static_cast<size_t>(c - 1)] = static_cast<char>(cell(row, c).ch);
    return out;
}

std::string Console::screen_utf8() const {
    std::string out;
    for (int r = 1; r <= rows_; ++r) {
        out += cp437_to_utf8(row_text(r));
        out += '\n';
    }
    return out;
}

}  // namespace zelmar::platform
