#pragma once
// The real terminal, through ncursesw: the console shown with its CP437 characters as
// Unicode and its colours mapped to the terminal's, and keys read without waiting.
#include <string>

#include "platform/console.hpp"
#include "platform/keyboard.hpp"

namespace zelmar::platform {

class TerminalDisplay final : public Display {
public:
    TerminalDisplay();
    ~TerminalDisplay() override;
    void present(const Console& console, bool force) override;
    void restore() override;

private:
    int colour_pair(int fg, int bg) const;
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
