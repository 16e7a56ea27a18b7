#pragma once
// The real terminal, through ncursesw: the console shown with its CP437 characters as
// Unicode and its colours mapped to the terminal's, and keys read without waiting.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/console.hpp"
#include "platform/keyboard.hpp"

namespace zelmar::platform {

class TerminalDisplay final : public Display {
public:
    TerminalDisplay();
    ~TerminalDisplay() override;
    void present(const Console& console, bool force) override;
    // In a terminal that draws sixel graphics the picture replaces the text screen until the
    // program goes back to text; in any other the text screen shows where it was saved.
    void present_graphics(const Canvas& canvas, const std::string& caption, const Console& console,
                          bool force) override;
    bool interactive() const override { return true; }
    void restore() override;

private:
    int colour_pair(int fg, int bg) const;
    bool terminal_draws_sixel();
    int sixel_answer_ = -1;  // unknown, no, yes
    std::vector<std::uint8_t> shown_picture_;
    bool active_ = false;
    bool many_colours_ = false;
    std::uint64_t shown_revision_ = ~0ULL;
    int shown_rows_ = 0, shown_lines_ = 0, shown_cols_ = 0;
};

// Keys from the terminal: arrows and the other extended keys as a zero byte and the scan
// code, F1 to F9 as "1" to "9". Needs a TerminalDisplay to exist.
class TerminalKeys final : public KeySource {
public:
    std::string poll() override;
};

}  // namespace zelmar::platform
