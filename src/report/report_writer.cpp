/*
 * Turns the rows of all stations into a report directory. report_events comes first: it groups the
 * rows into events, sorts them and gives them their file names. The caller can then fill in paths
 * and pictures, and write_report builds each page and file and commits the directory at the end if
 * nothing failed. Faults travel as strings, empty meaning none.
 */
#include "report/report_writer.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "local/local_calendar.hpp"
#include "paths/path_exports.hpp"
#include "platform/whole_directory.hpp"
#include "report/world_geojson.hpp"
#include "review/event_display.hpp"

namespace zelmar::report {

namespace fs = std::filesystem;

// Each event keeps the address of its first row's event, so `rows` must outlive the result and
// stay where it is. Path and finder_quadrant are left at their defaults.
std::vector<ReportEvent> report_events(const std::vector<local::LocalRow>& rows) {
    std::vector<ReportEvent> events;
    std::map<std::string, size_t> by_key;
    for (size_t i = 0; i < rows.size(); ++i) {
        const events::EventView& e = rows[i].event;
        const std::string key = e.date_text + "|" + e.time_text + "|" + e.object_text + "|" + e.star_name;
        // emplace offers the index a new event would get and keeps the old one if the key is
        // known. Rows A, B, A give A index 0 and B index 1, and A ends with rows 0 and 2.
        auto [at, fresh] = by_key.emplace(key, events.size());
        if (fresh) {
            ReportEvent ev;
            ev.event = &e;
            events.push_back(std::move(ev));
        }
        events[at->second].rows.push_back(i);
    }
    // Only the part of t0_hours beyond the whole hour is added to event_jd: 21.5 adds 0.5/24 of a
    // day. Sorting makes the indexes in by_key stale, so it must come after the grouping.
    std::stable_sort(events.begin(), events.end(), [](const ReportEvent& a, const ReportEvent& b) {
        return a.event->event_jd + a.event->t0_hours / 24 - std::floor(a.event->t0_hours) / 24 <
               b.event->event_jd + b.event->t0_hours / 24 - std::floor(b.event->t0_hours) / 24;
    });
    std::set<std::string> taken;
    for (ReportEvent& ev : events) {
        const std::string base = review::picture_name(*ev.event);
        ev.name = base;
        // Tests each candidate against all names taken so far. Bases x, x and x-2 become x, x-2
        // and x-2-2.
        for (int n = 2; !taken.insert(ev.name).second; ++n) ev.name = base + "-" + std::to_string(n);
    }
    return events;
}

platform::Failure report_directory_fault(const fs::path& out_dir) { return platform::whole_directory_fault(out_dir, kReportMarker); }

std::string write_report(const Report& report, const ReportFiles& files, const fs::path& out_dir) {
    platform::WholeDirectory dir(out_dir, kReportMarker);
    std::string fault;
    // After the first fault this does nothing, so the first message is the one returned.
    const auto put = [&](const std::string& relative, std::string_view bytes) {
        if (fault.empty()) fault = dir.write(relative, bytes);
    };
    for (const AssetCopy& asset : files.leaflet)
        if (fault.empty()) fault = dir.copy(asset.to, asset.from);
    put("assets/report.css", kReportStyle);
    put("assets/report.js", kReportScript);
    // Written even without a world map, from an empty one, because every page loads this script.
    put("assets/world-map.js", world_map_script(files.world_map ? *files.world_map : review::WorldMap{}));

    put("index.html", index_page(report));
    put(kRowsCsv, local::local_csv(report.rows));
    put(kRowsCalendar, local::calendar_text(report.rows, files.made_unix));
    std::vector<paths::PathExportItem> items;
    std::vector<std::string> path_rows;
    for (const ReportEvent& ev : report.events) {
        if (!ev.path) continue;
        items.push_back({ev.event, &*ev.path});
        const std::vector<std::string> rows = paths::path_csv_rows(*ev.event, *ev.path);
        path_rows.insert(path_rows.end(), rows.begin(), rows.end());
    }
    put(kPathsKml, paths::kml_document(items));
    put(kPathsGeoJson, paths::geojson_document(items));
    put(kPathsCsv, paths::csv_document(paths::kPathCsvHeader, path_rows));

    for (size_t i = 0; i < report.events.size() && fault.empty(); ++i) {
        const ReportEvent& ev = report.events[i];
        std::string geojson;
        if (ev.path) {
            const paths::PathExportItem item{ev.event, &*ev.path};
            geojson = paths::geojson_document({item});
            put(event_file(ev, ".kml"), paths::kml_document({item}));
            put(event_file(ev, ".geojson"), geojson);
            put(event_file(ev, ".csv"),
                paths::csv_document(paths::kPathCsvHeader, paths::path_csv_rows(*ev.event, *ev.path)));
        }
        put(event_file(ev, ".html"), event_page(report, ev, geojson));
        // Pictures are matched to events by position, so files.pictures must follow the order of
        // report.events.
        put(event_file(ev, ".png"), i < files.pictures.size() ? files.pictures[i] : std::string());
        std::vector<local::LocalRow> rows;
        for (size_t r : ev.rows) rows.push_back(report.rows[r]);
        put(event_file(ev, ".ics"), local::calendar_text(rows, files.made_unix));
    }
    if (!fault.empty()) return fault;
    // Reached only when every write and copy succeeded; its own fault, if any, is the result.
    return dir.commit();
}

}  // namespace zelmar::report
