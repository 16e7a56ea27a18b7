#pragma once
// The pages of the browser report: index.html with the stations, a world map of the paths and
// the table of every station's events (the rows of `zelmar3 local`), and one page per event
// with its picture, finder chart, map, the circumstances at each station, the ground path and
// the event's files. Plain HTML in UTF-8 that opens from file:// without a server; the data
// the maps draw is in the page as JSON.
#include <optional>
#include <string>
#include <vector>

#include "local/local_report.hpp"
#include "local/site.hpp"
#include "paths/path_geometry.hpp"
#include "events/event_view.hpp"

namespace zelmar::report {

// One event of the report, seen from one station or more.
struct ReportEvent {
    std::string name;                      // the file name of its page and files, without extension
    const events::EventView* event = nullptr;  // as loaded for the first of its stations
    std::vector<size_t> rows;              // its rows in Report::rows, one per station
    std::optional<paths::EventPath> path;  // an asteroid's ground path
    int finder_quadrant = -1;              // where the picture has its finder chart, -1 none
};

struct Report {
    std::vector<local::Site> sites;
    std::vector<local::LocalRow> rows;     // as `zelmar3 local` gives them, station by station
    std::vector<ReportEvent> events;       // by time
    std::string zone = "UTC";              // of the local times
    std::string occelmnt;                  // "occelmnt.r26"
    std::string criteria;                  // the criteria in words
    std::string made;                      // "2026-01-05 21:10 UTC"
};

// The files of the whole report beside index.html.
inline constexpr const char* kRowsCsv = "local.csv";
inline constexpr const char* kRowsCalendar = "local.ics";
inline constexpr const char* kPathsKml = "paths.kml";
inline constexpr const char* kPathsGeoJson = "paths.geojson";
inline constexpr const char* kPathsCsv = "paths.csv";
// Where an event's page and files are: "events/NAME.html", "events/NAME.png", ...
std::string event_file(const ReportEvent& event, const char* extension);

std::string index_page(const Report& report);
// paths_geojson: the event's GeoJSON file, which its map draws.
std::string event_page(const Report& report, const ReportEvent& event, const std::string& paths_geojson);

// JSON that may stand inside a <script> element: every "<" written as \u003c.
std::string script_safe_json(std::string json);

}  // namespace zelmar::report
