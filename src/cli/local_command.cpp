/*
 * Works out, for one station or a list of them, which events the review's summary selects there,
 * and gives them as a table or JSON, with CSV and calendar files on request. The form fills the
 * options, read_stations turns them into sites, and station_rows runs one review pass per site
 * with the criteria moved to that place. Its rows then go unchanged to the chosen outputs.
 * Stations, output names and the tree are checked in that order before the passes, so status 2
 * comes before any result is written; later trouble gives 1.
 */
#include "cli/local_command.hpp"

#include <algorithm>
#include <cstdio>
#include <map>
#include <ostream>

#include "local/local_calendar.hpp"
#include "local/local_circumstances.hpp"
#include "local/local_report.hpp"
#include "platform/cp437.hpp"
#include "platform/time_zone.hpp"
#include "platform/whole_file.hpp"
#include "review/selection.hpp"
#include "events/occelmnt.hpp"
#include "ui/formats.hpp"

namespace zelmar::cli {

namespace {

// Six decimals of a degree are about 0.11 m on the ground, so the text loses nothing that matters
// to a station: -3.7 becomes "-3.700000".
std::string place_text(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6f", v);
    return text;
}

// The zone's rules are applied to the instant itself, so summer time follows the event's date and
// not today's. The abbreviation ends the text, as in "2024-07-01 22:15:09 CEST", and tells apart
// the two equal clock times when an hour repeats in autumn.
std::string local_time_text(const std::string& zone, long long unix_seconds) {
    const platform::ZoneTime z = platform::zone_time(zone, unix_seconds);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d %s", z.year, z.month, z.day, z.hour, z.minute,
                  z.second, z.abbreviation.c_str());
    return text;
}

}  // namespace

// The handlers registered here keep references to o and write into it when the arguments are read,
// so o has to live as long as line does.
void station_options(CommandLine& line, StationOptions& o, bool listed) {
    // With listed false the options are still registered, only with an empty explanation, so they
    // are read in the same way.
    const auto help = [listed](const char* text) { return listed ? std::string(text) : std::string(); };
    tree_options(line, o, listed);
    line.option({"--site", "LON,LAT[,HEIGHT_M]",
                 help("one station: east longitude (west negative, -180 to\n"
                      "360) and geodetic latitude in degrees, height above the WGS84\n"
                      "ellipsoid in metres (default 0)"),
                 [&o](const std::string& v) {
                     // An empty text returned means the value was accepted; anything else is the
                     // fault to show, here the reason parse_site left in why.
                     std::string why;
                     o.site = local::parse_site(v, why);
                     return o.site ? std::string() : "--site: " + why;
                 },
                 "LON,LAT[,HEIGHT_M]", false, Synopsis::required});
    line.option(kept_value("--sites", "FILE",
                           help("stations from a CSV file with the header row\n"
                                "name,longitude,latitude,height_m (lines beginning with # are\n"
                                "comments); a bad line is named and nothing is written"),
                           o.sites, "a file", true, Synopsis::either));
    criteria_options(line, o.criteria, Synopsis::none, false);
    if (listed)
        line.text("  --duration S, --mag-drop M, --distance ARCSEC, --name TEXT, --date TEXT\n"
                  "                     the review's criteria (zelmar3 review --help; a date\n"
                  "                     YYYY-MM-DD is that day); the distance is the station's\n"
                  "                     own, at its closest approach\n");
    shift_options(line, o.shift,
                  help("the path shift added to X and Y of every event, Earth radii\n"
                       "(default 0,0, and the shift zelmar3 correct --apply kept)"),
                  help("its uncertainties, Earth radii, as the path correction gives\n"
                       "them (95% half-widths; taken as 1.96 standard deviations)"));
    line.option({"--tz", "ZONE",
                 help("local_time in this zone of the zone database (Europe/Madrid,\n"
                      "America/New_York, ...); default UTC"),
                 [&o](const std::string& v) {
                     // The name is only stored here; the check below tests it, and so tests the
                     // default too. zone_given tells a typed "UTC" from the default, which the
                     // text alone cannot.
                     o.zone = v;
                     o.zone_given = true;
                     return std::string();
                 },
                 "a zone (such as Europe/Madrid)"});
    // These rules concern options together, so no single handler can decide them. They leave
    // exactly one of site and sites set, and read_stations relies on that when it dereferences
    // sites.
    line.check([&o] {
        if (!o.site && !o.sites) return std::string("a station is needed: --site LON,LAT[,HEIGHT_M] or --sites FILE");
        if (o.site && o.sites) return std::string("--site and --sites are given both: one of them");
        const std::string fault = platform::time_zone_fault(o.zone).message();
        return fault.empty() ? fault : "--tz: " + fault;
    });
}

// A single --site becomes a list of one, so the callers handle both kinds alike. Needs --site or
// --sites to be set.
std::optional<std::vector<local::Site>> read_stations(const StationOptions& o, const char* command, std::ostream& err) {
    if (o.site) return std::vector<local::Site>{*o.site};
    std::string why;
    const std::optional<std::string> text = platform::read_whole_file(*o.sites, why);
    // A file that could not be read is not parsed, so why still holds the reading's reason;
    // otherwise it holds the parser's. Either way one message below serves.
    std::optional<std::vector<local::Site>> read = text ? local::parse_sites_file(*text, why) : std::nullopt;
    if (!read) err << "zelmar3 " << command << ": --sites " << *o.sites << ": " << why << "\n";
    return read;
}

events::ReviewValues station_values(platform::Files& files, const StationOptions& o, const local::Site& site) {
    // A copy, because the same options serve the next station and must keep no trace of this one's
    // place.
    CriteriaOptions criteria = o.criteria;
    criteria.longitude = place_text(site.longitude);
    criteria.latitude = place_text(site.latitude);
    events::ReviewValues values = review_values_for(files, criteria);
    // The shift is put into values that already exist, so this has to follow review_values_for,
    // whose result would otherwise replace it.
    apply_shift_options(files, o.extension, o.shift, values);
    return values;
}

// The whole selection is run again for each station, since the distance criterion depends on the
// place: three stations mean three passes. Rows come out grouped by station in the order given,
// and by time within a station.
StationRows station_rows(platform::Platform& p, const StationOptions& o, const std::vector<local::Site>& sites,
                         const char* command, std::ostream& err) {
    StationRows out;
    std::map<std::string, local::Companions> companions;  // by event: they do not depend on the site
    for (const local::Site& site : sites) {
        const events::ReviewValues values = station_values(p.files, o, site);
        std::vector<local::LocalRow> at_site;
        const auto take = [&](const events::EventView& e, review::EventUse use) {
            // The pass hands over events with the use the review makes of them; those not meant
            // for the summary give no row.
            if (use != review::EventUse::add_summary) return;
            // The values are narrowed to this event by its date and object, so the uncertainties
            // used below are the ones that hold for it and not merely the station's general ones.
            const events::ReviewValues v = events::values_for_event(values, e.date_text, e.object_text);
            local::LocalRow row;
            row.site = site;
            row.event = e;
            row.at_site = local::local_circumstances(e, site, v.path_shift_sigma_x, v.path_shift_sigma_y);
            // The bars keep neighbouring texts from running together: "1" with "23" and "12" with
            // "3" would otherwise give the same key. The star's name separates events of one
            // object at the same date and time.
            const std::string key = e.date_text + "|" + e.time_text + "|" + e.object_text + "|" + e.star_name;
            auto found = companions.find(key);
            // The search for companions runs only when an event is first met. Five events selected
            // at three stations cost five searches instead of fifteen.
            if (found == companions.end()) found = companions.emplace(key, local::find_companions(p.files, e)).first;
            row.companions = found->second;
            // The record's texts are the suite's code page; the outputs are UTF-8.
            row.object = platform::cp437_to_utf8(local::object_label(e));
            row.star = platform::cp437_to_utf8(ui::trimmed(e.star_name));
            // Taken from the station's own time of closest approach, so the same event can show
            // different local times at two stations.
            row.local_time = local_time_text(o.zone, local::utc_parts(row.at_site.site_jd).unix_seconds);
            at_site.push_back(std::move(row));
        };
        // A pass that fails marks the whole result and no later pass clears the mark. The rows it
        // gave before stopping are kept, and the remaining stations are still worked.
        if (!run_command_pass(p, o.extension, review::PassKind::summary, values, take, command, err)) out.whole = false;
        // Sorted before joining the other stations' rows, which keeps the stations in their given
        // order. The stable sort leaves events with equal times in the order the pass gave them.
        std::stable_sort(at_site.begin(), at_site.end(), [](const local::LocalRow& a, const local::LocalRow& b) {
            return a.at_site.site_jd < b.at_site.site_jd;
        });
        out.rows.insert(out.rows.end(), std::make_move_iterator(at_site.begin()), std::make_move_iterator(at_site.end()));
    }
    return out;
}

namespace {

// The options are declared before the line that refers to them. The handlers hold the address of
// this form's o, so a copied form would still write into the first one.
struct LocalForm {
    LocalCommandOptions o;
    CommandLine line{"local",
                     "What happens at your own sites: for each station, the events of\n"
                     "\\zelmar\\asteroid\\occelmnt.EXT that the review's summary (F7 of Menu 3.4) selects\n"
                     "there with the same criteria, each with the circumstances at the station.\n"};

    LocalForm() {
        station_options(line, o, true);
        line.option(kept_value("--csv", "FILE", "the rows as CSV, with a header row", o.csv, "a file", true));
        line.flag("--json", "the rows as JSON on standard output instead of the table", [this] { o.json = true; });
        line.option(kept_value("--ics", "FILE",
                               "an iCalendar file: one event per station and occultation, from\n"
                               "2 minutes before to 2 minutes after the station's time; a\n"
                               "second import of a new file updates the same entries",
                               o.ics, "a file", true));
        // These names describe what local_csv and local_json write; a field added or renamed there
        // needs the same change here.
        line.footer(
            "The fields of each row (CSV and JSON): site, site_longitude, site_latitude,\n"
            "site_height_m; date and site_ut, the U.T. of the station's closest approach to the\n"
            "shadow's axis (the Earth turning under the shadow); local_time in --tz; object,\n"
            "star, star_mag, object_mag, mag_drop; merged_mag_drop, the drop seen when the\n"
            "companions (catalogue stars within 10\" of the star, listed in companions) merge\n"
            "with it in the telescope; duration_s, how long the star is hidden at the station\n"
            "(the chord of the shadow there over its speed against the station; 0 outside);\n"
            "distance_km, from the centre line in the plane perpendicular to the star;\n"
            "ground_distance_km, from the centre line along the ground (WGS84), positive when the\n"
            "station lies north of the track, negative south (for a track running more north-\n"
            "south than east-west: positive east, negative west); side, the same in a word\n"
            "(north, south, east, west); limit_distance_km, along the ground to the nearer limit\n"
            "of the shadow; inside, true when the station is inside the shadow's path; sigma_km\n"
            "and probability (with a shift that has uncertainties): the path's standard\n"
            "deviation across the track on the ground, and the chance that the star goes out at\n"
            "the station; star_altitude_deg, star_azimuth_deg (from north through east, no\n"
            "refraction), sun_altitude_deg, moon_distance_deg, moon_illuminated_percent;\n"
            "disappearance_ut and reappearance_ut at the station for a planet event; settled,\n"
            "false when the station's time did not settle (its row is not to be relied on).\n"
            "\n"
            "Exit status: 0 done; 1 OCCELMNT ends inside a record (the outputs hold the events\n"
            "before it) or an output could not be written; 2 wrong arguments, a station off the\n"
            "Earth or a bad station file, an unknown zone, an output file that cannot be made,\n"
            "or no OCCELMNT with that extension (nothing is written then).\n");
    }
};

}  // namespace

namespace {

// The command once its arguments are read.
int local_with(const LocalCommandOptions& o, std::ostream& out, std::ostream& err) {
    // Stations come first because a bad list ends the command before any output or tree is
    // touched.
    const std::optional<std::vector<local::Site>> sites = read_stations(o, "local", err);
    if (!sites) return 2;
    // Outputs that cannot be made are said before the work; the files are written whole at the end.
    for (const auto& file : {o.csv, o.ics})
        if (file)
            if (const std::string fault = platform::whole_file_fault(*file).message(); !fault.empty()) {
                err << "zelmar3 local: " << fault << "\n";
                return 2;
            }
    const std::unique_ptr<platform::Platform> platform = command_platform(o, "local", err);
    if (!platform) return 2;

    const StationRows found = station_rows(*platform, o, *sites, "local", err);
    // An incomplete OCCELMNT does not end the command: the outputs below are still made from the
    // rows found, and only the status tells.
    int status = found.whole ? 0 : 1;
    const std::vector<local::LocalRow>& rows = found.rows;

    // JSON is tested before emptiness, so a program reading standard output gets JSON even with no
    // events, and not the sentence meant for people.
    if (o.json) out << local::local_json(rows);
    else if (rows.empty()) out << "No events for " << (sites->size() == 1 ? "the site" : "the stations") << "\n";
    else out << local::local_table(rows, o.zone);
    // A failed write sets the status to 1 and returns, so a CSV that fails does not keep the
    // calendar from being written.
    const auto write = [&](const std::optional<std::string>& file, const std::string& text, const char* what) {
        if (!file) return;
        if (const std::string fault = platform::write_whole_file(*file, text); !fault.empty()) {
            err << "zelmar3 local: " << fault << "\n";
            status = 1;
            return;
        }
        // Goes to err, which leaves standard output to the table or the JSON alone. The number is
        // that of the rows, for example "csv: 1 row in out.csv".
        err << what << ": " << rows.size() << (rows.size() == 1 ? " row" : " rows") << " in " << *file << "\n";
    };
    if (o.csv) write(o.csv, local::local_csv(rows), "csv");
    if (o.ics) write(o.ics, local::calendar_text(rows, platform::unix_time_now()), "ics");
    return status;
}

}  // namespace

const FormRun run_local_command = run_form_of<LocalForm, local_with>;

// Builds a form only for its help, so the usage text comes from the same table that reads the
// arguments.
std::string local_command_usage() { return LocalForm().line.help(); }

}  // namespace zelmar::cli
