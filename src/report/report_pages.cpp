/*
 * Builds the report's two kinds of page as strings; nothing here touches the disk. index_page and
 * event_page append to one string that page_head starts and page_tail ends with the JSON for the
 * maps. Their station tables come from the Column arrays: table_head and table_row walk the same
 * array, and table_row finds its texts by field name in what local::local_fields gives. Events
 * name their rows by index into Report::rows, so rows and events must be passed in step. Plain
 * text is escaped where it enters the markup, so helpers like event_title return it unescaped.
 */
#include "report/report_pages.hpp"

#include <cmath>
#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>

#include "catalogue/finder_chart.hpp"
#include "paths/path_exports.hpp"
#include "platform/cp437.hpp"
#include "ui/formats.hpp"

namespace zelmar::report {

namespace {

using paths::xml_escaped;

// A text of the record (code page 437) as UTF-8 for a page, without its outer blanks.
std::string record_text(const std::string& cp437) { return platform::cp437_to_utf8(ui::trimmed(cp437)); }

// snprintf is given the buffer's size, so a very long number is cut at 63 characters and does not
// run past the end. fixed(12.34, 1) gives "12.3".
std::string fixed(double v, int places) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", places, v);
    return text;
}

// The head of a page and its bar: `up` leads from the page to the report's top ("" or "../").
std::string page_head(const std::string& title, const std::string& up, bool index) {
    std::string h = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
                    "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
                    "<meta name=\"generator\" content=\"zelmar3 report\">\n<title>" +
                    xml_escaped(title) + "</title>\n";
    // Every link in the head starts with `up`, because index.html lies at the top of the report
    // and the event pages one directory down. A wrong prefix would leave the page without its
    // style sheets and script.
    h += "<link rel=\"stylesheet\" href=\"" + up + "assets/leaflet.css\">\n";
    h += "<link rel=\"stylesheet\" href=\"" + up + "assets/report.css\">\n";
    h += "<script src=\"" + up + "assets/report.js\"></script>\n</head>\n";
    // Puts the path of the assets into the page itself, "assets/" on the index and "../assets/" on
    // an event page, where a script can read it.
    h += "<body data-assets=\"" + up + "assets/\">\n<header class=\"bar\">";
    h += index ? "<span class=\"here\">Occultations at your stations</span>"
               : "<a href=\"" + up + "index.html\">&larr; All events</a>";
    h += "<button type=\"button\" id=\"night\" aria-pressed=\"false\" title=\"Red on black, for the telescope\">"
         "Night</button></header>\n<main>\n";
    return h;
}

// Closes the main element that page_head opened, so the two must be used as a pair with the same
// `up`. The data element comes before the two scripts, so it is already in the document when they
// run; its type keeps the browser from running it as code.
std::string page_tail(const std::string& up, const std::string& data_json) {
    return "</main>\n<script id=\"report-data\" type=\"application/json\">" + script_safe_json(data_json) +
           "</script>\n<script src=\"" + up + "assets/leaflet.js\"></script>\n<script src=\"" + up +
           "assets/world-map.js\"></script>\n</body>\n</html>\n";
}

// One column of a table of rows: its heading, the field it shows, and whether it sorts as a
// number.
enum class Cell { text, number, object_link, inside, centre, time };
// `field` must be spelled as local::local_fields names it: table_row shows an empty cell for a
// name it does not find. `title` may stay null, and the heading then gets no title attribute.
struct Column {
    const char* heading;
    const char* field;
    Cell cell;
    const char* title = nullptr;  // the heading's explanation
};

// The columns both tables show.
constexpr Column kStation{"Station", "site", Cell::text};
constexpr Column kSiteUt{"U.T.", "site_ut", Cell::time, "the station's closest approach to the shadow's axis"};
constexpr Column kLocalTime{"Local time", "local_time", Cell::time};
constexpr Column kDrop{"Drop", "merged_mag_drop", Cell::number, "magnitude drop seen, companions within 10\" merged"};
constexpr Column kDuration{"Dur s", "duration_s", Cell::number, "how long the star is hidden at the station"};
constexpr Column kFromCentre{"From centre", "ground_distance_km", Cell::centre, "along the ground from the centre line"};
constexpr Column kToLimit{"To limit km", "limit_distance_km", Cell::number, "along the ground to the nearer limit"};
constexpr Column kInside{"Inside", "inside", Cell::inside, "inside the shadow's path"};
constexpr Column kProbability{"P", "probability", Cell::number, "chance that the star goes out at the station"};
constexpr Column kStarAltitude{"Star alt", "star_altitude_deg", Cell::number, "degrees"};
constexpr Column kStarAzimuth{"Star az", "star_azimuth_deg", Cell::number, "degrees from north through east"};
constexpr Column kSunAltitude{"Sun alt", "sun_altitude_deg", Cell::number, "degrees"};
constexpr Column kMoonDistance{"Moon dist", "moon_distance_deg", Cell::number, "degrees from the star"};
constexpr Column kMoonLit{"Moon lit %", "moon_illuminated_percent", Cell::number};

// The order here is the order of the headings and of the cells alike. This is the table with an
// object_link column, so its rows need the href of their event's page.
const Column kIndexColumns[] = {
    kStation,
    {"Date", "date", Cell::time, "U.T. date of the station's closest approach"},
    kSiteUt, kLocalTime,
    {"Object", "object", Cell::object_link},
    {"Star", "star", Cell::text},
    {"Star mag", "star_mag", Cell::number},
    {"Obj mag", "object_mag", Cell::number},
    kDrop, kDuration, kFromCentre, kToLimit, kInside, kProbability, kStarAltitude, kStarAzimuth, kSunAltitude,
    kMoonDistance, kMoonLit,
};

// Date, object and star are left out, since event_page states them above the table. There is no
// object_link column either, which is why event_page can pass an empty href to table_row.
const Column kEventColumns[] = {
    kStation, kSiteUt, kLocalTime, kDuration, kFromCentre, kToLimit, kInside, kProbability,
    {"Sigma km", "sigma_km", Cell::number, "the path's standard deviation across the track"},
    kStarAltitude, kStarAzimuth, kSunAltitude, kMoonDistance, kMoonLit, kDrop,
    {"Companions", "companions", Cell::text, "catalogue stars within 10\" of the star"},
    {"D", "disappearance_ut", Cell::text, "a planet's disappearance at the station"},
    {"R", "reappearance_ut", Cell::text, "a planet's reappearance at the station"},
};

template <size_t N>
std::string table_head(const Column (&columns)[N]) {
    std::string h = "<thead><tr>";
    for (const Column& c : columns) {
        // Time and centre columns count as numeric although their cells show text, because
        // table_row gives those cells a number to sort by in data-v.
        const bool numeric = c.cell != Cell::text && c.cell != Cell::object_link && c.cell != Cell::inside;
        h += std::string("<th") + (numeric ? " class=\"num\" data-type=\"num\"" : "") + " data-field=\"" + c.field + "\"" +
             (c.title ? std::string(" title=\"") + xml_escaped(c.title) + "\"" : "") + "><button type=\"button\">" +
             xml_escaped(c.heading) + "</button></th>";
    }
    return h + "</tr></thead>\n";
}

// A row of a table. href: the event's page from the page of the table.
template <size_t N>
std::string table_row(const Column (&columns)[N], const local::LocalRow& row, const std::string& href) {
    std::map<std::string, std::string> field;
    // Collects the row's fields by name once, so that the columns can ask for them in any order.
    // The texts are moved out of the list, which is not used again.
    for (local::LocalField& f : local::local_fields(row)) field[f.name] = std::move(f.text);
    // One sort key serves the date, U.T. and local time columns. Sorted by their text, 23:50 would
    // come after 00:10 of the next day; the Julian date keeps them in order. Six decimals of a day
    // are about 0.09 s.
    const std::string jd = fixed(row.at_site.site_jd, 6);
    std::string r = "<tr>";
    for (const Column& c : columns) {
        // operator[] adds an empty text for an unknown name, so the row keeps its number of cells.
        // The reference stays good when field["side"] is looked up below, since adding to a
        // std::map does not move its other entries.
        const std::string& text = field[c.field];
        switch (c.cell) {
            case Cell::text: r += "<td>" + xml_escaped(text) + "</td>"; break;
            case Cell::number: r += "<td class=\"num\">" + xml_escaped(text) + "</td>"; break;
            case Cell::time: r += "<td class=\"num\" data-v=\"" + jd + "\">" + xml_escaped(text) + "</td>"; break;
            case Cell::object_link:
                r += "<td><a href=\"" + xml_escaped(href) + "\">" + xml_escaped(text) + "</a></td>";
                break;
            case Cell::inside:
                // Only the exact text "true" counts as inside; an empty field shows as "no".
                r += text == "true" ? "<td class=\"yes\">yes</td>" : "<td>no</td>";
                break;
            case Cell::centre: {
                // Sorted by the distance, whichever side; shown with the side.
                const std::optional<double>& d = row.at_site.ground_distance_km;
                // Without a distance the cell is still written, empty and with no data-v, so that
                // the later cells stay under their headings.
                if (!d) {
                    r += "<td class=\"num\"></td>";
                    break;
                }
                // A distance of -12.34 gives data-v "12.3" and shows "12.3 km" followed by the
                // side; the title keeps the field's own text. The sign is dropped in both places,
                // so the side is what tells the two directions apart.
                r += "<td class=\"num\" data-v=\"" + fixed(std::fabs(*d), 1) + "\" title=\"" + xml_escaped(text) +
                     " km\">" + fixed(std::fabs(*d), 1) + " km " + xml_escaped(field["side"]) + "</td>";
                break;
            }
        }
    }
    return r + "</tr>\n";
}

// Gives the maps a station's name and position, rounded to five decimals of a degree, about 1 m in
// latitude: 48.123456 becomes 48.12346. The "text" key is left out when there is none, as for the
// stations of the index.
nlohmann::json station_json(const local::Site& site, const std::string& text) {
    nlohmann::json s = {{"name", local::site_label(site)},
                        {"lon", std::round(paths::reduced_longitude(site.longitude) * 1e5) / 1e5},
                        {"lat", std::round(site.latitude * 1e5) / 1e5}};
    if (!text.empty()) s["text"] = text;
    return s;
}

// One field of a row as its CSV gives it.
std::string field_text(const local::LocalRow& row, std::string_view name) {
    // Builds the row's whole list of fields to find one, so it suits a few lookups; table_row
    // makes a map instead. A name that is not in the list gives an empty string.
    for (local::LocalField& f : local::local_fields(row))
        if (f.name == name) return std::move(f.text);
    return {};
}

// The result is plain text: page_head and event_page escape it for HTML, and index_page puts it
// into JSON, where the JSON library does the quoting. Escaping it here would do it twice.
std::string event_title(const local::LocalRow& first) { return first.object + " occults " + first.star; }

// Shows the part of href after its last slash. Without a slash rfind gives npos, and npos + 1
// wraps to 0, so the whole name is shown. `what` goes in as markup, unescaped, which lets
// index_page use a code element in it; pass it fixed text, not data.
std::string file_link(const std::string& href, const std::string& what) {
    return "<li><a href=\"" + xml_escaped(href) + "\">" + xml_escaped(href.substr(href.rfind('/') + 1)) + "</a>: " + what +
           "</li>\n";
}

// The last `count` comma-separated fields of a CSV line whose earlier fields may be quoted
// (the later ones are numbers and times).
std::vector<std::string> last_fields(std::string_view line, size_t count) {
    // The result has `count` entries even for a short line, so callers may index it freely.
    // Working from the end avoids parsing quotes: from "a,b",1,2,3 a count of 3 takes 1, 2 and 3
    // and does not reach the quoted comma. When the line runs out the front entries stay empty:
    // x,y with a count of 3 gives an empty text, x and y.
    std::vector<std::string> out(count);
    for (size_t k = count; k-- > 0;) {
        const size_t comma = line.rfind(',');
        out[k] = std::string(comma == std::string_view::npos ? line : line.substr(comma + 1));
        line = comma == std::string_view::npos ? std::string_view() : line.substr(0, comma);
    }
    return out;
}

// The ground path as the path CSV gives it: U.T., the centre line and the two limits, the
// altitudes.
std::string ground_path_table(const events::EventView& e, const paths::EventPath& path) {
    const std::vector<std::string> rows = paths::path_csv_rows(e, path);
    if (rows.empty()) return "<p class=\"muted\">No point of the path has the star up and the Sun down.</p>\n";
    std::string t = "<div class=\"table-wrap\"><table class=\"sortable\" id=\"path\"><thead><tr>";
    // Ten headings stand for eleven fields, because the first two fields share the U.T. column. A
    // change to either list must keep this match.
    const char* const headings[] = {"U.T.", "Longitude", "Latitude", "North limit lon", "North limit lat",
                                    "South limit lon", "South limit lat", "Star alt", "Star az", "Sun alt"};
    for (const char* h : headings) t += std::string("<th class=\"num\" data-type=\"num\"><button type=\"button\">") + h + "</button></th>";
    t += "</tr></thead>\n<tbody>\n";
    for (const std::string& row : rows) {
        // ut, ut_hours, longitude, latitude, the limits' four, star altitude, azimuth, Sun altitude.
        const std::vector<std::string> f = last_fields(row, 11);
        // The clock time f[0] is shown and the hours f[1] serve as its sort key; fields 2 to 10
        // then fill the other nine columns.
        t += "<tr><td class=\"num\" data-v=\"" + f[1] + "\">" + f[0] + "</td>";
        for (size_t k = 2; k < f.size(); ++k) t += "<td class=\"num\">" + f[k] + "</td>";
        t += "</tr>\n";
    }
    return t + "</tbody></table></div>\n";
}

}  // namespace

// In JSON a "<" can occur only within a string, where the escape stands for the same character, so
// the parsed data do not change. Without it a name holding "</script>" would end the element
// early. Going byte by byte is sound for UTF-8, whose multi-byte characters contain no byte equal
// to "<".
std::string script_safe_json(std::string json) {
    std::string out;
    out.reserve(json.size());
    for (char c : json) {
        if (c == '<') out += "\\u003c";
        else out += c;
    }
    return out;
}

// The path is relative to the top of the report, and `extension` brings its own dot. Event pages
// lie in events/ themselves, so they link to their files by the bare name and not through this
// function.
std::string event_file(const ReportEvent& event, const char* extension) {
    return "events/" + event.name + extension;
}

// Each event must have at least one row, and its row numbers must be valid for report.rows. The
// rows' sites must be among report.sites, under the same label.
std::string index_page(const Report& report) {
    std::string h = page_head("Occultations at your stations", "", true);
    h += "<h1>Occultations at your stations</h1>\n<p class=\"lead\">" + std::to_string(report.events.size()) +
         (report.events.size() == 1 ? " event" : " events") + " of " + xml_escaped(report.occelmnt) + " at " +
         std::to_string(report.sites.size()) + (report.sites.size() == 1 ? " station" : " stations") +
         ": the events the review selects for each station (" + xml_escaped(report.criteria) +
         "), with the circumstances there. Local times in " + xml_escaped(report.zone) + ". Made " +
         xml_escaped(report.made) + ".</p>\n";

    // The stations.
    std::vector<size_t> count(report.sites.size());
    // Rows are matched to stations by label, so the labels must differ from one another. The
    // lookup below adds an unknown label with index 0, which would count its row under the first
    // station.
    std::map<std::string, size_t> site_index;
    for (size_t i = 0; i < report.sites.size(); ++i) site_index[local::site_label(report.sites[i])] = i;
    for (const local::LocalRow& r : report.rows) ++count[site_index[local::site_label(r.site)]];
    h += "<h2>Stations</h2>\n<div class=\"table-wrap\"><table id=\"stations\"><thead><tr><th>Station</th>"
         "<th class=\"num\">Longitude</th><th class=\"num\">Latitude</th><th class=\"num\">Height m</th>"
         "<th class=\"num\">Events</th></tr></thead>\n<tbody>\n";
    nlohmann::json stations = nlohmann::json::array();
    for (size_t i = 0; i < report.sites.size(); ++i) {
        const local::Site& s = report.sites[i];
        h += "<tr><td>" + xml_escaped(local::site_label(s)) + "</td><td class=\"num\">" + fixed(s.longitude, 4) +
             "</td><td class=\"num\">" + fixed(s.latitude, 4) + "</td><td class=\"num\">" + fixed(s.height_m, 0) +
             "</td><td class=\"num\">" + std::to_string(count[i]) + "</td></tr>\n";
        stations.push_back(station_json(s, ""));
    }
    h += "</tbody></table></div>\n";

    // The map of every path, and the table of every row.
    h += "<h2>Paths</h2>\n<div id=\"map\" class=\"map\" role=\"img\" aria-label=\"World map with the centre lines of "
         "the events and the stations\"></div>\n";
    std::map<const events::EventView*, const ReportEvent*> page_of_event;
    // Maps a row back to its event, for the link in the table. The pointers lead into
    // report.events, which does not change while the page is built; a row that belongs to no event
    // keeps nullptr and gets an empty href.
    std::vector<const ReportEvent*> page_of_row(report.rows.size(), nullptr);
    nlohmann::json events = nlohmann::json::array();
    for (const ReportEvent& ev : report.events) {
        // Done before the test for a path, so that an event without one still gets its links in
        // the table. Such an event is only left out of the map's data.
        for (size_t r : ev.rows) page_of_row[r] = &ev;
        if (!ev.path) continue;
        nlohmann::json lines = nlohmann::json::array();
        for (const paths::NamedLine& line : paths::named_lines(*ev.path)) {
            if (line.style != "centre") continue;
            // Each run becomes a line of its own, so that the end of one is not joined to the
            // start of the next.
            for (const auto& run : line.runs) {
                nlohmann::json points = nlohmann::json::array();
                // A point is written as [longitude, latitude] to three decimals, a step of about
                // 110 m in latitude: 12.34567 becomes 12.346.
                for (const paths::PathPoint* p : run)
                    points.push_back({std::round(paths::reduced_longitude(p->longitude) * 1000) / 1000,
                                      std::round(p->latitude * 1000.0) / 1000});
                lines.push_back(std::move(points));
            }
        }
        // The title and date are those of the event's first row, the same row that event_page
        // takes for its heading, so map and page agree.
        const local::LocalRow& first = report.rows[ev.rows.front()];
        events.push_back({{"href", event_file(ev, ".html")},
                          {"title", event_title(first) + ", " + field_text(first, "date")},
                          {"lines", std::move(lines)}});
    }
    h += "<h2>Events</h2>\n";
    if (report.rows.empty()) h += "<p>No events for the stations with these criteria.</p>\n";
    h += "<div class=\"tools\"><label>Filter <input id=\"filter\" type=\"search\" placeholder=\"station, object, star, "
         "date\" autocomplete=\"off\"></label><span id=\"shown\" class=\"muted\"></span></div>\n";
    h += "<div class=\"table-wrap\"><table id=\"events\" class=\"sortable\">" + table_head(kIndexColumns) + "<tbody>\n";
    for (size_t i = 0; i < report.rows.size(); ++i)
        h += table_row(kIndexColumns, report.rows[i], page_of_row[i] ? event_file(*page_of_row[i], ".html") : "");
    h += "</tbody></table></div>\n";
    h += "<p class=\"muted\">Click a heading to sort by it (again to reverse). From centre: along the ground "
         "(WGS84) from the centre line, on the side named.</p>\n";

    h += "<h2>Files</h2>\n<ul class=\"files\">\n";
    // These names are the constants under which write_report stores the files, relative to
    // index.html. It writes them even when there are no events, so the links hold for an empty
    // report too.
    h += file_link(kRowsCsv, "the rows of the table, as <code>zelmar3 local --csv</code> writes them");
    h += file_link(kRowsCalendar, "a calendar entry per station and event (iCalendar)");
    h += file_link(kPathsKml, "the paths of the asteroid events for Google Earth or Marble (KML)");
    h += file_link(kPathsGeoJson, "the same lines as GeoJSON");
    h += file_link(kPathsCsv, "the points of the paths (CSV)");
    h += "</ul>\n";
    return h + page_tail("", nlohmann::json{{"kind", "index"}, {"stations", stations}, {"events", events}}.dump());
}

// ev.event must be set and ev.rows must not be empty: the first row supplies the title, the date,
// the companions and the station named under the picture. paths_geojson is read only when the
// event has a path, and may be empty otherwise.
std::string event_page(const Report& report, const ReportEvent& ev, const std::string& paths_geojson) {
    const events::EventView& e = *ev.event;
    const local::LocalRow& first = report.rows[ev.rows.front()];
    const std::string title = event_title(first);
    const std::string date = field_text(first, "date");
    std::string h = page_head(title + ", " + date, "../", false);
    h += "<h1>" + xml_escaped(title) + "</h1>\n<p class=\"lead\">" + xml_escaped(record_text(e.date_text)) + ", " +
         xml_escaped(record_text(e.time_text)) + " at the Earth's centre" +
         (e.is_planet ? "" : std::string(", across the Earth in about ") + fixed(e.duration_s, 1) + " s at the most") +
         ".</p>\n";

    h += "<dl class=\"facts\">\n";
    // Escapes both parts, so the calls below pass plain UTF-8. Texts taken straight from the
    // record need record_text first, as they are in code page 437.
    const auto fact = [&](const std::string& what, const std::string& value) {
        h += "<dt>" + xml_escaped(what) + "</dt><dd>" + xml_escaped(value) + "</dd>\n";
    };
    fact("Star", first.star + ", magnitude " + fixed(e.star_mag, 1) + ", RA " + record_text(e.star_ra_text) + ", Dec " +
                     record_text(e.star_dec_text) + " (J2000)");
    fact(e.is_planet ? "Planet" : "Asteroid", first.object + ", magnitude " + fixed(e.object_mag, 1) + ", diameter " +
                                                  fixed(e.object_diameter_km, 0) + " km, " + fixed(e.distance_au, 3) +
                                                  " AU");
    // The merged drop and the companions are added only when the first row lists companions;
    // otherwise the event's own drop stands alone.
    fact("Magnitude drop", fixed(e.mag_drop, 2) + (first.companions.stars.empty()
                                                       ? std::string()
                                                       : ", " + fixed(first.companions.merged_mag_drop, 2) +
                                                             " with the companions merged: " +
                                                             local::companions_text(first.companions)));
    fact("Longest duration", fixed(e.duration_s, 1) + " s");
    fact("Sun", fixed(e.sun_elongation, 0) + "\xC2\xB0 from the star");
    h += "</dl>\n";

    h += "<h2>At your stations</h2>\n<div class=\"table-wrap\"><table id=\"circumstances\" class=\"sortable\">" +
         table_head(kEventColumns) + "<tbody>\n";
    nlohmann::json stations = nlohmann::json::array();
    for (size_t r : ev.rows) {
        const local::LocalRow& row = report.rows[r];
        h += table_row(kEventColumns, row, "");
        // Each station also carries a short text for the map, joining local::inside_text to the
        // U.T. of the row.
        stations.push_back(station_json(row.site, local::inside_text(row.at_site) + " at " +
                                                      field_text(row, "site_ut") + " U.T."));
    }
    h += "</tbody></table></div>\n";

    nlohmann::json data = {{"kind", "event"}, {"stations", stations}};
    if (ev.path) {
        h += "<h2>Map</h2>\n<div id=\"map\" class=\"map\" role=\"img\" aria-label=\"Map of the path with the "
             "stations\"></div>\n<p class=\"muted\">Centre line green, limits of the shadow blue" +
             std::string(ev.path->has_sigma ? ", one sigma of the path red and dashed" : "") +
             "; the dot is the closest approach to the Earth's centre. Coastlines and borders from the tree's own "
             "world map.</p>\n";
        // Parsed and nested as an object, not stored as a string, so the page's data are read in
        // one step. parse throws on text that is not valid JSON, so an event with a path needs its
        // real GeoJSON here.
        data["paths"] = nlohmann::json::parse(paths_geojson);
    }

    const std::string png = ev.name + ".png";
    h += "<h2>Pictures</h2>\n<div class=\"pictures\">\n<figure><img class=\"plot\" src=\"" + xml_escaped(png) +
         "\" width=\"640\" height=\"480\" alt=\"The event as F8 of Menu 3.4 draws it\"><figcaption>As F8 of Menu 3.4 "
         "and <code>zelmar3 plot</code> draw it for " +
         xml_escaped(local::site_label(first.site)) + "</figcaption></figure>\n";
    if (ev.finder_quadrant >= 0) {
        // The chart is the picture's own corner, shown twice the size: the chart's square and
        // its label beneath.
        const catalogue::FinderChartFrame f = catalogue::finder_chart_frame(ev.finder_quadrant);
        const int scale = 2;
        // The frame gives a centre and half a side. With cx = cy = 100, half = 50 and label_below
        // = 12, left and top are 50, the width is 101 (both edges count) and the height 112.
        const int left = f.cx - f.half, top = f.cy - f.half;
        const int width = 2 * f.half + 1, height = 2 * f.half + f.label_below;
        // The div is a window on the enlarged picture, and negative margins bring the chart's
        // corner to its own. In the example the window is 202 by 224 px, the picture 1280 by 960
        // px, and both margins are -100 px. The factor must be applied to all of these alike, or
        // the window shows the wrong part.
        h += "<figure><div class=\"finder\" style=\"width:" + std::to_string(width * scale) + "px;height:" +
             std::to_string(height * scale) + "px\"><img src=\"" + xml_escaped(png) + "\" width=\"" +
             std::to_string(640 * scale) + "\" height=\"" + std::to_string(480 * scale) + "\" style=\"margin:" +
             std::to_string(-top * scale) + "px 0 0 " + std::to_string(-left * scale) +
             "px\" alt=\"Finder chart\"></div><figcaption>Finder chart: the catalogue stars within about a degree "
             "of the star, north up</figcaption></figure>\n";
    }
    h += "</div>\n";

    if (ev.path) h += "<h2>Ground path</h2>\n" + ground_path_table(e, *ev.path);

    h += "<h2>Files</h2>\n<ul class=\"files\">\n";
    const auto here = [&](const char* extension) { return ev.name + extension; };
    // write_report makes these three files under the same condition, so the links appear only
    // where the files exist. The calendar and the picture are written for every event.
    if (ev.path) {
        h += file_link(here(".kml"), "the path for Google Earth or Marble (KML)");
        h += file_link(here(".geojson"), "the same lines as GeoJSON");
        h += file_link(here(".csv"), "the points of the ground path (CSV)");
    }
    h += file_link(here(".ics"), "a calendar entry per station (iCalendar)");
    h += file_link(png, "the picture (PNG, 640 x 480)");
    h += "</ul>\n";
    return h + page_tail("../", data.dump());
}

}  // namespace zelmar::report
