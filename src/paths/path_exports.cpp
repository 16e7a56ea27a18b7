/*
 * Puts the path of an event into KML, GeoJSON and CSV text and adds it to the files beside the
 * listing. named_lines breaks the centre line, the limits and the 1-sigma lines into runs, which
 * both map formats draw; the CSV rows walk the centre line point by point instead. The KML and
 * GeoJSON files are read, extended in front of their fixed tail and written again, while the CSV
 * file is appended to. Runs hold pointers into the EventPath, so the path must stay alive and
 * unmoved while they are in use.
 */
#include "paths/path_exports.hpp"

#include <cmath>

#include "paths/path_files.hpp"
#include "platform/cp437.hpp"
#include "events/occelmnt.hpp"
#include "ui/formats.hpp"
#include "ui/number_text.hpp"

namespace zelmar::paths {

namespace {

// with_addition compares this text byte for byte to recognise a document of ours. After any change
// here, files written with the earlier head no longer match and are started anew instead of
// extended. The style ids are the values of NamedLine::style, which kml_folder refers to as
// "#centre", "#limit" and "#sigma". KML colours run alpha, blue, green, red, so ff0000ff is opaque
// red.
constexpr std::string_view kKmlHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<kml xmlns=\"http://www.opengis.net/kml/2.2\">\n"
    "<Document>\n"
    "<name>Occultation paths</name>\n"
    "<Style id=\"centre\"><LineStyle><color>ff00ff00</color><width>4</width></LineStyle></Style>\n"
    "<Style id=\"limit\"><LineStyle><color>ffff8000</color><width>3</width></LineStyle></Style>\n"
    "<Style id=\"sigma\"><LineStyle><color>ff0000ff</color><width>1</width></LineStyle></Style>\n";
constexpr std::string_view kKmlTail = "</Document>\n</kml>\n";

constexpr std::string_view kGeoJsonHead = "{\"type\": \"FeatureCollection\", \"features\": [\n";
constexpr std::string_view kGeoJsonTail = "\n]}\n";
constexpr std::string_view kGeoJsonJoiner = ",\n";

// A text of the elements file (CP437) as UTF-8 without its outer blanks.
std::string text_of(std::string_view cp437) { return platform::cp437_to_utf8(ui::trimmed(cp437)); }

// Longitude comes first, as KML and GeoJSON both require and as the CSV columns are laid out. The
// separator is the only difference between the formats.
std::string coordinate_pair(const PathPoint& pt, std::string_view separator) {
    return fixed_text(reduced_longitude(pt.longitude), 6) + std::string(separator) + fixed_text(pt.latitude, 6);
}

// `existing` with `addition` put in front of its tail when it is a document of ours, else a
// new document holding `addition` alone. `joiner` goes between earlier content and addition.
std::string with_addition(std::string_view existing, std::string_view head, std::string_view tail,
                          std::string_view addition, std::string_view joiner) {
    // The size is tested first because substr throws when its start lies past the end, and because
    // head and tail must not overlap. An empty text fails here and so starts a new document.
    const bool ours = existing.size() >= head.size() + tail.size() && existing.substr(0, head.size()) == head &&
                      existing.substr(existing.size() - tail.size()) == tail;
    if (!ours) return std::string(head) + std::string(addition) + std::string(tail);
    std::string body(existing.substr(head.size(), existing.size() - head.size() - tail.size()));
    // The joiner is added only after earlier content, so the first GeoJSON feature gets no comma
    // in front of it.
    if (!body.empty() && !joiner.empty()) body += joiner;
    return std::string(head) + body + std::string(addition) + std::string(tail);
}

// The contents of a text file of the tree, or "" when there is none.
std::string read_if_there(platform::Files& files, const std::string& dos_path) {
    if (!files.exists(dos_path)) return {};
    platform::TextInput in;
    if (files.open_input(dos_path, in)) return {};
    return in.contents();
}

// Whole or not at all: a full disk leaves the file with its earlier events. An export the
// trap skipped is left as it was; the listing it goes beside is written all the same.
void write_whole(platform::Files& files, const std::string& dos_path, const std::string& text) {
    (void)files.write_file_safely(dos_path, text);
}

// The result is HTML that kml_folder sets inside CDATA. The values are escaped all the same, since
// the viewer reads them as HTML, and an escaped ">" keeps a "]]>" in a name from ending the CDATA
// section early. Without a closest point the centre line row is left out.
std::string event_description_html(const events::EventView& e, const PathPoint* ca) {
    std::string d;
    const auto row = [&d](std::string_view label, const std::string& value) {
        d += "<b>" + std::string(label) + "</b> " + xml_escaped(value) + "<br/>\n";
    };
    row("Date", text_of(e.date_text));
    row("Closest approach", ut_text(e.t0_hours) + " U.T.");
    row("Object", text_of(events::event_object_shown(e.object_text)) + ", diameter " + fixed_text(e.object_diameter_km, 1) + " km, mag " +
                      fixed_text(e.object_mag, 1) + ", " + fixed_text(e.distance_au, 4) + " AU");
    row("Star", text_of(e.star_name) + ", mag " + fixed_text(e.star_mag, 1) + ", RA " + text_of(e.star_ra_text) +
                    ", Dec " + text_of(e.star_dec_text));
    row("Magnitude drop", fixed_text(e.mag_drop, 1));
    row("Duration on the centre line", fixed_text(e.duration_s, 1) + " s");
    if (ca)
        row("Centre line", "longitude " + fixed_text(reduced_longitude(ca->longitude), 4) + ", latitude " +
                               fixed_text(ca->latitude, 4) + " at " + ut_text(ca->ut) + " U.T., star altitude " +
                               fixed_text(ca->star_altitude, 0) + ", Sun altitude " + fixed_text(ca->sun_altitude, 0));
    return d;
}

// value must return finished JSON text for a point: a number, a quoted string or an array. Nothing
// is quoted here, and an empty run gives "[]".
std::string json_array(const std::vector<const PathPoint*>& run, const auto& value) {
    std::string out = "[";
    for (size_t i = 0; i < run.size(); ++i) out += (i ? ", " : "") + value(*run[i]);
    return out + "]";
}

// Members without the enclosing braces, so that each feature can put its own after them.
std::string event_json_properties(const events::EventView& e) {
    return "\"event\": " + json_string(text_of(e.date_text)) + ", \"object\": " + json_string(text_of(events::event_object_shown(e.object_text))) +
           ", \"star\": " + json_string(text_of(e.star_name));
}

}  // namespace

// Takes away whole turns: 190 gives floor(370 / 360) = 1 and so -170, while -190 gives floor(-10 /
// 360) = -1 and so 170. Exactly 180 becomes -180, so the upper end is not reached.
double reduced_longitude(double longitude) { return longitude - 360 * std::floor((longitude + 180) / 360); }

std::string ut_text(float ut_hours) {
    std::string t = ui::format_sexagesimal(ut_hours, 0);  // "hh mm ss", hours blank-padded
    // This has to come before the loop, which would otherwise turn the leading blank into a colon
    // and give ":5:04:05".
    if (t.size() >= 2 && t[0] == ' ') t[0] = '0';
    for (char& c : t)
        if (c == ' ') c = ':';
    return t;
}

// Builds the picture for the number of decimals: 2 gives "#0.00", and 0 gives "#0" without a
// point.
std::string fixed_text(double value, int decimals) {
    return ui::format_picture("#0" + (decimals > 0 ? "." + std::string(static_cast<size_t>(decimals), '0') : ""), value);
}

std::string xml_escaped(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

std::string json_string(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20) {
            static const char* const kHex = "0123456789abcdef";
            out += "\\u00";
            out += kHex[u >> 4];
            out += kHex[u & 15];
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// Quotes a field only when it holds a comma, a quote or a line break, and doubles the quotes
// inside it: a"b becomes "a""b".
std::string csv_field(std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
    std::string out = "\"";
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

// Takes a vote over the points where both lines are listed, so a few crossings do not change the
// answer: 40 north against 3 south gives true. A tie, or no such point at all, also gives true.
// Points are paired by index, so the left edge needs at least as many points as the centre line.
bool left_is_north(const EventPath& path) {
    int north = 0, south = 0;
    for (size_t i = 0; i < path.centre.points.size(); ++i) {
        const PathPoint& c = path.centre.points[i];
        const PathPoint& l = path.left_edge.points[i];
        if (!c.listed() || !l.listed()) continue;
        (l.latitude > c.latitude ? north : south) += 1;
    }
    return north >= south;
}

std::vector<NamedLine> named_lines(const EventPath& path) {
    const bool north_left = left_is_north(path);
    // When the left line is the southern one, side(true) gives "south" and side(false) "north".
    const auto side = [&](bool left) { return std::string(left == north_left ? "north" : "south"); };
    struct Source {
        std::string name;
        std::string style;
        const PathLine* line;
    };
    std::vector<Source> sources = {{"centre line", "centre", &path.centre},
                                   {side(true) + " limit", "limit", &path.left_edge},
                                   {side(false) + " limit", "limit", &path.right_edge}};
    if (path.has_sigma) {
        sources.push_back({side(true) + " 1-sigma", "sigma", &path.left_sigma});
        sources.push_back({side(false) + " 1-sigma", "sigma", &path.right_sigma});
    }
    std::vector<NamedLine> out;
    for (const Source& s : sources) {
        NamedLine named{s.name, s.style, {}};
        std::vector<const PathPoint*> run;
        const auto close_run = [&] {
            // A single point makes no line, so a listed point with gaps on both sides is dropped
            // from the drawn lines.
            if (run.size() >= 2) named.runs.push_back(run);
            run.clear();
        };
        for (const PathPoint& pt : s.line->points) {
            if (!pt.listed()) {
                close_run();
                continue;
            }
            // A jump of more than half a turn means that the line crossed the 180 degree meridian:
            // 178 followed by 180, reduced to -180, differs by 358. Joined, the two points could
            // be drawn as a line right across the map.
            if (!run.empty() &&
                std::fabs(reduced_longitude(pt.longitude) - reduced_longitude(run.back()->longitude)) > 180)
                close_run();
            run.push_back(&pt);
        }
        close_run();
        // A line is kept even when it has no runs; kml_folder skips it, and geojson_features makes
        // nothing of it.
        out.push_back(std::move(named));
    }
    return out;
}

const PathPoint* closest_approach_point(const EventPath& path) {
    const PathElements& e = path.elements;
    const float v2 = e.dx_per_hour * e.dx_per_hour + e.dy_per_hour * e.dy_per_hour;
    // The axis moves in a straight line, and its distance from the origin is least where the
    // position is at right angles to the velocity. With x0 = 2, y0 = 1, dx = -1 and dy = 0 this
    // gives t = 2. A velocity of zero would divide by zero, so the time is then taken as 0. Of two
    // points equally near in time, the loop keeps the earlier in the list.
    const float t_ca = v2 > 0 ? -(e.x0 * e.dx_per_hour + e.y0 * e.dy_per_hour) / v2 : 0;
    const PathPoint* best = nullptr;
    for (const PathPoint& pt : path.centre.points)
        if (pt.listed() && (!best || std::fabs(pt.t - t_ca) < std::fabs(best->t - t_ca))) best = &pt;
    return best;
}

std::string kml_folder(const events::EventView& e, const EventPath& path) {
    const PathPoint* ca = closest_approach_point(path);
    std::string k = "<Folder>\n<name>" + xml_escaped(text_of(path_title(e))) + "</name>\n";
    k += "<description><![CDATA[" + event_description_html(e, ca) + "]]></description>\n";
    // Null when no centre-line point is listed; the folder then has no placemark for the point,
    // but a limit line can still have runs to draw.
    if (ca) {
        k += "<Placemark>\n<name>" + xml_escaped(text_of(events::event_object_shown(e.object_text))) + " " + ut_text(ca->ut) + " U.T.</name>\n";
        k += "<description><![CDATA[" + event_description_html(e, ca) + "]]></description>\n";
        k += "<Point><coordinates>" + coordinate_pair(*ca, ",") + ",0</coordinates></Point>\n</Placemark>\n";
    }
    for (const NamedLine& line : named_lines(path)) {
        if (line.runs.empty()) continue;
        // The runs of a line share one placemark, so a broken line remains a single entry under
        // one name.
        k += "<Placemark>\n<name>" + line.name + "</name>\n<styleUrl>#" + line.style + "</styleUrl>\n<MultiGeometry>\n";
        for (const auto& run : line.runs) {
            k += "<LineString><tessellate>1</tessellate><coordinates>";
            for (size_t i = 0; i < run.size(); ++i) k += (i ? " " : "") + coordinate_pair(*run[i], ",") + ",0";
            k += "</coordinates></LineString>\n";
        }
        k += "</MultiGeometry>\n</Placemark>\n";
    }
    return k + "</Folder>\n";
}

// Folders follow each other in KML without a separator, hence the empty joiner.
std::string kml_with_folder(std::string_view existing, std::string_view folder) {
    return with_addition(existing, kKmlHead, kKmlTail, folder, "");
}

std::string kml_document(const std::vector<PathExportItem>& items) {
    std::string folders;
    for (const PathExportItem& item : items) folders += kml_folder(*item.event, *item.path);
    return std::string(kKmlHead) + folders + std::string(kKmlTail);
}

// Joins the features with commas between them and none at either end, because the callers add the
// joiner between events. The result is empty when there is neither a closest point nor a run.
std::string geojson_features(const events::EventView& e, const EventPath& path) {
    std::vector<std::string> features;
    if (const PathPoint* ca = closest_approach_point(path)) {
        features.push_back(
            "{\"type\": \"Feature\", \"geometry\": {\"type\": \"Point\", \"coordinates\": [" + coordinate_pair(*ca, ", ") +
            "]}, \"properties\": {" + event_json_properties(e) + ", \"line\": \"closest approach\", \"ut\": " +
            json_string(ut_text(ca->ut)) + ", \"star_altitude\": " + fixed_text(ca->star_altitude, 1) +
            ", \"sun_altitude\": " + fixed_text(ca->sun_altitude, 1) + ", \"star_mag\": " + fixed_text(e.star_mag, 1) +
            ", \"object_diameter_km\": " + fixed_text(e.object_diameter_km, 1) + ", \"mag_drop\": " +
            fixed_text(e.mag_drop, 1) + ", \"duration_s\": " + fixed_text(e.duration_s, 1) + "}}");
    }
    for (const NamedLine& line : named_lines(path)) {
        for (const auto& run : line.runs) {
            std::string f = "{\"type\": \"Feature\", \"geometry\": {\"type\": \"LineString\", \"coordinates\": ";
            f += json_array(run, [](const PathPoint& pt) { return "[" + coordinate_pair(pt, ", ") + "]"; });
            f += "}, \"properties\": {" + event_json_properties(e) + ", \"line\": " + json_string(line.name);
            f += ", \"ut_start\": " + json_string(ut_text(run.front()->ut)) + ", \"ut_end\": " +
                 json_string(ut_text(run.back()->ut));
            // This array and those after it are built from the same run as the coordinates, so
            // entry i in each belongs to coordinate i.
            f += ", \"ut\": " + json_array(run, [](const PathPoint& pt) { return json_string(ut_text(pt.ut)); });
            f += ", \"star_altitude\": " +
                 json_array(run, [](const PathPoint& pt) { return fixed_text(pt.star_altitude, 1); });
            f += ", \"star_azimuth\": " +
                 json_array(run, [](const PathPoint& pt) { return fixed_text(pt.star_azimuth, 1); });
            f += ", \"sun_altitude\": " +
                 json_array(run, [](const PathPoint& pt) { return fixed_text(pt.sun_altitude, 1); });
            features.push_back(f + "}}");
        }
    }
    std::string out;
    for (size_t i = 0; i < features.size(); ++i) out += (i ? ",\n" : "") + features[i];
    return out;
}

std::string geojson_with_features(std::string_view existing, std::string_view features) {
    // With no features to add, the joiner is dropped too; a comma before the closing bracket would
    // make the JSON invalid.
    return with_addition(existing, kGeoJsonHead, kGeoJsonTail, features, features.empty() ? "" : kGeoJsonJoiner);
}

// The features of every event joined once, in the order given: the text that adding them one
// by one to a new document makes.
std::string geojson_document(const std::vector<PathExportItem>& items) {
    std::string doc(kGeoJsonHead);
    // A flag and not the item's index, since events without features are skipped and the first one
    // that writes may come later.
    bool first = true;
    for (const PathExportItem& item : items) {
        const std::string features = geojson_features(*item.event, *item.path);
        if (features.empty()) continue;
        if (!first) doc += kGeoJsonJoiner;
        doc += features;
        first = false;
    }
    return doc += kGeoJsonTail;
}

std::string_view kml_head() { return kKmlHead; }
std::string_view kml_tail() { return kKmlTail; }
std::string_view geojson_head() { return kGeoJsonHead; }
std::string_view geojson_tail() { return kGeoJsonTail; }
std::string_view geojson_joiner() { return kGeoJsonJoiner; }

// The 14 columns must stay in the order in which path_csv_rows writes them. append_csv does not
// compare the header of an existing file, so new columns would be added beneath the old header.
const char* const kPathCsvHeader =
    "date,object,star,ut,ut_hours,longitude,latitude,north_limit_longitude,north_limit_latitude,"
    "south_limit_longitude,south_limit_latitude,star_altitude,star_azimuth,sun_altitude";

std::vector<std::string> path_csv_rows(const events::EventView& e, const EventPath& path) {
    const bool north_left = left_is_north(path);
    const PathLine& north = north_left ? path.left_edge : path.right_edge;
    const PathLine& south = north_left ? path.right_edge : path.left_edge;
    // A limit point that is not listed gives a lone comma, two empty fields, so that the later
    // columns keep their places.
    const auto place = [](const PathPoint& pt) {
        return pt.listed() ? coordinate_pair(pt, ",") : std::string(",");
    };
    const std::string event = csv_field(text_of(e.date_text)) + "," + csv_field(text_of(events::event_object_shown(e.object_text))) + "," +
                              csv_field(text_of(e.star_name));
    std::vector<std::string> rows;
    // The limits are read at the index of the centre point, so both edges need at least as many
    // points as the centre line.
    for (size_t i = 0; i < path.centre.points.size(); ++i) {
        const PathPoint& c = path.centre.points[i];
        if (!c.listed()) continue;
        rows.push_back(event + "," + ut_text(c.ut) + "," + fixed_text(c.ut, 5) + "," + coordinate_pair(c, ",") + "," +
                       place(north.points[i]) + "," + place(south.points[i]) + "," + fixed_text(c.star_altitude, 1) +
                       "," + fixed_text(c.star_azimuth, 1) + "," + fixed_text(c.sun_altitude, 1));
    }
    return rows;
}

std::string csv_document(std::string_view header, const std::vector<std::string>& rows) {
    std::string text = std::string(header) + "\r\n";
    for (const std::string& row : rows) text += row + "\r\n";
    return text;
}

void append_csv(platform::Files& files, const std::string& dos_path, std::string_view header,
                const std::vector<std::string>& rows) {
    // The header goes in only when the file is new. A new file with no rows still receives its
    // header.
    const bool fresh = !files.exists(dos_path);
    std::string text;
    if (fresh) text = std::string(header) + "\r\n";
    for (const std::string& row : rows) text += row + "\r\n";
    // The event's rows join the file together or not at all (as for write_whole).
    (void)files.append_file_safely(dos_path, text);
}

void write_path_exports_beside(platform::Files& files, const events::EventView& event, const EventPath& path) {
    const std::string kml = path_file_name(event.object_text, ".kml");
    // The closing tail must remain last, so the KML and GeoJSON files are rebuilt whole around
    // their earlier content. Nothing looks for an event already there: listing it twice adds it
    // twice.
    write_whole(files, kml, kml_with_folder(read_if_there(files, kml), kml_folder(event, path)));
    const std::string geojson = path_file_name(event.object_text, ".geojson");
    write_whole(files, geojson, geojson_with_features(read_if_there(files, geojson), geojson_features(event, path)));
    append_csv(files, path_file_name(event.object_text, ".csv"), kPathCsvHeader, path_csv_rows(event, path));
}

}  // namespace zelmar::paths
