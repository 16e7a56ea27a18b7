/*
 * Shows the console or a picture on the terminal through curses and turns curses' key codes into
 * the program's key strings. The constructor sets up the one curses screen that both classes use,
 * so the display must exist before keys are polled. Text is drawn cell by cell and left to curses
 * to send, while a sixel picture is written directly to standard output, behind curses' back. The
 * shown_ members remember what stands on the terminal, so that an unchanged screen is not drawn
 * again and a switch between picture and text forces a full redraw.
 */
#include "platform/terminal.hpp"

#include <clocale>
#include <csignal>
#include <curses.h>

#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "platform/canvas.hpp"
#include "platform/cp437.hpp"
#include "platform/sixel.hpp"

namespace zelmar::platform {

namespace {

// A terminal left in raw mode is unusable: on a signal that ends the program it is given
// back first.
extern "C" void restore_terminal_and_exit(int signal_number) {
    endwin();
    // The default action is put back before the signal is raised again; otherwise this handler
    // would be entered once more instead of the process ending by that signal.
    std::signal(signal_number, SIG_DFL);
    std::raise(signal_number);
}

// Text-palette colour 0-7 (black, blue, green, cyan, red, magenta, brown, grey) as curses'.
constexpr short kCursesColour[8] = {COLOR_BLACK, COLOR_BLUE, COLOR_GREEN, COLOR_CYAN,
                                    COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

}  // namespace

TerminalDisplay::TerminalDisplay() {
    // The locale must be set before initscr, since curses takes from it the encoding for the wide
    // characters drawn in present.
    std::setlocale(LC_ALL, "");
    // Curses waits this many milliseconds after an Esc byte to see whether a key sequence follows.
    // The last argument 0 keeps a value the user has already set.
    setenv("ESCDELAY", "25", 0);
    initscr();
    active_ = true;
    for (int sig : {SIGTERM, SIGHUP, SIGQUIT}) std::signal(sig, restore_terminal_and_exit);
    // In raw mode Ctrl-C and Ctrl-Z arrive as characters and raise no signal.
    raw();
    noecho();
    keypad(stdscr, TRUE);
    // getch now returns ERR at once when no key is there, which TerminalKeys::poll relies on.
    nodelay(stdscr, TRUE);
    curs_set(0);
    if (has_colors()) {
        start_color();
        // With 16 colours and 128 pairs every foreground/background pair is its own; with 8
        // colours the bright foregrounds are drawn bold.
        many_colours_ = COLORS >= 16 && COLOR_PAIRS >= 129;
        // Pair 0 is reserved by curses, so numbering starts at 1 and ends at 1 + 15 + 16 * 7 =
        // 128. Foreground 14 on background 1 is pair 31, with curses colour 3 + 8 = 11 as its
        // foreground.
        if (many_colours_) {
            for (int bg = 0; bg < 8; ++bg)
                for (int fg = 0; fg < 16; ++fg)
                    init_pair(static_cast<short>(1 + fg + 16 * bg),
                              static_cast<short>(kCursesColour[fg & 7] + (fg >= 8 ? 8 : 0)), kCursesColour[bg]);
        } else {
            // Pair 0, black on black here, is skipped because curses keeps it for its default
            // colours. Grey on black is pair 7. colour_pair must use the same numbering.
            for (int bg = 0; bg < 8; ++bg)
                for (int fg = 0; fg < 8; ++fg)
                    if (fg + 8 * bg > 0 && fg + 8 * bg < COLOR_PAIRS)
                        init_pair(static_cast<short>(fg + 8 * bg), kCursesColour[fg], kCursesColour[bg]);
        }
    }
}

TerminalDisplay::~TerminalDisplay() { restore(); }

void TerminalDisplay::restore() {
    // Makes a second call harmless: the destructor calls this again after an explicit restore.
    // Once inactive, both present methods do nothing.
    if (!active_) return;
    curs_set(1);
    endwin();
    active_ = false;
}

int TerminalDisplay::colour_pair(int fg, int bg) const {
    if (!has_colors()) return 0;
    if (many_colours_) return 1 + fg + 16 * bg;
    // The bright bit is masked off, so foreground 12 on background 1 shares pair 4 + 8 = 12 with
    // foreground 4; present adds the brightness as bold.
    const int pair = (fg & 7) + 8 * bg;
    return pair < COLOR_PAIRS ? pair : 0;
}

bool TerminalDisplay::terminal_draws_sixel() {
    if (sixel_answer_ >= 0) return sixel_answer_ == 1;
    // Set to "no" before asking, so a failed write is remembered and the question is put to the
    // terminal only once.
    sixel_answer_ = 0;
    // Ask the terminal for its device attributes and read the answer straight from the tty
    // (it ends in "c"); a terminal that does not answer within half a second draws none.
    if (write(STDOUT_FILENO, "\x1b[c", 3) != 3) return false;
    std::string answer;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    // The answer may come in several pieces. Waiting in slices of 50 ms lets the loop check the
    // overall limit between them.
    while (answer.find('c') == std::string::npos && std::chrono::steady_clock::now() < until) {
        pollfd fd{STDIN_FILENO, POLLIN, 0};
        if (::poll(&fd, 1, 50) <= 0) continue;
        char buf[64];
        const ssize_t n = read(STDIN_FILENO, buf, sizeof buf);
        if (n <= 0) break;
        answer.append(buf, static_cast<size_t>(n));
    }
    sixel_answer_ = device_attributes_name_sixel(answer) ? 1 : 0;
    return sixel_answer_ == 1;
}

void TerminalDisplay::present_graphics(const Canvas& canvas, const std::string& caption, const Console& console,
                                       bool force) {
    if (!active_) return;
    if (!terminal_draws_sixel() || LINES < 2) {
        present(console, force);
        return;
    }
    // The same picture is not sent again while it stands on the terminal.
    if (canvas.pixels() == shown_picture_) return;
    const std::string sixel = encode_sixel(canvas);
    if (sixel.empty()) {
        present(console, force);
        return;
    }
    // Clears the text from the terminal through curses before the picture is written past it.
    erase();
    refresh();
    // The picture starts at the top left corner. The caption is cut to one less than the width, 79
    // bytes on 80 columns, to keep it out of the last column, where the line could wrap.
    std::string out = "\x1b[H" + sixel + "\r\n" + caption.substr(0, static_cast<size_t>(COLS > 1 ? COLS - 1 : 0));
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fflush(stdout);
    shown_picture_ = canvas.pixels();
    // The text screen must be drawn afresh when it comes back.
    shown_revision_ = ~0ULL;
    // Curses does not know about the bytes written above and would send only the changes to its
    // own screen, leaving parts of the picture standing. This makes the next refresh repaint
    // everything.
    clearok(curscr, TRUE);
}

void TerminalDisplay::present(const Console& console, bool force) {
    if (!active_) return;
    // Forgetting the picture makes present_graphics send it again after text has been shown, even
    // if the canvas has not changed.
    shown_picture_.clear();
    const bool resized = LINES != shown_lines_ || COLS != shown_cols_ || console.rows() != shown_rows_;
    if (!resized && console.revision() == shown_revision_ && !force) return;
    // Unlike erase, clear also makes the next refresh repaint the whole terminal, whose contents
    // are uncertain after a change of size.
    if (resized) clear();
    shown_lines_ = LINES;
    shown_cols_ = COLS;
    shown_rows_ = console.rows();
    shown_revision_ = console.revision();
    if (LINES < console.rows() || COLS < Console::kColumns) {
        // Drawing into a smaller terminal would scramble the screen: say what is needed.
        erase();
        attrset(A_NORMAL);
        const std::string need = "zelmar3 needs a terminal of at least " + std::to_string(Console::kColumns) +
                                 " x " + std::to_string(console.rows()) + " characters;";
        const std::string have = "this one is " + std::to_string(COLS) + " x " + std::to_string(LINES) +
                                 ". Please enlarge it.";
        mvaddnstr(0, 0, need.c_str(), COLS);
        if (LINES > 1) mvaddnstr(1, 0, have.c_str(), COLS);
        refresh();
        return;
    }
    for (int r = 1; r <= console.rows(); ++r) {
        for (int c = 1; c <= Console::kColumns; ++c) {
            const Cell& cell = console.cell(r, c);
            attr_t attrs = A_NORMAL;
            if (cell.blink) attrs |= A_BLINK;
            if (!many_colours_ && cell.fg >= 8) attrs |= A_BOLD;
            wchar_t wc[2] = {static_cast<wchar_t>(cp437_to_unicode(cell.ch)), 0};
            int pair = colour_pair(cell.fg, cell.bg);
            if (!many_colours_ && pair == 0 && !(cell.fg == 7 && cell.bg == 0)) wc[0] = L' ';
            cchar_t cc;
            setcchar(&cc, wc, attrs, static_cast<short>(pair), nullptr);
            // Console rows and columns count from 1, those of curses from 0.
            mvadd_wch(r - 1, c - 1, &cc);
        }
    }
    if (console.cursor_visible()) {
        curs_set(1);
        // Drawing the cells moved the curses cursor, so it is placed after the loop; refresh
        // leaves the terminal's cursor there.
        move(console.cursor_row() - 1, console.cursor_column() - 1);
    } else {
        curs_set(0);
    }
    refresh();
}

std::string TerminalKeys::poll() {
    const int ch = getch();
    if (ch == ERR) return {};
    // The function key codes are consecutive: F3 gives '1' + 2 = "3".
    if (ch >= KEY_F(1) && ch <= KEY_F(9)) return std::string(1, static_cast<char>('1' + (ch - KEY_F(1))));
    switch (ch) {
        case KEY_UP: return extended_key(scan::kUp);
        case KEY_DOWN: return extended_key(scan::kDown);
        case KEY_LEFT: return extended_key(scan::kLeft);
        case KEY_RIGHT: return extended_key(scan::kRight);
        case KEY_HOME: return extended_key(scan::kHome);
        case KEY_END: return extended_key(scan::kEnd);
        case KEY_IC: return extended_key(scan::kInsert);
        case KEY_DC: return extended_key(scan::kDelete);
        case KEY_PPAGE: return extended_key(scan::kPageUp);
        case KEY_NPAGE: return extended_key(scan::kPageDown);
        case KEY_BACKSPACE:
        case 127: return "\b";
        case KEY_ENTER:
        case '\n': return "\r";
        // A change of size is reported like a key but is none; present notices it from LINES and
        // COLS.
        case KEY_RESIZE: return {};
        default: break;
    }
    // Plain characters and control codes pass as one byte. Codes from 256 up that are not handled
    // above, such as F10, are dropped and look like no key.
    if (ch >= 0 && ch < 256) return std::string(1, static_cast<char>(ch));
    return {};
}

}  // namespace zelmar::platform
