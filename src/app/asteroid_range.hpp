#pragma once
// The range of asteroid.dat records the asteroid search walks: its start values, the range
// keys with their auto-repeat, one asteroid by number and the minimum diameter.
#include <string>

#include "app/search_settings.hpp"
#include "platform/platform.hpp"

namespace zelmar::app {

// Each reads asteroid.dat under the elements' shared lock, held for the read alone. When a
// sort or the editor of another program holds it, the "is in use by" screen asks to wait or
// give up; giving up leaves the range as it was. The start-up asks nothing: it waits half a
// second at most, then reads the file as it stands. The three keys answer false when that
// screen was shown: the menu is drawn again.
void init_asteroid_range(platform::Platform& p, SearchSettings& s);
// After "+", "-", "<", ">": steps while the key is held, passing over its repeats only (a key
// typed meanwhile is left for the menu). After "5" and "6" it only restores the range's
// invariant and reads no key.
bool step_range(platform::Platform& p, SearchSettings& s, char key);
bool select_one_asteroid(platform::Platform& p, SearchSettings& s);
bool set_min_diameter(platform::Platform& p, SearchSettings& s);

// Draws the two range lines of Menu 3 (with the stepping labels while keys are held).
void draw_range_lines(platform::Console& con, const SearchSettings& s, bool stepping);

}  // namespace zelmar::app
