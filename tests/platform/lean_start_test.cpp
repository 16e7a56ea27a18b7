// The program starts without the window, sixel and iCalendar libraries (and the dozens they
// bring): they are loaded only when a picture is shown in a window or on a sixel terminal, or a
// calendar is made. The loader lists what the program needs at its start.
#include <gtest/gtest.h>

#include "test_support/run_binary.hpp"

namespace zelmar::platform {
namespace {

TEST(LeanStart, TheProgramNeedsNeitherTheWindowNorTheSixelLibraryToStart) {
    const auto listed = test_support::run_binary("/usr/bin/env", {"LD_TRACE_LOADED_OBJECTS=1", ZELMAR3_BINARY});
    ASSERT_EQ(listed.status, 0) << listed.output;
    ASSERT_NE(listed.output.find("libncursesw"), std::string::npos) << listed.output;  // the list is the loader's
    for (const char* library : {"libSDL2", "libsixel", "libX11", "libwayland", "libpulse", "libical", "libicu"})
        EXPECT_EQ(listed.output.find(library), std::string::npos) << library << " in\n" << listed.output;
}

}  // namespace
}  // namespace zelmar::platform
