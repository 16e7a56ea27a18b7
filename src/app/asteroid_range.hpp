#pragma once
// The range of asteroid.dat records the asteroid search walks: its start values, the range
// keys with their auto-repeat, one asteroid by number and the minimum diameter.
#include <string>

#include "app/search_settings.hpp"
#include "platform/platform.hpp"

namespace zelmar::app {

void init_asteroid_range(platform::Platform& p, SearchSettings& s);
// After "+", "-", "<", ">" (and "5", "6", which only restore the range's invariant).
void step_range(platform::Platform& p, SearchSettings& s, char key);
void select_one_asteroid(platform::Platform& p, SearchSettings& s);
void set_min_diameter(platform::Platform& p, SearchSettings& s);

// Draws the two range lines of Menu 3 (with the stepping labels while keys are held).
void draw_range_lines(platform::Console& con, const SearchSettings& s, bool stepping);

}  // namespace zelmar::app
