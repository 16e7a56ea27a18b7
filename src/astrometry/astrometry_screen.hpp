#pragma once
// What the two astrometry screens share: the reason shown when a file cannot be opened, and
// the trap that keeps their own file failures from ending the program.
#include <string>

#include "platform/platform.hpp"

namespace zelmar::astrometry {

// The text after "Error: " for a failed open: " Bad file name", " File not found",
// " Device unavailable", " Disk not ready", " Path not found", or the error number.
std::string open_failure_reason(int code);

// While it lives, every file failure is skipped and its code kept; the trap armed before comes
// back when it ends. The astrometry screens report their failures themselves.
class SkippingTrap {
public:
    explicit SkippingTrap(platform::Files& files);
    ~SkippingTrap();
    SkippingTrap(const SkippingTrap&) = delete;
    SkippingTrap& operator=(const SkippingTrap&) = delete;

private:
    platform::Files& files_;
    platform::ErrorTrap previous_;
};

}  // namespace zelmar::astrometry
