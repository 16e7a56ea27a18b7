#pragma once
// The ground path of one asteroid event (key "n" of Menu 3.4): for every 2 degrees of east
// longitude round the globe, the latitude where the centre of the shadow crosses the meridian,
// the U.T. there and the altitudes of the star and the Sun. Listed on the screen, appended to
// the asteroid's path file \zelmar\asteroid\path....dat, and echoed to the printer when
// auto-print is on. The path's exports (KML, GeoJSON, CSV) are written beside the path file.
#include <string>
#include <string_view>
#include <vector>

#include "planets/path_geometry.hpp"
#include "platform/platform.hpp"
#include "review/event_view.hpp"
#include "review/review_values.hpp"

namespace zelmar::planets {

// "path" and the first five characters of the object text with their outer blanks removed, cut
// to 8 characters ("path433 " for 433 Eros, "path1234" for 12345 ...). Blanks cannot stand in
// the suite's file names: trailing ones are dropped and inner ones become "_" ("path433",
// "path1_ce" for 1 Ceres).
std::string path_file_base(std::string_view object_text);
// "\zelmar\asteroid\" + base + extension (".dat", ".kml", ".geojson", ".csv").
std::string path_file_name(std::string_view object_text, std::string_view extension);

// "Occultation of PPM 123456 by 433 Eros on 1997 Aug  7" (the texts' trailing blanks removed;
// the date text brings its own leading blank).
std::string path_title(const review::EventView& event);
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
PathListing path_listing(const review::EventView& event, const EventPath& path);

// The whole listing of one event: screen, printer and path file, then the exports beside the
// path file. Pages on the screen with "Press any key to continue".
void list_asteroid_path(platform::Platform& p, const review::EventView& event, review::ReviewValues& values);

}  // namespace zelmar::planets
