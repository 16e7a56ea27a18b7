#pragma once
// The KXR prediction list: every asteroid event of OCCELMNT appended to
// \zelmar\asteroid\kxrfile. + extension as a nine-line block, with a six-day ephemeris of the
// asteroid worked out from the orbital elements and rates the event carries.
#include <array>
#include <string>

#include "ephemeris/tree_ephemeris.hpp"
#include "platform/platform.hpp"
#include "events/event_view.hpp"

namespace zelmar::review {

// "\zelmar\asteroid\kxrfile." and the extension without its trailing blanks.
std::string kxr_path(const std::string& extension);

// The nine lines of the KXR block of an asteroid event, each without its line end; the
// ephemeris comes from the tree's files alone.
std::array<std::string, 9> kxr_block(ephemeris::TreeEphemeris& files, const events::EventView& event);

// Shows which event is being converted and appends its block to the open KXR file. Answers
// what the trap skipped, if anything. `files` is the ephemeris of p's tree.
[[nodiscard]] platform::Failure convert_event_to_kxr(platform::Platform& p, ephemeris::TreeEphemeris& files,
                                                     const events::EventView& event, platform::TextOutput& kxr_file);

// Why no KXR block can be worked out (the Earth's series damaged, "\zelmar\planets\earth.dat is
// damaged: it is empty"), or nothing: the ephemerides are computed from the Earth's series.
platform::Failure kxr_source_fault(platform::Files& files);

// Opens the KXR file of the extension to append to it.
[[nodiscard]] platform::Failure open_kxr_file(platform::Files& files, const std::string& extension, platform::TextOutput& out);

}  // namespace zelmar::review
