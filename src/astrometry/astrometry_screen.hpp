#pragma once
// What the two astrometry screens share: the reason shown when a file cannot be opened. Both
// arm a skipping trap while they run (platform::TrapGuard): they report their failures themselves.
#include <string>

#include "platform/platform.hpp"

namespace zelmar::astrometry {

// The text after "Error: " for a failed open: " Bad file name", " File not found",
// " Device unavailable", " Disk not ready", " Path not found", or the error number.
std::string open_failure_reason(int code);

}  // namespace zelmar::astrometry
