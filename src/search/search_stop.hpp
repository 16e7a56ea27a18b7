#pragma once
// The message a search shows when a file it needs cannot be read, before it returns to the
// menu. No error trap is armed while a search runs, so this is where such a failure ends up.
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.hpp"
#include "ui/screen.hpp"

namespace zelmar::search {

// How far the search had come when it stopped.
enum class StopPoint {
    before_start,  // nothing was touched: "The search cannot start: ..."
    nothing_written,  // it had begun, but wrote no event
    events_written,   // what it wrote stays in OCCELMNT
};

// Says why the search stopped, from row 40 down, wrapped at word ends so that no line runs
// past the screen's 80 columns, then waits for a key.
void report_search_stop(platform::Platform& p, const std::string& what, StopPoint point);

// The wrapping it uses (the screens share it).
using ui::wrap_words;

}  // namespace zelmar::search
