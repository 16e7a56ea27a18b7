#pragma once
// The planets' names as Menu 3 shows the planet range, each 7 characters.
#include <array>
#include <string>

namespace zelmar::planets {

// By planet number; 3 (the Earth) is empty.
inline const std::array<std::string, 10> kPlanetNames = {
    "",        "Mercury", "Venus  ", "",        "Mars   ",
    "Jupiter", "Saturn ", "Uranus ", "Neptune", "Pluto  "};

}  // namespace zelmar::planets
