#pragma once
// The coastlines and borders of the tree's own world map (\zelmar\qorvin\world.inx and
// world.dat, as the path plots draw them) as GeoJSON, for the report's maps: no map tiles, no
// other source. Lines are broken where they cross 180 degrees of longitude, so that a map in
// a flat projection does not draw them across the whole world.
#include <string>

#include "review/world_map_file.hpp"

namespace zelmar::report {

// A FeatureCollection of two MultiLineString features, properties {"kind": "coast"} for the
// records every globe draws and {"kind": "border"} for the rest; longitude and latitude in
// degrees to three decimals (the map's own step is 1/90 degree). An empty collection for a
// map that is not there.
std::string world_map_geojson(const review::WorldMap& map);

// The same as a script that sets `zelmarWorldMap`: a page opened from file:// may load
// scripts beside it, but not read a JSON file.
std::string world_map_script(const review::WorldMap& map);

}  // namespace zelmar::report
