#pragma once
// The message a search shows when a file it needs cannot be read, before it returns to the
// menu. No error trap is armed while a search runs, so this is where such a failure ends up.
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.hpp"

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

// Text cut into lines of at most width characters, at blanks where there are any; a word
// longer than a line is cut where the line ends.
std::vector<std::string> wrap_words(std::string_view text, size_t width);

}  // namespace zelmar::search
