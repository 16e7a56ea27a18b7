#pragma once
// The message a search shows when a file it needs cannot be read, before it returns to the
// menu. No error trap is armed while a search runs, so this is where such a failure ends up.
#include <string>

#include "platform/platform.hpp"

namespace zelmar::search {

// Says why the search stopped (rows 40 to 43) and waits for a key. events_kept: the search had
// begun writing, and what it wrote stays in OCCELMNT.
void report_search_stop(platform::Platform& p, const std::string& what, bool events_kept);

}  // namespace zelmar::search
