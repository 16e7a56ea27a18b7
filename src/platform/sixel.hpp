#pragma once
// The graphics screen as sixel graphics, for terminals that draw them (libsixel).
#include <string>

#include "platform/canvas.hpp"

namespace zelmar::platform {

// The canvas as one sixel image (DCS ... ST) in the 16 colours of the palette; empty when
// libsixel fails.
std::string encode_sixel(const Canvas& canvas);

// Whether a terminal's answer to the primary device attributes query (ESC [ c) names sixel
// graphics (attribute 4): "\x1b[?62;4;22c" does, "\x1b[?1;2c" does not.
bool device_attributes_name_sixel(const std::string& answer);

}  // namespace zelmar::platform
