#pragma once
// The screen side the path listing and the contact listing share: a line printed in coloured
// parts, and the page prompt of a scrolling listing.
#include <initializer_list>
#include <string_view>
#include <utility>

#include "platform/platform.hpp"

namespace zelmar::paths {

// Prints the parts of one line, each in its colour (foreground), and ends the line.
void print_coloured_line(platform::Console& con, std::initializer_list<std::pair<int, std::string_view>> parts);

// "Press any key to continue" in colour 12 at the cursor; waits for a key that gives one
// character (extended keys are passed over).
void prompt_and_wait(platform::Platform& p);

// After a listed event or point: when the cursor has gone past row 35, the prompt, then the
// print window is cleared for the next page.
void page_when_full(platform::Platform& p);

}  // namespace zelmar::paths
