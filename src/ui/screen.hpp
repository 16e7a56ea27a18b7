#pragma once
// The pieces every menu and form is built of: the in-place field editor through which all
// typed input passes, the red double-line box of the menus and the activity spinner.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.hpp"

namespace zelmar::ui {

// Which typed characters a field accepts.
enum FieldKind : int {
    kDecimalField = 0,  // blank, digits, signs, "." and ":"
    kWholeField = 1,    // blank, digits, "+" and "-"
    kTextField = 2,     // as kDecimalField, plus "A" to "z"
    kNumberField = 3,   // blank, digits, letters and "~": an asteroid number, plain or packed
    kPathField = 4,     // as kTextField, plus "/": a file name of the machine
};

// What a field does beyond its kind.
struct FieldOptions {
    // Characters that leave the field forwards as Enter does, without being typed in: the
    // blank, "-" and "/" between the parts of a date typed as "2027 01 05". One typed first
    // into a blank field is passed over, so that "2027  1  5" reads the same.
    std::string_view next_part_keys;
    // When the first key is a character typed in, the field is blanked before it: what the
    // field held is replaced, not overwritten cell by cell ("1" over "12" gives "1", not "12").
    bool replace_on_typing = false;
    // Called with each typed character that the field's kind does not take (the editor goes on
    // waiting): the caller may say why on its screen.
    std::function<void(char)> on_refused;
};

// Edits the field of `width` characters at (row, column) on the screen and returns the
// characters standing there when it is left. Sets the platform's back flag when the field was
// left with Up or Escape, clears it on every other accepted key.
std::string edit_field(platform::Platform& p, int row, int column, int width, int kind);
std::string edit_field(platform::Platform& p, int row, int column, int width, int kind, const FieldOptions& options);

// One part of a typed date (year, month or day): a whole-number field that a blank, "-" or "/"
// leaves for the next part, as Enter does, and whose first typed digit replaces what it held.
std::string edit_date_part(platform::Platform& p, int row, int column, int width);

// A red double-line box: left border at column `left`, right border at column right - 1,
// with a separator at row top + 2 under the title line. Leaves the colour at 4 on 0.
void draw_box(platform::Console& console, int left, int right, int top, int bottom);

// Draws the next spinner character at row 1, column 78 and advances state (0-3).
void spinner_step(platform::Console& console, short& state);

// Waits for a single-character key that is one of `choices` once put in lower case, and
// returns it in lower case; extended keys and other characters are passed over.
char wait_for_choice(platform::Platform& p, std::string_view choices);

// The part the error traps share: the printer's not-ready message at row 41 (blanked again
// after a key), or "Error Number " and the code at the cursor, then a key; answers retry.
platform::TrapAnswer ask_to_retry(platform::Platform& p, int code);
// The text ask_to_retry prints for an error other than the printer's ("Error Number  61 ").
std::string error_number_text(int code);

// Prints text at (row, column) in the given colours.
void print_at(platform::Console& console, int row, int column, std::string_view text, int fg, int bg = 0);

// Text cut into lines of at most width characters, at blanks where there are any; a word
// longer than a line is cut where the line ends.
std::vector<std::string> wrap_words(std::string_view text, size_t width);

}  // namespace zelmar::ui
