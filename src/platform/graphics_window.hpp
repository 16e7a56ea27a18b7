#pragma once
// A desktop window that shows the graphics screen (SDL2), scaled by a whole number to fit the
// desktop, and takes the keys while it is shown. Closing it is Escape.
#include <memory>
#include <string>

#include "platform/canvas.hpp"

namespace zelmar::platform {

class GraphicsWindow {
public:
    // A window when there is a desktop to put it on (DISPLAY or WAYLAND_DISPLAY set and the
    // video system starts); otherwise none, and nothing of the desktop is touched.
    static std::unique_ptr<GraphicsWindow> open_if_desktop();
    static bool desktop_present();

    ~GraphicsWindow();
    GraphicsWindow(const GraphicsWindow&) = delete;
    GraphicsWindow& operator=(const GraphicsWindow&) = delete;

    // Shows the canvas (and raises the window when it was hidden).
    void show(const Canvas& canvas);
    void hide();
    bool shown() const { return shown_; }
    int scale() const { return scale_; }
    // One key without waiting ("" when none): F1 to F9 as "1" to "9", the arrows and the other
    // extended keys as a zero byte and the scan code, Enter "\r", Escape (and closing) "\x1b".
    std::string poll_key();
    // The SDL window id (for tests that drive the window).
    unsigned window_id() const;

private:
    GraphicsWindow() = default;
    struct Impl;
    std::unique_ptr<Impl> impl_;
    bool shown_ = false;
    int scale_ = 1;
};

}  // namespace zelmar::platform
