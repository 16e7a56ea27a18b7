/*
 * Runs the path form: it makes two passes over the OCCELMNT events with one set of review values,
 * and prints and exports each event as it is taken. The first pass takes asteroid events, whose
 * path is worked out once and then serves the listing, the KML, the GeoJSON and the CSV. The
 * second takes planet events, whose contacts go to the listing and to a CSV of their own. The
 * exports are begun before the first pass and finished after the second, so a failed write is told
 * only at the end. Passes and exports share one exit status, which starts at 0 and can only become
 * 1.
 */
#include "cli/path_command.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <string_view>
#include <ostream>

#include "cli/batch_search.hpp"
#include "paths/asteroid_path.hpp"
#include "paths/path_exports.hpp"
#include "planets/planet_contacts.hpp"
#include "platform/cp437.hpp"
#include "platform/directories.hpp"
#include "platform/file_replacement.hpp"
#include "platform/platform.hpp"
#include "review/selection.hpp"
#include "events/occelmnt.hpp"

namespace zelmar::cli {

namespace fs = std::filesystem;

namespace {

// An output of the command written as the events come: its head when it is begun, each
// event's part appended (parts that are not empty joined by `joiner`), its tail at the end. No
// document is held in memory, and adding a part costs its own length. The file is written
// whole or not at all: the bytes go to a scratch file beside it that takes its place only when
// the document is whole, so an earlier export stays as it was when the new one fails.
class ExportFile {
public:
    // The head is written here and not kept, so a temporary string will do for it. A failure is
    // only remembered in failed_; finish() is what tells of it.
    ExportFile(const std::optional<std::string>& path, std::string_view head, std::string_view joiner,
               std::string_view tail)
        : path_(path), joiner_(joiner), tail_(tail) {
        // Without a path the object stays idle: add() and finish() then do nothing, so a caller
        // need not ask first whether the export is wanted.
        if (!path_) return;
        failed_ = replacement_.begin(*path_) != 0 || replacement_.write(head) != 0;
    }
    bool wanted() const { return path_.has_value(); }
    void add(std::string_view part) {
        // After the first failure every later part is dropped, since the document can no longer be
        // whole. An empty part is passed over before first_ is looked at, so it brings no joiner:
        // with the joiner "," the parts a, empty and b give a,b.
        if (!path_ || failed_ || part.empty()) return;
        if (!first_) failed_ = replacement_.write(joiner_) != 0;
        if (!failed_) failed_ = replacement_.write(part) != 0;
        first_ = false;
    }
    // Ends the document and puts it in the file's place: empty when done, else why not.
    std::string finish() {
        // A second call does nothing and returns empty, whatever the first one returned.
        if (!path_ || finished_) return {};
        finished_ = true;
        // Each step runs only when the one before it succeeded, so a document with a missing part
        // or tail is never committed.
        if (!failed_ && replacement_.write(tail_) == 0 && replacement_.commit() == 0) return {};
        // Taken before abandon() gives up the scratch file, so that the message speaks of the
        // write or commit that failed. When it is 0 the message ends after the file name.
        const int error = replacement_.failed_errno();
        replacement_.abandon();
        return "cannot write " + *path_ + (error ? std::string(": ") + std::strerror(error) : std::string());
    }
    // Leaves the file as it was.
    void abandon() {
        finished_ = true;
        replacement_.abandon();
    }
    const std::optional<std::string>& path() const { return path_; }

private:
    std::optional<std::string> path_;
    // Views of the caller's text, not copies: what they point to must last until finish() has
    // written the tail.
    std::string_view joiner_, tail_;
    platform::FileReplacement replacement_;
    // failed_ is never cleared once a write has failed, and first_ holds back the joiner until one
    // part has been added.
    bool failed_ = false, first_ = true, finished_ = false;
};

std::string csv_head(const char* header) { return std::string(header) + "\r\n"; }

// Each row goes in as a part with its own line end, which is why the CSV exports are made with an
// empty joiner.
void add_rows(ExportFile& file, const std::vector<std::string>& rows) {
    for (const std::string& row : rows) file.add(row + "\r\n");
}

// Two outputs that name one file would write over each other as they go.
std::string same_file_error(const PathCommandOptions& o) {
    // The table points at the options themselves: one star gives the optional, two give the file
    // name in it.
    const std::pair<const char*, const std::optional<std::string>*> outputs[] = {
        {"--kml", &o.kml}, {"--geojson", &o.geojson}, {"--csv", &o.csv}, {"--contacts-csv", &o.contacts_csv}};
    // j starts after i, so each of the six pairs is compared once and no output is compared with
    // itself.
    for (size_t i = 0; i < std::size(outputs); ++i) {
        for (size_t j = i + 1; j < std::size(outputs); ++j) {
            if (!*outputs[i].second || !*outputs[j].second) continue;
            if (platform::same_file(**outputs[i].second, **outputs[j].second))
                return std::string(outputs[i].first) + " and " + outputs[j].first + " name the same file " +
                       **outputs[i].second;
        }
    }
    return {};
}

// The options and the command line that fills them, kept in one object because the line's options
// store what they read in o.
struct PathForm {
    PathCommandOptions o;
    CommandLine line{"path",
                     "The ground paths (key \"n\" of Menu 3.4) and the planet contact times (key \"o\")\n"
                     "without screen or keyboard. The asteroid events of \\zelmar\\asteroid\\occelmnt.EXT\n"
                     "are those the path pass lists with the same criteria (so --mag-drop 0 takes an event\n"
                     "whose drop is below the default 0.7; the site, duration and distance do not apply to\n"
                     "it); the planet events those the contact pass takes, at the site. The listings go to\n"
                     "standard output as the path file holds them; nothing is written into the tree.\n"};

    PathForm() {
        tree_options(line, o);
        criteria_options(line, o.criteria);
        shift_options(line, o.shift,
                      "the path shift added to X and Y of every event, Earth radii (as\n"
                      "key \"d\" of the menu sets it; default 0,0, and the shift that\n"
                      "zelmar3 correct --apply kept for its own event)",
                      "its uncertainties, Earth radii: the exports then carry the\n"
                      "lines one sigma either side of the centre line");
        file("--kml",
             "the paths as KML (Google Earth, Marble): a folder per event with\n"
             "the centre line, the two limits of the shadow and a placemark at\n"
             "the closest approach",
             o.kml);
        file("--geojson", "the same lines as GeoJSON LineString features", o.geojson);
        file("--csv",
             "one row per listed point of a path: date, object, star, ut,\n"
             "ut_hours, longitude, latitude, north_limit_longitude,\n"
             "north_limit_latitude, south_limit_longitude,\n"
             "south_limit_latitude, star_altitude, star_azimuth, sun_altitude",
             o.csv);
        file("--contacts-csv",
             "one row per listed contact of a planet event at the site:\n"
             "date, planet, star, star_mag, site_longitude, site_latitude,\n"
             "contact (D or R), ut, ut_hours, star_altitude, sun_altitude",
             o.contacts_csv);
        line.footer(
            "Longitudes of the exports are east, -180 to 180; the lines show where the star is up\n"
            "and the Sun down, as the listing does. Planet contacts need the site (--site, or\n"
            "lines 15 and 16 of defaults.dat). Exit status: 0 done; 1 OCCELMNT ends inside a\n"
            "record (the outputs hold the events before it) or an output could not be written;\n"
            "2 wrong arguments, or no OCCELMNT with that extension.\n");
    }

    // The closing true refuses an empty value, so an export that is asked for has a file name.
    void file(const char* name, const char* help, std::optional<std::string>& into) {
        line.option(kept_value(name, "FILE", help, into, "a file", true));
    }
};

}  // namespace

namespace {

// The command once its arguments are read.
int path_with(const PathCommandOptions& o, std::ostream& out, std::ostream& err) {
    // Done before any ExportFile is begun, so that a refusal leaves the named files untouched.
    if (const std::string same = same_file_error(o); !same.empty()) {
        err << "zelmar3 path: " << same << "\n(zelmar3 path --help says more)\n";
        return 2;
    }
    const std::unique_ptr<platform::Platform> platform = command_platform(o, "path", err);
    if (!platform) return 2;
    platform::Platform& p = *platform;
    if (!defaults_site_usable(p.files, o.criteria, "path", err)) return 2;
    events::ReviewValues values = review_values_for(p.files, o.criteria);
    // Has to come before the passes, which both read values: the shift and its uncertainties reach
    // the events through it.
    apply_shift_options(p.files, o.extension, o.shift, values);
    int status = 0;

    // Each event is listed and exported as its pass takes it, in the order of the file.
    const auto pass = [&](review::PassKind kind, review::EventUse wanted,
                          const std::function<void(const events::EventView&)>& each) {
        // A pass reports a use with each event; those with another use than the wanted one are
        // neither listed nor exported.
        const auto take = [&](const events::EventView& e, review::EventUse use) {
            if (use == wanted) each(e);
        };
        // A pass that fails sets the status but does not end the command: the events taken before
        // the failure stay listed, and the exports are still finished below.
        if (!run_command_pass(p, o.extension, kind, values, take, "path", err)) status = 1;
    };

    // Begun only after the arguments and the site have been accepted, so the returns with status 2
    // above come before any export is started.
    ExportFile kml(o.kml, paths::kml_head(), "", paths::kml_tail());
    ExportFile geojson(o.geojson, paths::geojson_head(), paths::geojson_joiner(), paths::geojson_tail());
    ExportFile csv(o.csv, csv_head(paths::kPathCsvHeader), "", "");
    ExportFile contacts_csv(o.contacts_csv, csv_head(planets::kContactCsvHeader), "", "");
    size_t asteroid_events = 0, path_points = 0, contacts = 0;
    // Asteroid events: the pass of key "n".
    pass(review::PassKind::path, review::EventUse::list_path, [&](const events::EventView& e) {
        // The values are taken anew for each event by its date and object, because a kept shift
        // can belong to one event alone.
        const events::ReviewValues v = events::values_for_event(values, e.date_text, e.object_text);
        const paths::EventPath path = paths::event_path(paths::path_elements(e), e.object_diameter_km,
                                                            v.path_shift_sigma_x, v.path_shift_sigma_y);
        const paths::PathListing listing = paths::path_listing(e, path);
        out << platform::cp437_to_utf8(listing.title) << "\n" << paths::kPathHeader << "\n";
        for (const std::string& line : listing.lines) out << line << "\n";
        out << "\n";
        // Counted whether or not an export is wanted; the KML and the GeoJSON both report this
        // number.
        ++asteroid_events;
        // The texts are built only for an export that was asked for; add() would drop them
        // otherwise, but only after the work of making them.
        if (kml.wanted()) kml.add(paths::kml_folder(e, path));
        if (geojson.wanted()) geojson.add(paths::geojson_features(e, path));
        if (csv.wanted()) {
            const std::vector<std::string> rows = paths::path_csv_rows(e, path);
            add_rows(csv, rows);
            // The CSV reports its rows, not its events: two events with 30 and 12 rows give 42
            // path points.
            path_points += rows.size();
        }
    });

    // Planet events: the pass of key "o", at the site.
    const events::ReviewCriteria& c = values.criteria;
    // Both coordinates are needed; one blank field is enough to leave the contacts out.
    const bool have_site =
        !events::is_blank_field(c.longitude_text, 4) && !events::is_blank_field(c.latitude_text, 3);
    size_t planet_events = 0;
    pass(review::PassKind::planet_contacts, review::EventUse::planet_contacts, [&](const events::EventView& e) {
        // Without a site the events are only counted, for the message after the pass, and the
        // contacts CSV keeps its header alone.
        if (!have_site) {
            ++planet_events;
            return;
        }
        // The count is tested before it goes up, so the heading is printed once, ahead of the
        // first planet event, and not at all when there is none.
        if (planet_events++ == 0) out << "    Date     Planet      Star    Mag     UT       Star  Sun\n";
        const std::vector<planets::Contact> listed = planets::planet_contacts(
            planets::contact_geometry(e), values.observer_longitude(), values.observer_latitude());
        for (const planets::Contact& k : listed) {
            const planets::ContactLineParts parts = planets::contact_line_parts(e, k);
            // A contact without a solution is printed with the reason in place of its times. Of
            // the others, those that are not listed() are passed over without a line.
            if (k.no_solution != paths::NoSolution::none)
                out << platform::cp437_to_utf8(parts.date + parts.planet + parts.star)
                    << paths::no_solution_text(k.no_solution) << "\n";
            else if (k.listed())
                out << platform::cp437_to_utf8(parts.text()) << "\n";
        }
        // Made even when no contacts CSV was asked for, since the number of rows feeds the hint at
        // the end; add_rows() then writes nothing.
        const std::vector<std::string> rows =
            planets::contact_csv_rows(e, listed, values.observer_longitude(), values.observer_latitude());
        add_rows(contacts_csv, rows);
        contacts += rows.size();
    });
    if (planet_events > 0 && !have_site)
        err << "zelmar3 path: " << planet_events
            << " planet events without contact times: they need the site (--site LON,LAT)\n";

    // Finishes one export and says what it holds. A failure sets the status and returns from here
    // only, so the remaining exports are still completed. A count of 1 takes no plural s, while 0
    // does.
    const auto report = [&](ExportFile& file, size_t count, const char* what) {
        if (!file.wanted()) return;
        if (const std::string fault = file.finish(); !fault.empty()) {
            err << "zelmar3 path: " << fault << "\n";
            status = 1;
            return;
        }
        err << count << " " << what << (count == 1 ? "" : "s") << " in " << *file.path() << "\n";
    };
    report(kml, asteroid_events, "asteroid event");
    report(geojson, asteroid_events, "asteroid event");
    report(csv, path_points, "path point");
    report(contacts_csv, contacts, "contact");
    // Told only to a user who asked for the path CSV and could expect the contacts in it.
    if (!o.contacts_csv && contacts > 0 && o.csv)
        err << "zelmar3 path: " << contacts
            << " planet contacts are not in the CSV of the paths: --contacts-csv FILE writes them\n";
    return status;
}

}  // namespace

const FormRun run_path_command = run_form_of<PathForm, path_with>;

std::string path_command_usage() { return PathForm().line.help(); }

}  // namespace zelmar::cli
