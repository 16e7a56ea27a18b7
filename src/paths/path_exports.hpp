#pragma once
// The paths of asteroid events in the forms that map programs and spreadsheets read: KML
// (Google Earth, Marble), GeoJSON and CSV. Every coordinate comes from the points of the path
// listing (EventPath): the same geometry, the same rule for what is shown (a converged point
// with the star above the horizon and the Sun below it). Longitudes are reduced to -180..180;
// a line is broken where a longitude has no point to show and where it crosses 180 degrees.
#include <string>
#include <string_view>
#include <vector>

#include "paths/path_geometry.hpp"
#include "platform/files.hpp"
#include "events/event_view.hpp"

namespace zelmar::paths {

// One event with its lines.
struct PathExportItem {
    const events::EventView* event = nullptr;
    const EventPath* path = nullptr;
};

// The lines of an event as the exports name and draw them, each broken into runs of points
// that can be joined.
struct NamedLine {
    std::string name;   // "centre line", "north limit", "south limit", "north 1-sigma", ...
    std::string style;  // "centre", "limit", "sigma"
    std::vector<std::vector<const PathPoint*>> runs;  // each of two points or more
};
std::vector<NamedLine> named_lines(const EventPath& path);

// True when the line to the left of the shadow's motion (positive offset) lies north of the
// centre line where both are listed.
bool left_is_north(const EventPath& path);

// The listed centre-line point nearest in time to the axis's closest approach to the Earth's
// centre; null when no point is listed.
const PathPoint* closest_approach_point(const EventPath& path);

// A longitude reduced to -180..180.
double reduced_longitude(double longitude_deg);
// "05:04:05" from the listing's U.T. text " 5 04 05" (hours of 24 and more kept).
std::string ut_text(float ut_hours);

// KML: one folder per event; a document whole, or one folder.
std::string kml_document(const std::vector<PathExportItem>& items);
std::string kml_folder(const events::EventView& event, const EventPath& path);
// `existing` (a document this program wrote) with the folder added at its end; a new document
// when `existing` is empty or not one of ours.
std::string kml_with_folder(std::string_view existing, std::string_view folder);

// The text a KML document of ours begins and ends with; the folders go between them.
std::string_view kml_head();
std::string_view kml_tail();

// GeoJSON: a FeatureCollection of LineString features (one per run of each line) and a Point
// feature at the closest approach, per event.
std::string geojson_document(const std::vector<PathExportItem>& items);
std::string geojson_features(const events::EventView& event, const EventPath& path);  // comma-separated
std::string geojson_with_features(std::string_view existing, std::string_view features);
// Its head and tail, and what goes between the features of two events (an event without a
// feature adds nothing, not even that).
std::string_view geojson_head();
std::string_view geojson_tail();
std::string_view geojson_joiner();

// CSV: one row per listed point of the centre line.
extern const char* const kPathCsvHeader;
std::vector<std::string> path_csv_rows(const events::EventView& event, const EventPath& path);

// Writes the three exports of one event beside its path file (\zelmar\asteroid\path... with
// the extensions .kml, .geojson and .csv): the event is added to what is there, as the path
// file grows by one block per listing.
void write_path_exports_beside(platform::Files& files, const events::EventView& event, const EventPath& path);

// Text helpers of the exports.
std::string xml_escaped(std::string_view utf8);
std::string json_string(std::string_view utf8);
std::string csv_field(std::string_view utf8);
// A fixed number of decimals ("-12.500000"), without blanks.
std::string fixed_text(double value, int decimals);
// A CSV file whole: the header and the rows, CR LF.
std::string csv_document(std::string_view header, const std::vector<std::string>& rows);
// Appends `rows` to a CSV file of the tree, writing `header` first when the file is new.
void append_csv(platform::Files& files, const std::string& dos_path, std::string_view header,
                const std::vector<std::string>& rows);

}  // namespace zelmar::paths
