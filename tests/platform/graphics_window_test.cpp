#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "platform/graphics_window.hpp"
#include "platform/platform.hpp"
#include "test_support/run_binary.hpp"
#include "test_support/temp_dir.hpp"

namespace zelmar::platform {
namespace {

// A real X server of our own for the test (Xvfb), on the display number it picks itself.
class VirtualDesktop {
public:
    // Each way of failing leaves display_ empty, which the test takes as a reason to skip.
    VirtualDesktop() {
        if (!std::filesystem::exists("/usr/bin/Xvfb")) return;
        int fds[2];
        if (pipe(fds) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            // The server writes its display number to this descriptor once it is ready, so it must
            // stay open across execl.
            const std::string fd = std::to_string(fds[1]);
            execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1400x1100x24", "-nolisten", "tcp",
                  static_cast<char*>(nullptr));
            // Reached only if execl failed. The exit closes the child's end of the pipe, so the
            // parent reads an end of file and no number.
            _exit(127);
        }
        // The parent's own copy has to go, or the read below would wait forever if the server died
        // without answering.
        close(fds[1]);
        std::string number;
        char ch;
        while (read(fds[0], &ch, 1) == 1 && ch != '\n') number += ch;
        close(fds[0]);
        if (!number.empty()) display_ = ":" + number;
    }
    ~VirtualDesktop() {
        // The check matters: kill with -1, the value before or after a failed fork, would signal
        // every process this user may signal.
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    const std::string& display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

// Trailing line ends are cut off so that a window id can be read as a number. The exit status is
// not looked at; a failure shows only in the text returned.
std::string xdotool(const std::vector<std::string>& args) {
    const auto r = test_support::run_binary("/usr/bin/xdotool", args);
    std::string out = r.output;
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
    return out;
}

// An empty string from poll_key means no key yet, so the window is asked every 10 ms; an empty
// result here means the time ran out.
std::string key_within(GraphicsWindow& w, double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
        if (std::string k = w.poll_key(); !k.empty()) return k;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return {};
}

// The window's life on the desktop; what went wrong, or "" when all went right.
std::string window_scenario(const std::string& display) {
    setenv("DISPLAY", display.c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    Canvas canvas;
    for (int k = 0; k < 16; ++k) canvas.filled_box(40 * k, 0, 40 * k + 39, 239, k);
    canvas.circle(320, 360, 100, 14);
    canvas.line(0, 479, 639, 240, 12, 1027);
    canvas.text(40, 10, "Occultation of PPM 170651 by 177 Irma", 15);

    auto window = GraphicsWindow::open_if_desktop();
    if (!window) return "no window on " + display;
    const int scale = window->scale();
    if (scale != 2) return "scale " + std::to_string(scale) + ", not 2 on a desktop of 1400 x 1100";
    window->show(canvas);
    if (!window->shown()) return "not shown";
    const std::string id = xdotool({"search", "--sync", "--onlyvisible", "--name", "^zelmar3$"});
    if (id.empty() || id.find_first_not_of("0123456789") != std::string::npos) return "xdotool found no window: " + id;
    // The window is drawn again until the desktop shows it (a window manager may map it a
    // moment after it was made): no fixed pause, at most ten seconds.
    ::Display* x = XOpenDisplay(display.c_str());
    if (!x) return "cannot open " + display;
    long wrong = -1;
    for (const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
         wrong != 0 && std::chrono::steady_clock::now() < until;) {
        window->poll_key();
        window->show(canvas);
        XSync(x, False);
        XImage* image = XGetImage(x, std::stoul(id), 0, 0, Canvas::kWidth * scale, Canvas::kHeight * scale, AllPlanes, ZPixmap);
        if (!image) continue;
        wrong = 0;
        for (int y = 0; y < Canvas::kHeight * scale; ++y)
            for (int xx = 0; xx < Canvas::kWidth * scale; ++xx) {
                const unsigned long px = XGetPixel(image, xx, y);
                const Rgb want = kPalette[static_cast<size_t>(canvas.point(xx / scale, y / scale))];
                wrong += ((px >> 16) & 0xff) != want.r || ((px >> 8) & 0xff) != want.g || (px & 0xff) != want.b;
            }
        XDestroyImage(image);
    }
    XCloseDisplay(x);
    if (wrong < 0) return "no image of the window";
    if (wrong) return std::to_string(wrong) + " pixels of the window differ from the picture";

    // Keys typed into the window: F8 as "8", a letter as itself, Escape.
    xdotool({"windowfocus", "--sync", id});
    const struct { std::vector<std::string> typed; const char* key; } keys[] = {
        {{"key", "F8"}, "8"}, {{"type", "m"}, "m"}, {{"key", "Return"}, "\r"}, {{"key", "Escape"}, "\x1b"},
    };
    for (const auto& k : keys) {
        xdotool(k.typed);
        const std::string got = key_within(*window, 3);
        if (got != k.key) return "typed " + k.typed[1] + ", got \"" + got + "\"";
    }
    window->hide();
    if (window->shown()) return "still shown after hide";
    return {};
}

// What a forked child returns on a pipe: "" when all went right.
std::string in_child(const std::function<std::string()>& scenario) {
    int fds[2];
    if (pipe(fds) != 0) return "no pipe";
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        const std::string error = scenario();
        const ssize_t n = write(fds[1], error.data(), error.size());
        _exit(n == static_cast<ssize_t>(error.size()) ? 0 : 1);
    }
    close(fds[1]);
    std::string error;
    char buf[256];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) error.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!(WIFEXITED(status) && WEXITSTATUS(status) == 0)) error += " (the child did not end well)";
    return error;
}

// Under a real X server (Xvfb) the window opens, shows the picture's pixels and takes keys.
// The window lives in a child process: the desktop libraries keep a little memory for the
// whole life of a process, which the leak check of the test build would count.
TEST(GraphicsWindow, OnADesktopShowsThePicturesPixelsScaledAndTakesKeys) {
    if (!std::filesystem::exists("/usr/bin/xdotool")) GTEST_SKIP() << "xdotool is not installed";
    VirtualDesktop desktop;
    if (desktop.display().empty()) GTEST_SKIP() << "Xvfb is not installed or did not start";
    EXPECT_EQ(in_child([&] { return window_scenario(desktop.display()); }), "");
}

// A terminal's display that draws nothing: a person is looking, so pictures get a window.
class LookedAtDisplay final : public Display {
public:
    void present(const Console&, bool) override {}
    bool interactive() const override { return true; }
};

// The pictures of a pass in the program's own window; what went wrong, or "" when all went right.
std::string pass_scenario(const std::string& display, const std::filesystem::path& root) {
    setenv("DISPLAY", display.c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    auto parsed = parse_key_script("");
    auto clock = std::make_unique<VirtualClock>();
    auto keys = std::make_unique<ScriptKeys>(std::move(parsed.keys), [c = clock.get()] { return c->peek(); });
    Platform p(root, std::make_unique<LookedAtDisplay>(), std::move(keys), std::move(clock));
    for (const char* name : {"first", "second"}) {
        p.set_graphics_mode();
        p.canvas.circle(320, 240, 100, 14);
        p.show_graphics(name);
        if (!p.window_open()) return std::string("no window for the picture ") + name;
    }
    if (xdotool({"search", "--sync", "--onlyvisible", "--name", "^zelmar3$"}).empty()) return "the window is not on the desktop";
    // The pass ends: back to the text screen, and the window goes.
    p.set_screen_lines(43);
    if (p.window_open()) return "the window is still open after the pass";
    if (!xdotool({"search", "--name", "^zelmar3$"}).empty()) return "a window of the program is still on the desktop";
    // The next pass opens one again.
    p.set_graphics_mode();
    p.show_graphics("third");
    if (!p.window_open()) return "no window for the next pass";
    p.set_screen_lines(43);
    return {};
}

// F8's window is closed when the pass of pictures ends, not left open and empty.
TEST(GraphicsWindow, ThePassesWindowIsClosedWhenThePassEnds) {
    if (!std::filesystem::exists("/usr/bin/xdotool")) GTEST_SKIP() << "xdotool is not installed";
    VirtualDesktop desktop;
    if (desktop.display().empty()) GTEST_SKIP() << "Xvfb is not installed or did not start";
    test_support::TempDir root;
    EXPECT_EQ(in_child([&] { return pass_scenario(desktop.display(), root.path()); }), "");
}

}  // namespace
}  // namespace zelmar::platform
