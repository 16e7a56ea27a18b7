// The program in a real terminal (tmux, with ncurses behind the program's display): a terminal
// too small for the menu says so, and the menu is drawn as soon as the terminal is made large
// enough, without waiting for a key.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "test_support/temp_dir.hpp"

namespace zelmar::platform {
namespace {

class Tmux {
public:
    Tmux() : socket_("zelmar3-test-" + std::to_string(getpid())) {}
    ~Tmux() { run("kill-server"); }

    static bool available() { return std::system("command -v tmux >/dev/null 2>&1") == 0; }

    int run(const std::string& args) const {
        return std::system(("env -u TMUX tmux -L " + socket_ + " -f /dev/null " + args + " >/dev/null 2>&1").c_str());
    }

    std::string pane() const {
        std::string text;
        if (FILE* f = popen(("env -u TMUX tmux -L " + socket_ + " capture-pane -p -t t 2>/dev/null").c_str(), "r")) {
            char buffer[4096];
            for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
            pclose(f);
        }
        return text;
    }

    // Waits up to five seconds for the pane to show text.
    bool shows(const std::string& text) const {
        for (int i = 0; i < 100; ++i) {
            if (pane().find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

private:
    std::string socket_;
};

TEST(TerminalResize, TheMenuIsDrawnWhenTheTerminalIsMadeLargeEnough) {
    if (!Tmux::available()) GTEST_SKIP() << "tmux is not installed (tools/install-deps.sh installs it)";
    const test_support::TempDir root;
    std::filesystem::create_directories(root.path() / "starcats");
    std::ofstream(root.path() / "starcats" / "ppm00.dat") << "x";
    Tmux tmux;
    ASSERT_EQ(tmux.run("new-session -d -s t -x 80 -y 24 '" + std::string(ZELMAR3_BINARY) + " --root " +
                       root.path().string() + "'"),
              0);
    ASSERT_TRUE(tmux.shows("zelmar3 needs a terminal of at least 80 x 50 characters;")) << tmux.pane();
    EXPECT_NE(tmux.pane().find("this one is 80 x 24. Please enlarge it."), std::string::npos) << tmux.pane();
    ASSERT_EQ(tmux.run("resize-window -t t -x 80 -y 50"), 0);
    EXPECT_TRUE(tmux.shows("OCCULTATIONS  by  ASTEROIDS  and  PLANETS")) << tmux.pane();
    // And smaller again: the message comes back.
    ASSERT_EQ(tmux.run("resize-window -t t -x 70 -y 50"), 0);
    EXPECT_TRUE(tmux.shows("this one is 70 x 50. Please enlarge it.")) << tmux.pane();
    tmux.run("send-keys -t t F9 y");
}

}  // namespace
}  // namespace zelmar::platform
