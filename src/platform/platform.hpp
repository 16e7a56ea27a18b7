#pragma once
// Everything the program uses of the machine, in one place: the console and its display,
// the keyboard, the clock, tones, the printer and the files of the \zelmar\ tree.
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/canvas.hpp"
#include "platform/clock.hpp"
#include "platform/console.hpp"
#include "platform/files.hpp"
#include "platform/graphics_window.hpp"
#include "platform/keyboard.hpp"
#include "platform/printer.hpp"

namespace zelmar::platform {

// Thrown when the program waits for a key that a used-up key script can never give: the run
// ends normally there.
struct ScriptEnded {};

// Thrown to end the program from inside a menu with an exit status.
struct ProgramExit {
    int status;
    bool start_suite_main = false;  // leave by starting the suite's main program in our place
};

class Platform {
public:
    Platform(std::filesystem::path root, std::unique_ptr<Display> display, std::unique_ptr<KeySource> keys,
             std::unique_ptr<Clock> clock);

    Console console;
    // The graphics screen, shown in place of the console while the graphics mode is on.
    Canvas canvas;
    Files files;
    Printer printer;

    // The field editor's program-wide back flag: set when the last field was left backwards.
    bool back_flag = false;

    // A non-blocking read of one key ("" when none); the display is refreshed now and then.
    std::string poll_key();
    // Waits for a key. The display is brought up to date first; with a used-up key script the
    // wait can never end, so ScriptEnded is thrown.
    std::string wait_key();
    // Reads the next key when it is `key` again because that key is held down (its
    // auto-repeat), and answers true; any other key is left waiting for the next read.
    bool take_repeat(std::string_view key);
    // Called with the console each time the program starts to wait for a key.
    std::function<void(const Console&)> on_wait;

    double seconds_since_midnight() { return clock_->seconds_since_midnight(); }
    // The program's clock: the machine's, or the virtual one of a key script.
    Clock& clock() { return *clock_; }
    void pause_seconds(int seconds);
    // The same pause, reading the keys meanwhile: one of stop_keys ends it and is returned
    // ("" when the time ran out without one); other keys are read and dropped.
    std::string pause_unless_key(int seconds, std::string_view stop_keys);
    // Tones are accepted and not sounded: every tone the program asks for has zero length.
    void tone(double /*frequency_hz*/, double /*duration*/) {}

    // Switches the text screen between 43, 50 and 60 lines (and leaves the graphics mode,
    // closing the pictures' desktop window).
    void set_screen_lines(int lines);
    // The 640 x 480 graphics mode with its 60 text rows, cleared.
    void set_graphics_mode();
    bool graphics_mode() const { return graphics_mode_; }
    // Saves the graphics screen as plots/<name>.png in the tree, says where on the console and
    // shows the picture: in a desktop window when there is a desktop, else in the terminal
    // when it draws sixel graphics. Returns the PNG's path (empty when it could not be
    // written). The program then waits for a key as usual.
    std::filesystem::path show_graphics(std::string_view name);
    // Sends the display to the printer: the text screen as lines, a graphics screen as a PNG
    // in the spool directory. Answers what the trap skipped, if anything.
    [[nodiscard]] Failure print_screen();
    // Whether a desktop window has been opened (never without DISPLAY or WAYLAND_DISPLAY, and
    // never under a key script).
    bool window_open() const { return window_ != nullptr; }
    // Shows the console now.
    void refresh() { display_->present(console, true); }
    // Shows the console unless it was shown a moment ago: for long runs that update the screen
    // at every step and must leave the keys typed meanwhile for whoever reads next.
    void update_display() { present_now_and_then(); }
    // Gives the terminal back.
    void restore_display() { display_->restore(); }
    bool scripted() const { return scripted_; }

private:
    void present_now_and_then();
    void show(bool force);
    std::string poll_any_key();

    std::unique_ptr<Display> display_;
    std::unique_ptr<KeySource> keys_;
    std::unique_ptr<Clock> clock_;
    bool scripted_;
    bool graphics_mode_ = false;
    bool window_tried_ = false;
    std::string graphics_caption_;
    int caption_rows_ = 0;  // the console rows the last caption took
    std::unique_ptr<GraphicsWindow> window_;
    std::string read_ahead_;  // a key read by take_repeat that was no repeat: the next read gives it
    std::chrono::steady_clock::time_point last_present_{};
};

}  // namespace zelmar::platform
