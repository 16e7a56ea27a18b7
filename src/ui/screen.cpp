/*
 * Handles keyboard input and text drawing for menus and forms on a character screen. The field
 * editor keeps no copy of the text: keys change cells on the screen, and those cells are read back
 * as the result when the field is left. The platform's back flag tells the caller whether the user
 * went backwards. The drawing helpers set the console's current colour and do not put the old one
 * back, so it stays in force for later output.
 */
#include "ui/screen.hpp"

#include "ui/number_text.hpp"

#include <algorithm>
#include <cctype>

namespace zelmar::ui {

using platform::Console;
using platform::Platform;
namespace scan = platform::scan;

namespace {

// A decimal field takes all that a whole-number field does, and the text and path kinds take all
// that a decimal field does. kNumberField stands apart, with neither signs nor a point. As an
// unsigned char, a byte above 127 compares as a large value and is refused by every kind.
bool accepted(int kind, unsigned char c) {
    const bool whole = c == ' ' || (c >= '0' && c <= '9') || c == '+' || c == '-';
    if (kind == kWholeField) return whole;
    if (kind == kNumberField)
        return c == ' ' || c == '~' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    const bool decimal = whole || c == '.' || c == ':';
    if (kind == kDecimalField) return decimal;
    if (kind == kPathField && c == '/') return true;
    // The range also covers the six characters between "Z" and "a", so a backslash or "_" is
    // accepted here, while "/" needs kPathField.
    return decimal || (c >= 'A' && c <= 'z');
}

enum class Control { none, enter, up, down, left, right, home, end, insert, del, backspace, tab };

Control control_of(const std::string& key) {
    if (key.size() == 1) {
        switch (key[0]) {
            case 13: return Control::enter;
            case 27: return Control::up;  // Escape is treated exactly as Up
            case 8: return Control::backspace;
            case 9: return Control::tab;
            default: return Control::none;
        }
    }
    // Extended keys come as two bytes, a zero followed by the scan code.
    if (key.size() == 2 && key[0] == '\0') {
        switch (key[1]) {
            case scan::kUp: return Control::up;
            case scan::kDown: return Control::down;
            case scan::kLeft: return Control::left;
            case scan::kRight: return Control::right;
            case scan::kHome: return Control::home;
            case scan::kEnd: return Control::end;
            case scan::kInsert: return Control::insert;
            case scan::kDelete: return Control::del;
            default: return Control::none;
        }
    }
    return Control::none;
}

// Writes one character at a cell in the current colour, leaving the cursor alone.
void put_char(Console& console, int row, int column, unsigned char c) {
    console.locate(row, column);
    console.print(std::string(1, static_cast<char>(c)));
}

}  // namespace

std::string edit_field(Platform& p, int row, int column, int width, int kind) {
    return edit_field(p, row, column, width, kind, FieldOptions{});
}

std::string edit_field(Platform& p, int row, int column, int width, int kind, const FieldOptions& options) {
    Console& con = p.console;
    width = std::max(width, 1);
    int pos = 0;
    bool any_key = false;  // a key was acted on in this field
    con.set_colour(14);
    for (;;) {
        con.locate(row, column + pos);
        con.show_cursor(true);
        const std::string key = p.wait_key();
        const Control ctl = control_of(key);
        // Tested before the kind's own characters, so a listed blank or "-" ends the field even
        // where the kind would accept it as text. With the default options the list is empty and
        // no key is a separator.
        const bool separator = key.size() == 1 && key[0] != '\0' &&
                               options.next_part_keys.find(key[0]) != std::string_view::npos;
        if (separator) {
            bool blank = true;
            for (int i = 0; i < width && blank; ++i) blank = con.char_at(row, column + i) == ' ';
            // A field that already shows a value is not passed over: a separator as the first key
            // leaves it at once with that value.
            if (!any_key && blank) continue;
            p.tone(2000, 0);
            p.back_flag = false;
            break;
        }
        const bool typed = key.size() == 1 && ctl == Control::none && accepted(kind, static_cast<unsigned char>(key[0]));
        if (!typed && ctl == Control::none) {
            p.tone(700, 0);
            if (options.on_refused && key.size() == 1 && key[0] != '\0') options.on_refused(key[0]);
            continue;
        }
        // Here pos is still 0, because a control key would have set any_key. Moving the cursor
        // first therefore turns the replacement off, and typing then overwrites single cells.
        if (typed && !any_key && options.replace_on_typing)
            for (int i = 0; i < width; ++i) put_char(con, row, column + i, ' ');
        any_key = true;
        p.tone(2000, 0);
        p.back_flag = false;
        if (typed) {
            put_char(con, row, column + pos, static_cast<unsigned char>(key[0]));
            ++pos;
        }
        // A one-character field ends after any accepted key, without the back flag.
        if (width == 1 || ctl == Control::enter || ctl == Control::down) break;
        if (ctl == Control::up) {
            p.back_flag = true;
            break;
        }
        auto char_at = [&](int i) { return con.char_at(row, column + i); };
        switch (ctl) {
            case Control::left: --pos; break;
            case Control::right: ++pos; break;
            case Control::home: pos = 0; break;
            case Control::end: pos = width - 1; break;
            case Control::insert:
                // Works from the right end so that each cell is read before it is overwritten; the
                // last character drops off. "abcd" with pos 1 becomes "a bc". Delete and backspace
                // copy the other way for the same reason.
                for (int i = width - 1; i > pos; --i) put_char(con, row, column + i, char_at(i - 1));
                put_char(con, row, column + pos, ' ');
                break;
            case Control::del:
                for (int i = pos; i < width - 1; ++i) put_char(con, row, column + i, char_at(i + 1));
                put_char(con, row, column + width - 1, ' ');
                break;
            case Control::backspace:
                if (pos > 0) {
                    for (int i = pos - 1; i < width - 1; ++i) put_char(con, row, column + i, char_at(i + 1));
                    put_char(con, row, column + width - 1, ' ');
                    --pos;
                }
                break;
            case Control::tab: {
                int last = width - 1;
                while (last >= 0 && char_at(last) == ' ') --last;
                // A blank field gives 0; a full one gives width, which the clamp below brings back
                // to the last cell.
                pos = last + 1;
                break;
            }
            default: break;
        }
        // Typing on at the end of the field overwrites its last cell, since the cursor cannot
        // leave it.
        pos = std::clamp(pos, 0, width - 1);
    }
    con.show_cursor(false);
    std::string text;
    for (int i = 0; i < width; ++i) text.push_back(static_cast<char>(con.char_at(row, column + i)));
    return text;
}

std::string edit_date_part(Platform& p, int row, int column, int width) {
    FieldOptions options;
    options.next_part_keys = " -/";
    options.replace_on_typing = true;
    // kWholeField takes a blank and "-" as text, but the separator test comes first, so neither
    // can be typed into a date part; "+" still can.
    return edit_field(p, row, column, width, kWholeField, options);
}

void draw_box(Console& console, int left, int right, int top, int bottom) {
    console.set_colour(4, 0);
    // The two corners take one column each: left 1 and right 80 give a run of 78, which puts the
    // right border in column 79.
    const std::string run(static_cast<size_t>(std::max(right - left - 2, 0)), '\xCD');
    const std::string blanks(run.size(), ' ');
    console.locate(top, left);
    console.print("\xC9" + run + "\xBB");
    for (int r = top + 1; r <= bottom - 1; ++r) {
        console.locate(r, left);
        console.print("\xBA" + blanks + "\xBA");
    }
    console.locate(bottom, left);
    console.print("\xC8" + run + "\xBC");
    console.locate(top + 2, left);
    console.print("\xCC" + run + "\xB9");
}

void spinner_step(Console& console, short& state) {
    static constexpr char kSpinner[4] = {'\xB3', '/', '\xC4', '\\'};
    const int row = console.cursor_row();
    const int col = console.cursor_column();
    console.set_colour(14);
    console.locate(1, 78);
    console.print(std::string(1, kSpinner[state & 3]));
    // Wraps from 3 to 0. The mask above keeps the index inside the table even if the caller starts
    // with another value.
    state = static_cast<short>(state >= 3 ? 0 : state + 1);
    console.locate(row, col);
}

char wait_for_choice(Platform& p, std::string_view choices) {
    for (;;) {
        const std::string key = p.wait_key();
        if (key.size() != 1 || key[0] == '\0') continue;
        // The key is lowered before the search, so choices must hold lower-case letters; an
        // upper-case one could never match.
        const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(key[0])));
        if (choices.find(c) != std::string_view::npos) return c;
    }
}

platform::TrapAnswer ask_to_retry(Platform& p, int code) {
    Console& con = p.console;
    if (code == platform::err::kNotReady) {
        con.locate(41, 1);
        con.print("Printer error - printer off-line. Press any key when ready");
        p.wait_key();
        con.locate(41, 1);
        // 58 is the length of the message above; a longer text needs more blanks here to be wiped
        // out.
        con.print(std::string(58, ' '));
        return platform::TrapAnswer::retry;
    }
    con.print(error_number_text(code));
    p.wait_key();
    return platform::TrapAnswer::retry;
}

// decimal_text puts a blank in front of a non-negative number, which makes two blanks before the
// code.
std::string error_number_text(int code) { return "Error Number " + decimal_text(static_cast<float>(code)) + " "; }

void print_at(Console& console, int row, int column, std::string_view text, int fg, int bg) {
    console.set_colour(fg, bg);
    console.locate(row, column);
    console.print(text);
}

std::vector<std::string> wrap_words(std::string_view text, size_t width) {
    std::vector<std::string> lines;
    while (text.size() > width) {
        // The search includes position width itself, so a word that ends exactly at the limit
        // stays whole: "abcde fgh" at width 5 gives "abcde" and "fgh".
        size_t cut = text.rfind(' ', width);
        // A blank found only at position 0 would cut nothing and the loop would not advance. For
        // the same reason width must be at least 1.
        if (cut == std::string_view::npos || cut == 0) cut = width;
        lines.emplace_back(text.substr(0, cut));
        text.remove_prefix(cut);
        while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    }
    // An empty text still gives one empty line, so the result has at least one element.
    if (!text.empty() || lines.empty()) lines.emplace_back(text);
    return lines;
}

}  // namespace zelmar::ui
