#pragma once
// The ground path of one asteroid event (key "n" of Menu 3.4): for every 2 degrees of east
// longitude round the globe, the latitude where the centre of the shadow crosses the meridian,
// the U.T. there and the altitudes of the star and the Sun. Listed on the screen, appended to
// the asteroid's path file \zelmar\asteroid\path....dat, and echoed to the printer when
// auto-print is on. The path's exports (KML, GeoJSON, CSV) are written beside the path file.
#include <string>
#include <string_view>
#include <vector>

#include "paths/path_files.hpp"
#include "paths/path_geometry.hpp"
#include "platform/platform.hpp"
#include "events/event_view.hpp"
#include "events/review_values.hpp"

namespace zelmar::paths {

constexpr std::string_view kPathHeader = "  E. Longitude    Latitude     U.T.    star  sun";

// The parts of the 48-character line of a listed point: longitude, latitude, U.T. and the two
// altitudes (each with the blanks in front of it).
struct PathLineParts {
    std::string longitude;  // "   +123 00 00"
    std::string latitude;   // "   + 12 34 56"
    std::string ut;         // "    5 04 05"
    std::string altitudes;  // "   45   -12"
    std::string text() const { return longitude + latitude + ut + altitudes; }
};
PathLineParts path_line_parts(const PathPoint& point);
// The line of a longitude whose point has no solution: "   +123 00 00   no solution: ...".
std::string no_solution_line(const PathPoint& point);

// The centre line's points as the listing gives them, in listing order: the listed ones and
// those without a solution (the others are passed over).
struct PathListing {
    std::string title;
    std::vector<std::string> lines;  // header and title excluded
};
PathListing path_listing(const events::EventView& event, const EventPath& path);

// The whole listing of one event: screen, printer and path file, then the exports beside the
// path file. Pages on the screen with "Press any key to continue".
void list_asteroid_path(platform::Platform& p, const events::EventView& event, events::ReviewValues& values);

}  // namespace zelmar::paths
