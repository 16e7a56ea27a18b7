#include "platform/platform.hpp"

#include <algorithm>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace zelmar::platform {

namespace {

constexpr int kCaptionRow = 12, kCaptionColumn = 10, kCaptionWidth = 70;

// The caption in rows of at most kCaptionWidth characters, a long path broken after one of its
// "/" (or a blank) where one is near the end of the row, so that names stay whole.
std::vector<std::string> caption_rows(const std::string& text) {
    std::vector<std::string> rows;
    for (size_t at = 0; at < text.size();) {
        size_t n = std::min<size_t>(kCaptionWidth, text.size() - at);
        if (at + n < text.size()) {
            const size_t brk = text.find_last_of("/ ", at + n - 1);
            if (brk != std::string::npos && brk >= at + kCaptionWidth / 2) n = brk + 1 - at;
        }
        rows.push_back(text.substr(at, n));
        at += n;
    }
    return rows;
}

}  // namespace

Platform::Platform(std::filesystem::path root, std::unique_ptr<Display> display, std::unique_ptr<KeySource> keys,
                   std::unique_ptr<Clock> clock)
    : console(50),
      files(root),
      printer(files, root / "spool" / "printer.txt"),
      display_(std::move(display)),
      keys_(std::move(keys)),
      clock_(std::move(clock)),
      scripted_(dynamic_cast<ScriptKeys*>(keys_.get()) != nullptr) {}

void Platform::show(bool force) {
    if (!graphics_mode_) {
        display_->present(console, force);
        return;
    }
    if (window_) {
        // The terminal keeps the text screen (with the picture's path) beside the window.
        window_->show(canvas);
        display_->present(console, force);
    } else {
        display_->present_graphics(canvas, graphics_caption_, console, force);
    }
}

void Platform::present_now_and_then() {
    // The terminal is refreshed at most about 20 times a second, so a long run that updates
    // the screen at every step is never held up by drawing.
    const auto now = std::chrono::steady_clock::now();
    if (now - last_present_ >= std::chrono::milliseconds(50)) {
        show(false);
        last_present_ = now;
    }
}

std::string Platform::poll_any_key() {
    if (!read_ahead_.empty()) return std::exchange(read_ahead_, std::string());
    // While the window shows a picture it has the keys; the terminal's are taken as well.
    if (window_ && window_->shown())
        if (std::string key = window_->poll_key(); !key.empty()) return key;
    return keys_->poll();
}

bool Platform::take_repeat(std::string_view key) {
    if (!read_ahead_.empty()) return false;  // already found to be another key
    present_now_and_then();
    // The window's keys are the desktop's, which repeats a held key as the terminal does.
    bool from_window = false;
    if (window_ && window_->shown()) {
        read_ahead_ = window_->poll_key();
        from_window = !read_ahead_.empty();
    }
    if (!from_window) read_ahead_ = keys_->poll();
    if (read_ahead_.empty() || read_ahead_ != key || !(from_window || keys_->last_key_may_repeat())) return false;
    read_ahead_.clear();
    return true;
}

std::string Platform::poll_key() {
    present_now_and_then();
    return poll_any_key();
}

std::string Platform::wait_key() {
    // A printout is complete when the program stops for the user. A printer the user skipped
    // at the trap has had its answer there: the wait goes on.
    (void)printer.end_printout();
    show(true);
    last_present_ = std::chrono::steady_clock::now();
    if (on_wait) on_wait(console);
    for (;;) {
        if (read_ahead_.empty() && keys_->exhausted()) throw ScriptEnded{};
        std::string key = poll_any_key();
        if (!key.empty()) return key;
        // A terminal resized meanwhile is drawn again at once, not at the next key.
        if (!graphics_mode_) display_->present(console, false);
        if (!scripted_) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void Platform::pause_seconds(int seconds) {
    show(true);
    clock_->pause_seconds(seconds);
}

std::string Platform::pause_unless_key(int seconds, std::string_view stop_keys) {
    show(true);
    last_present_ = std::chrono::steady_clock::now();
    const double start = clock_->seconds_since_midnight();
    for (;;) {
        std::string key = poll_any_key();
        if (key.size() == 1 && stop_keys.find(key[0]) != std::string_view::npos) return key;
        double waited = clock_->seconds_since_midnight() - start;
        if (waited < 0) waited += 86400;  // past midnight
        if (waited >= seconds) return {};
        if (!scripted_) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

std::filesystem::path Platform::show_graphics(std::string_view name) {
    namespace fs = std::filesystem;
    const fs::path dir = files.root() / "plots";
    std::error_code ec;
    fs::create_directories(dir, ec);
    fs::path png = dir / (std::string(name) + ".png");
    const bool saved = write_png(png, canvas);
    graphics_caption_ = saved ? "Picture saved as " + png.string() : "The picture could not be saved in " + dir.string();
    // A long path goes on over the next rows rather than being cut at the screen's edge. The
    // rows of the picture before are cleared first: a shorter caption must not leave the tail
    // of a longer one standing.
    const std::vector<std::string> rows = caption_rows(graphics_caption_);
    for (int row = 0; row < std::max(caption_rows_, static_cast<int>(rows.size())); ++row) {
        console.locate(kCaptionRow + row, kCaptionColumn);
        console.print(std::string(kCaptionWidth, ' '));
    }
    for (size_t row = 0; row < rows.size(); ++row) {
        console.locate(kCaptionRow + static_cast<int>(row), kCaptionColumn);
        console.print(rows[row]);
    }
    caption_rows_ = static_cast<int>(rows.size());
    if (!saved) png.clear();
    if (!window_tried_ && display_->interactive()) {
        window_tried_ = true;
        window_ = GraphicsWindow::open_if_desktop();
    }
    show(true);
    last_present_ = std::chrono::steady_clock::now();
    return png;
}

Failure Platform::print_screen() {
    if (graphics_mode_) return printer.print_picture(canvas);
    return printer.print_screen(console);
}

void Platform::set_graphics_mode() {
    canvas.clear();
    graphics_mode_ = true;
}

void Platform::set_screen_lines(int lines) {
    graphics_mode_ = false;
    // The pictures are over: their window is closed, not left empty on the desktop (the next
    // picture opens one again), and the next screen of pictures has no caption to clear.
    window_.reset();
    window_tried_ = false;
    caption_rows_ = 0;
    console.set_mode(lines);
    display_->present(console, true);
}

}  // namespace zelmar::platform
