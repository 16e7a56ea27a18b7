#include "platform/platform.hpp"

#include <thread>

namespace zelmar::platform {

Platform::Platform(std::filesystem::path root, std::unique_ptr<Display> display, std::unique_ptr<KeySource> keys,
                   std::unique_ptr<Clock> clock)
    : console(50),
      files(root),
      printer(files, root / "spool" / "printer.txt"),
      display_(std::move(display)),
      keys_(std::move(keys)),
      clock_(std::move(clock)),
      scripted_(dynamic_cast<ScriptKeys*>(keys_.get()) != nullptr) {}

void Platform::present_now_and_then() {
    // The terminal is refreshed at most about 20 times a second, so a long run that updates
    // the screen at every step is never held up by drawing.
    const auto now = std::chrono::steady_clock::now();
    if (now - last_present_ >= std::chrono::milliseconds(50)) {
        display_->present(console, false);
        last_present_ = now;
    }
}

std::string Platform::poll_key() {
    present_now_and_then();
    return keys_->poll();
}

std::string Platform::wait_key() {
    display_->present(console, true);
    last_present_ = std::chrono::steady_clock::now();
    if (on_wait) on_wait(console);
    for (;;) {
        if (keys_->exhausted()) throw ScriptEnded{};
        std::string key = keys_->poll();
        if (!key.empty()) return key;
        if (!scripted_) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void Platform::pause_seconds(int seconds) {
    display_->present(console, true);
    clock_->pause_seconds(seconds);
}

void Platform::set_graphics_mode() {
    canvas.clear();
    graphics_mode_ = true;
}

void Platform::set_screen_lines(int lines) {
    graphics_mode_ = false;
    console.set_mode(lines);
    display_->present(console, true);
}

}  // namespace zelmar::platform
