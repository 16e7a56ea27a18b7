/*
 * Builds the browser report: it reads the stations, gathers the rows of events each station sees,
 * groups them into events, works out a path and a picture for each, and hands everything to the
 * report writer in one call. The checks that can refuse the run come first, before the rows are
 * gathered. Rows, events and pictures hang together by position, so their order must not change
 * once the events have been made. The report's directory is written only at the end, after all the
 * drawing is done.
 */
#include "cli/report_command.hpp"

#include <cstdio>
#include <ostream>
#include <set>

#include "cli/local_command.hpp"
#include "cli/plot_command.hpp"
#include "paths/path_geometry.hpp"
#include "platform/time_zone.hpp"
#include "report/report_writer.hpp"
#include "review/event_display.hpp"
#include "review/world_map_file.hpp"
#include "ui/formats.hpp"

namespace zelmar::cli {

namespace {

struct ReportOptions : StationOptions {
    std::optional<std::string> out_dir;
};

// The handler of the check captures this, so a form must stay where it was built while its line is
// in use.
struct ReportForm {
    ReportOptions o;
    CommandLine line{
        "report",
        "A report for your stations that opens in a browser, from the disk, without a server\n"
        "and without the network: the events of \\zelmar\\asteroid\\occelmnt.EXT that\n"
        "zelmar3 local gives for the same stations and criteria, written into DIR as\n"
        "\n"
        "  index.html         the stations, a world map with the centre lines of the events,\n"
        "                     and one table of every station's events (the rows of\n"
        "                     zelmar3 local --csv): click a heading to sort by it, type into\n"
        "                     the filter to keep the rows that hold the words\n"
        "  events/NAME.html   a page per event: the picture of zelmar3 plot and its finder\n"
        "                     chart, a map of the centre line, the limits and the 1-sigma\n"
        "                     lines with the stations, the circumstances at each station, the\n"
        "                     ground path, and beside it NAME.png, .kml, .geojson, .csv and\n"
        "                     .ics (NAME as zelmar3 plot names its pictures)\n"
        "  local.csv, local.ics, paths.kml, paths.geojson, paths.csv\n"
        "                     the rows, the calendar and the paths of all events\n"
        "  assets/            the style sheet, the page script, the world map of\n"
        "                     \\zelmar\\qorvin\\ as GeoJSON, and Leaflet (Debian's libjs-leaflet)\n"
        "\n"
        "A \"Night\" button on every page turns it red on black for the telescope. The options\n"
        "are those of zelmar3 local (zelmar3 local --help says what each does, and what the\n"
        "fields of the rows are); the pictures are drawn for the first station that sees the\n"
        "event, with the plot magnification 1.\n"};

    ReportForm() {
        station_options(line, o, false);
        line.option(kept_value("--out", "DIR",
                     "the report's directory: made when missing; a directory that\n"
                     "holds an earlier report is replaced whole, any other that is\n"
                     "not empty is refused. Every file is written beside it first\n"
                     "and the new report takes the earlier one's place at the end,\n"
                     "so a run that is interrupted or fails leaves the earlier report\n"
                     "as it was.",
                     o.out_dir, "a directory", true, Synopsis::required));
        line.footer(
            "Exit status: 0 done; 1 OCCELMNT ends inside a record (the report holds the events\n"
            "before it), or the report could not be written (the earlier one is kept), or Leaflet\n"
            "is not installed; 2 wrong arguments, a station off the Earth or a bad station file,\n"
            "an unknown zone, an --out that is not a report's directory, or no OCCELMNT with that\n"
            "extension (nothing is written then).\n");
        line.check([this] { return o.out_dir ? "" : "--out DIR is needed"; });
    }
};

// The criteria as the page says them: those that apply, from the texts of the fields.
std::string criteria_words(const events::ReviewCriteria& c) {
    std::vector<std::string> words;
    // Adds a criterion only when its field holds something: a blank field means that the criterion
    // does not apply. The text is trimmed, so " 5" in the duration field gives "duration at least
    // 5 s".
    const auto add = [&](const std::string& text, size_t width, const std::string& before, const std::string& after) {
        if (!events::is_blank_field(text, width) && !ui::trimmed(text).empty())
            words.push_back(before + ui::trimmed(text) + after);
    };
    add(c.duration_text, 1, "duration at least ", " s");
    add(c.mag_drop_text, 3, "magnitude drop at least ", "");
    add(c.distance_text, 3, "within ", "\u2033 of the centre line");
    if (!c.name_filter.empty()) words.push_back("object \u201C" + c.name_filter + "\u201D");
    if (!c.date_filter.empty()) words.push_back("date \u201C" + c.date_filter + "\u201D");
    // A single day is a criterion apart from the date filter, and both are named when both are
    // set. Year 2026, month 1 and day 21 give "on 2026-01-21".
    if (c.date_day) {
        char day[32];
        std::snprintf(day, sizeof day, "%04ld-%02ld-%02ld", c.date_day->year, c.date_day->month, c.date_day->day);
        words.push_back(std::string("on ") + day);
    }
    std::string text;
    // The comma goes before each entry but the first, as in "duration at least 5 s, on
    // 2026-01-21".
    for (size_t i = 0; i < words.size(); ++i) text += (i ? ", " : "") + words[i];
    return text.empty() ? "no criteria" : text;
}

std::string utc_text(long long unix_seconds) {
    // 2440587.5 is the Julian date of 1970-01-01 00:00 UTC, where Unix time starts, and 86400 is
    // the seconds in a day. So 0 gives that midnight, and 43200 gives 2440588.0, noon of the same
    // day.
    const local::UtcParts u = local::utc_parts(2440587.5 + static_cast<double>(unix_seconds) / 86400);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d UTC", u.year, u.month, u.day, u.hour, u.minute);
    return text;
}

}  // namespace

std::string report_command_usage() { return ReportForm().line.help(); }

namespace {

// The command once its arguments are read.
int report_with(const ReportOptions& o, std::ostream& out, std::ostream& err) {
    const std::optional<std::vector<local::Site>> sites = read_stations(o, "report", err);
    if (!sites) return 2;
    // Asked before any event is read, so that an unsuitable directory is refused without the work
    // of a whole report.
    if (const std::string fault = report::report_directory_fault(*o.out_dir).message(); !fault.empty()) {
        err << "zelmar3 report: --out " << fault << "\n";
        return 2;
    }
    report::ReportFiles files;
    // Fills in the Leaflet files as well as checking them; the writer gets them later through the
    // same object.
    if (const std::string fault = report::leaflet_fault(files.leaflet).message(); !fault.empty()) {
        err << "zelmar3 report: " << fault << "\n";
        return 1;
    }
    const std::unique_ptr<platform::Platform> platform = command_platform(o, "report", err);
    if (!platform) return 2;
    platform::Platform& p = *platform;

    StationRows found = station_rows(p, o, *sites, "report", err);
    report::Report r;
    r.sites = *sites;
    r.rows = std::move(found.rows);
    // A damaged record is named and left out, as the plot pass leaves it out: its picture
    // and path would be drawn from numbers that are none.
    bool left_out = false;
    // An event has a row for each station that sees it. The key of date, time and object lets the
    // message through once, so a damaged event seen by three stations loses three rows but is
    // named once.
    std::set<std::string> named;
    std::erase_if(r.rows, [&](const local::LocalRow& row) {
        const std::string fault = review::plot_fault(row.event).message();
        if (fault.empty()) return false;
        if (named.insert(row.event.date_text + "|" + row.event.time_text + "|" + row.event.object_text).second)
            err << "zelmar3 report: " << row.object << " on" << row.event.date_text << ": " << fault
                << "; left out\n";
        // Remembered for the exit status: the report is still written, but the run ends with 1.
        left_out = true;
        return true;
    });
    r.zone = o.zone;
    r.occelmnt = "occelmnt." + ui::trimmed(o.extension);
    // A blank extension means the file without one, so the dot goes too.
    if (ui::trimmed(o.extension).empty()) r.occelmnt = "occelmnt";
    // The clock is read once, so the time shown on the pages and the one handed to the writer
    // agree.
    files.made_unix = platform::unix_time_now();
    r.made = utc_text(files.made_unix);
    // The first station supplies the values from which the criteria are put into words, so the
    // list of stations must not be empty here.
    r.criteria = criteria_words(station_values(p.files, o, sites->front()).criteria);
    // Has to follow the removal of damaged rows: the events refer to their rows by index, and a
    // row erased later would shift them.
    r.events = report::report_events(r.rows);

    // Each event's path and picture, worked out with the values of its first station: the
    // picture is the one `zelmar3 plot --site` of that station draws.
    for (report::ReportEvent& ev : r.events) {
        const local::LocalRow& first = r.rows[ev.rows.front()];
        const events::ReviewValues values = station_values(p.files, o, first.site);
        const events::ReviewValues v = events::values_for_event(values, ev.event->date_text, ev.event->object_text);
        // A planet event has no ground path and no finder quadrant to keep, but it still gets a
        // picture below.
        if (!ev.event->is_planet) {
            ev.path = paths::event_path(paths::path_elements(*ev.event), ev.event->object_diameter_km,
                                          v.path_shift_sigma_x, v.path_shift_sigma_y);
            ev.finder_quadrant = ev.event->quadrant;
        }
        // Takes values and not v, because draw_plot_picture() applies the event's own values
        // itself.
        draw_plot_picture(p, *ev.event, values);
        // The canvas is used again for the next event, so the picture is encoded at once. One is
        // added for every event, planets included, which keeps pictures[i] with events[i].
        files.pictures.push_back(platform::encode_png(p.canvas));
    }
    const review::WorldMap world = review::read_world_map(p.files);
    // Only a pointer is kept, so world has to live until write_report() has returned.
    files.world_map = &world;
    if (const std::string fault = report::write_report(r, files, *o.out_dir); !fault.empty()) {
        err << "zelmar3 report: " << fault << " (the earlier report is kept)\n";
        return 1;
    }
    // Standard output gets just the page to open; the summary goes to the error stream.
    out << (std::filesystem::path(*o.out_dir) / "index.html").string() << "\n";
    err << "zelmar3 report: " << r.events.size() << (r.events.size() == 1 ? " event, " : " events, ") << r.rows.size()
        << (r.rows.size() == 1 ? " row" : " rows") << " for " << sites->size()
        << (sites->size() == 1 ? " station" : " stations") << " in " << *o.out_dir << "\n";
    // Status 0 needs both a pass that read the whole file and no event left out, even though the
    // report has been written in either case.
    return found.whole && !left_out ? 0 : 1;
}

}  // namespace

const FormRun run_report_command = run_form_of<ReportForm, report_with>;

}  // namespace zelmar::cli
