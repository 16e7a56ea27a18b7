/*
 * Turns the arguments of a review into selection criteria, runs event passes over OCCELMNT and
 * writes a summary, KXR blocks or a CSV. Options are registered on a CommandLine as callbacks that
 * fill option structs by reference; review_values_for then lays the given texts over the tree's
 * starting criteria, and run_command_pass hands each event with its use to a callback. review_with
 * ties these together: its checks that return 2 come before the first output is opened, and each
 * output gets a pass of its own with the same values.
 */
#include "cli/review_command.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <set>

#include "cli/batch_search.hpp"
#include "platform/headless_platform.hpp"
#include "platform/whole_file.hpp"
#include "review/defaults_file.hpp"
#include "review/event_csv.hpp"
#include "ephemeris/planet_series.hpp"
#include "ephemeris/tree_ephemeris.hpp"
#include "review/kxr.hpp"
#include "review/selection.hpp"
#include "review/summary.hpp"
#include "events/occelmnt.hpp"
#include "time/calendar.hpp"
#include "ui/formats.hpp"
#include "ui/number_text.hpp"

namespace zelmar::cli {

namespace fs = std::filesystem;

namespace {

// A number as the whole of a text, nothing else.
bool is_number(const std::string& text) {
    // An exponent, a blank or a second point makes the text no number: "-1.5", "5." and ".5" pass,
    // "1e3" and "1.2.3" do not.
    if (text.empty()) return false;
    size_t i = 0;
    if (text[i] == '+' || text[i] == '-') ++i;
    bool digits = false, point = false;
    for (; i < text.size(); ++i) {
        if (std::isdigit(static_cast<unsigned char>(text[i]))) digits = true;
        else if (text[i] == '.' && !point) point = true;
        else return false;
    }
    // A sign or a point alone, such as "-" or "+.", gets through the loop and is refused here for
    // want of a digit.
    return digits;
}

// A criterion's text: the value given, or a blank field when it is empty.
bool criterion_text(const std::string& option, const std::string& value, size_t width, double lo, double hi,
                    std::optional<std::string>& into, std::string& error) {
    // width counts only for the blank. A number is kept as typed, so "12.25" stays five characters
    // long even with a width of 3.
    if (value.empty()) {
        into = std::string(width, ' ');
        return true;
    }
    // is_number comes first, so read_number sees plain decimals only. Both limits are allowed:
    // from 0 to 100, "0" and "100" pass and "100.5" is refused. A refused value leaves into as it
    // was.
    if (!is_number(value) || ui::read_number(value) < lo || ui::read_number(value) > hi) {
        // decimal_text may put a blank before the number; it is dropped so that the message keeps
        // single spaces, as in "from 0 to 100".
        const auto text = [](double v) {
            const std::string t = ui::decimal_text(v);
            return t.front() == ' ' ? t.substr(1) : t;
        };
        error = option + " needs a number from " + text(lo) + " to " + text(hi) + ", not \"" + value + "\"";
        return false;
    }
    into = value;
    return true;
}

// The form in which the texts of --name and --date enter the criteria: " Ceres " becomes "ceres".
std::string filter_of(std::string_view typed) {
    std::string text = ui::trimmed(typed);
    // std::tolower is defined only for values of an unsigned char and EOF, hence the lambda's
    // parameter type; a negative char must not reach it.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    return text;
}

// For messages: a DOS path that has no native one is shown as it stands.
std::string native_text(const platform::Files& files, std::string_view dos_path) {
    const auto native = files.native(dos_path);
    return native ? native->string() : std::string(dos_path);
}

}  // namespace

// The callbacks hold references into o, so o must stay alive and in place as long as line may call
// them. With listed false the options are still registered and read, only with empty help texts.
void criteria_options(CommandLine& line, CriteriaOptions& o, Synopsis site, bool listed) {
    const auto help = [listed](const char* text) { return listed ? std::string(text) : std::string(); };
    if (site != Synopsis::none)
        line.option({"--site", "LON,LAT",
                     help("the observer: east longitude (-180 to 360, west negative) and\n"
                          "latitude (-90 to 90), degrees (default: lines 15 and 16 of\n"
                          "defaults.dat, else blank; a site there that is no place on\n"
                          "Earth ends the command with status 2 unless --site is given)"),
                     [&o](const std::string& v) {
                         std::string error;
                         // The latitude is read only once the longitude has passed, so at most one
                         // error is returned. "10.5,47.2" gives "10.5" and "47.2"; "10,47,300" is
                         // split at the first comma, and "47,300" is then refused as a latitude.
                         const size_t comma = v.find(',');
                         if (v.empty()) {
                             // An empty --site sets both coordinates to blanks. They then count as
                             // given: review_values_for puts the blanks over the site of
                             // defaults.dat, and defaults_site_usable does not look at that site.
                             o.longitude = std::string(4, ' ');
                             o.latitude = std::string(3, ' ');
                         } else if (comma == std::string::npos) {
                             error = "--site needs LON,LAT (degrees, east longitude), not \"" + v + "\"";
                         } else if (criterion_text("--site's longitude", v.substr(0, comma), 4, events::kLongitudeMin,
                                                   events::kLongitudeMax, o.longitude, error)) {
                             criterion_text("--site's latitude", v.substr(comma + 1), 3, events::kLatitudeMin,
                                            events::kLatitudeMax, o.latitude, error);
                         }
                         return error;
                     },
                     "a value", false, site});
    // into refers to a field of o, not to a local, so the callback may keep a reference to it
    // after this lambda has returned. name is kept as a bare pointer, which the string literals
    // below outlive.
    const auto number = [&line](const char* name, const char* value, std::string text, size_t width, double hi,
                                std::optional<std::string>& into) {
        line.option({name, value, std::move(text), [name, width, hi, &into](const std::string& v) {
                         std::string error;
                         criterion_text(name, v, width, 0, hi, into, error);
                         return error;
                     }});
    };
    number("--duration", "S", help("events lasting at least S seconds (default 5)"), 1, 1e6, o.duration);
    number("--mag-drop", "M", help("a magnitude drop of at least M (default 0.7)"), 3, 100, o.mag_drop);
    number("--distance", "ARCSEC",
           help("the observer within ARCSEC arc seconds of the centre line\n"
                "(default 1.5)"),
           3, 1e6, o.distance);
    line.option(kept_value("--name", "TEXT", help("the object's text contains TEXT (a name or a number)"), o.name));
    line.option({"--date", "TEXT",
                 help("the event's date contains TEXT (\"2026 mar\", \"2026 mar 7\"); a\n"
                      "date YYYY-MM-DD (2026-03-07) selects the events of that day"),
                 [&o](const std::string& v) {
                     // Written as a day (2027-01-05), it must be one that exists; any other text is
                     // looked for in the event's date as the menu's F6 does.
                     o.date = v;
                     // The day parsed here only tests the date and is dropped; review_values_for
                     // parses the kept text again. A date such as 2026-02-30 thus ends in an error
                     // instead of becoming a text to look for.
                     time::IsoDate day;
                     if (time::looks_like_iso_date(v))
                         if (const std::string wrong = time::parse_iso_date(v, day); !wrong.empty())
                             return "--date " + v + ": " + wrong;
                     return std::string();
                 }});
    if (listed)
        line.text("  Each default is the menu's start, from lines 15 to 19 of \\zelmar\\defaults.dat\n"
                  "  where the file has them. An empty value (--distance \"\") blanks a criterion: as a\n"
                  "  blank field of the menu, it is then not applied.\n");
}

void shift_options(CommandLine& line, ShiftOptions& o, const std::string& shift_help, const std::string& sigma_help) {
    const auto pair = [&line, &o](const char* name, const char* value, const std::string& help, bool sigma) {
        line.option({name, value, help, [name, sigma, &o](const std::string& v) {
                         // Two numbers "A,B" of Earth radii; not negative for uncertainties.
                         const size_t comma = v.find(',');
                         char* end = nullptr;
                         // Without a comma first is the whole text and second is empty, so a
                         // single number such as "0.5" fails at y_ok.
                         const std::string first = v.substr(0, comma),
                                           second = comma == std::string::npos ? "" : v.substr(comma + 1);
                         const double x = std::strtod(first.c_str(), &end);
                         // strtod stops at the first character it cannot use, so *end is the
                         // terminator only when the whole part was a number. This must be tested
                         // before the next strtod moves end.
                         const bool x_ok = !first.empty() && *end == '\0';
                         const double y = std::strtod(second.c_str(), &end);
                         const bool y_ok = !second.empty() && *end == '\0';
                         // strtod also reads "inf" and "nan", hence isfinite. The fields of o are
                         // set only after this test, so a refused pair changes none of them.
                         if (!x_ok || !y_ok || !std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > 10 ||
                             std::fabs(y) > 10 || (sigma && (x < 0 || y < 0)))
                             return std::string(name) + " needs two numbers A,B of Earth radii" +
                                    (sigma ? ", not negative" : "") + " (at most 10), not \"" + v + "\"";
                         (sigma ? o.sigma_given : o.shift_given) = true;
                         (sigma ? o.sigma_x : o.shift_x) = static_cast<float>(x);
                         (sigma ? o.sigma_y : o.shift_y) = static_cast<float>(y);
                         return std::string();
                     }});
    };
    pair("--shift", "DX,DY", shift_help, false);
    pair("--shift-sigma", "SX,SY", sigma_help, true);
}

void tree_options(CommandLine& line, CommandTreeOptions& o, bool listed) {
    root_option(line, o.root);
    line.option({"--ext", "EXT", listed ? "extension of OCCELMNT, up to 3 characters (--ext \"\": occelmnt)" : "",
                 [&o](const std::string& v) {
                     // Set for an empty value too: --ext "" is a valid choice, and the check below
                     // is meant to catch only an absent --ext.
                     o.extension_given = true;
                     return parse_extension(v, o.extension)
                                ? std::string()
                                : "--ext takes up to 3 letters, digits or _-$~!#%&'()@^`{}, not \"" + v + "\"";
                 },
                 "a value", false, Synopsis::required});
    line.check([&o] {
        return o.extension_given ? std::string() : "--ext is needed (--ext \"\" for occelmnt without an extension)";
    });
}

void apply_shift_options(platform::Files& files, const std::string& extension, const ShiftOptions& o,
                         events::ReviewValues& values) {
    // An option not given leaves its pair at 0, so --shift alone comes with uncertainties of 0.
    values.path_shift_x = o.shift_x;
    values.path_shift_y = o.shift_y;
    values.path_shift_sigma_x = o.sigma_x;
    values.path_shift_sigma_y = o.sigma_y;
    // Either option is enough to keep the stored shift from being read. Since "0,0" counts as
    // given, --shift 0,0 asks for no shift at all, which differs from leaving the option out.
    if (!o.shift_given && !o.sigma_given) values.applied_shift = events::read_applied_shift(files, extension);
}

events::ReviewValues review_values_for(platform::Files& files, const CriteriaOptions& o) {
    events::ReviewValues v;
    // The tree's start is laid down first and only the options given replace it, field by field. A
    // blank text is a value as well and replaces the start.
    v.criteria = review::starting_criteria(files);
    events::ReviewCriteria& c = v.criteria;
    if (o.longitude) c.longitude_text = *o.longitude;
    if (o.latitude) c.latitude_text = *o.latitude;
    if (o.duration) c.duration_text = *o.duration;
    if (o.mag_drop) c.mag_drop_text = *o.mag_drop;
    if (o.distance) c.distance_text = *o.distance;
    if (o.name) c.name_filter = filter_of(*o.name);
    if (o.date) {
        time::IsoDate day;
        // A valid day goes into date_day and leaves date_filter alone; other texts become the
        // filter. "2026-03-07" therefore selects by day, while "2026 Mar" is looked for as "2026
        // mar".
        if (time::looks_like_iso_date(*o.date) && time::parse_iso_date(*o.date, day).empty()) c.date_day = day;
        else c.date_filter = filter_of(*o.date);
    }
    // Comes last, so that it works on the texts as the options have left them.
    c.take_values();
    return v;
}

bool defaults_site_usable(platform::Files& files, const CriteriaOptions& o, const char* command, std::ostream& err) {
    // The longitude stands for the whole site: the --site callback sets it before the latitude and
    // returns an error when the latitude fails.
    if (o.longitude) return true;
    const std::string fault = review::defaults_site_fault(files).message();
    if (fault.empty()) return true;
    err << "zelmar3 " << command << ": the observer's site in " << native_text(files, review::kDefaultsFile)
        << " is no place on Earth: " << fault << " (a longitude is -180 to 360, a latitude -90 to 90); "
        << "give --site LON,LAT or mend the file\n";
    return false;
}

std::unique_ptr<platform::Platform> command_platform(const CommandTreeOptions& options, const char* command,
                                                     std::ostream& err) {
    const std::optional<std::string>& root_option = options.root;
    const std::string& extension = options.extension;
    const std::optional<fs::path> root = command_tree(root_option, command, err);
    if (!root) return nullptr;
    auto p = platform::headless_platform(*root);
    const std::string occelmnt = events::occelmnt_path(extension);
    // Asked before the platform is handed out, so a caller that gets one can go straight to a
    // pass. For null the reason is already on err, and review_with only has to return 2.
    if (!p->files.exists(occelmnt)) {
        err << "zelmar3 " << command << ": there is no " << occelmnt << " (" << native_text(p->files, occelmnt)
            << ")\n";
        return nullptr;
    }
    return p;
}

bool run_command_pass(platform::Platform& p, const std::string& extension, review::PassKind kind,
                      const events::ReviewValues& values,
                      const std::function<void(const events::EventView&, review::EventUse)>& take,
                      const char* command, std::ostream& err) {
    platform::TextInput input;
    // No trap is armed: a failure is thrown.
    (void)review::open_occelmnt_for_reading(p.files, extension, input);
    // The open file moves into the pass, which reads it from here on; input must not be used after
    // this line.
    review::EventPass pass(std::move(input), kind, values);
    for (;;) {
        const review::EventPass::Step step = pass.next();
        if (step == review::EventPass::Step::end) return true;
        if (step == review::EventPass::Step::cut_short) {
            err << "zelmar3 " << command << ": " << native_text(p.files, events::occelmnt_path(extension))
                << " ends inside the record that begins at line " << pass.cut_short_line()
                << "; the events before it are taken\n";
            return false;
        }
        // Each event reached goes to take, whatever its use, so a callback has to test the use
        // itself before it counts or writes anything.
        take(pass.view(), pass.use());
    }
}

namespace {

// The options of the review with the table that reads them. The callbacks in line hold this or
// references into o, so a form must not be copied or moved: the line of the copy would still fill
// the o of the first form.
struct ReviewForm {
    ReviewCommandOptions o;
    CommandLine line{"review",
                     "The review of Menu 3.4 (F4 of Menu 3) without screen or keyboard. The events of\n"
                     "\\zelmar\\asteroid\\occelmnt.EXT are selected for the observer as the menu selects\n"
                     "them with the same criteria.\n"};

    ReviewForm() {
        tree_options(line, o);
        criteria_options(line, o.criteria);
        line.flag("--summary",
                  "write \\zelmar\\asteroid\\summary.EXT, the file the summary (F7)\n"
                  "writes: at most 300 events, sorted by date and time",
                  [this] { o.summary = true; });
        line.flag("--kxr",
                  "append every asteroid event, whatever the criteria, to\n"
                  "\\zelmar\\asteroid\\kxrfile.EXT as the KXR conversion (\"g\") does",
                  [this] { o.kxr = true; });
        line.option(kept_value("--csv", "FILE",
                     "write the events the summary selects, all of them, sorted as the\n"
                     "summary, to FILE as CSV with a header row: date, ut, object,\n"
                     "star, star_mag, object_mag, mag_drop, duration_s,\n"
                     "distance_arcsec, distance_km (from the centre line at the\n"
                     "observer's own closest approach, the Earth turning meanwhile,\n"
                     "in the plane perpendicular to the star, not along the ground;\n"
                     "zelmar3 local gives the ground distance),\n"
                     "star_altitude_deg, sun_altitude_deg, moon_distance_deg,\n"
                     "moon_illuminated_percent",
                     o.csv, "a file", true));
        line.footer(
            "At least one of --summary, --kxr and --csv. Exit status: 0 done; 1 OCCELMNT ends\n"
            "inside a record (the outputs hold the whole records before it) or an output could\n"
            "not be written; 2 wrong arguments, no OCCELMNT with that extension, or (--kxr) a\n"
            "damaged earth.dat, nothing written then.\n");
        line.check([this] {
            return o.summary || o.kxr || o.csv ? std::string() : "nothing to write: give --summary, --kxr or --csv";
        });
    }
};

}  // namespace

ParsedReviewCommand parse_review_command(const std::vector<std::string>& args) { return parse_form<ReviewForm>(args); }

namespace {

// The command once its arguments are read.
int review_with(const ReviewCommandOptions& o, std::ostream& out, std::ostream& err) {
    const std::unique_ptr<platform::Platform> platform = command_platform(o, "review", err);
    if (!platform) return 2;
    platform::Platform& p = *platform;
    // The KXR blocks' ephemerides come from the Earth's series: refused before anything is
    // written, as the searches refuse it.
    if (const platform::Failure fault = o.kxr ? review::kxr_source_fault(p.files) : platform::Failure()) {
        // Tested only with --kxr, so a review for --summary or --csv alone does not depend on it.
        err << "zelmar3 review: --kxr: the file " << fault.message(native_text(p.files, fault.dos_path())) << "\n";
        return 2;
    }
    // Applies whatever the output, --kxr alone included, although that conversion takes events
    // regardless of the criteria.
    if (!defaults_site_usable(p.files, o.criteria, "review", err)) return 2;
    events::ReviewValues values = review_values_for(p.files, o.criteria);
    // This form has no --shift, so the kept shift is read without the condition that
    // apply_shift_options puts on it.
    values.applied_shift = events::read_applied_shift(p.files, o.extension);
    int status = 0;
    // One pass per output, as the menu makes them.
    const auto run_pass = [&](review::PassKind kind,
                              const std::function<void(const events::EventView&, review::EventUse)>& take) {
        // status only goes from 0 to 1, so a later pass cannot clear it. After a cut-short pass
        // the output still goes on with the events taken, and each further pass over that file
        // reports the cut again.
        if (!run_command_pass(p, o.extension, kind, values, take, "review", err)) status = 1;
    };
    // An observer whose time of closest approach did not settle is named once an event.
    std::set<std::string> unsettled;
    const auto note_unsettled = [&](const events::EventView& e) {
        // Settled events never enter the set, and insert gives false in second for a key already
        // there. The summary and CSV passes share the set, so an event selected by both is named
        // once.
        if (e.closest_approach_settled ||
            !unsettled.insert(e.date_text + "|" + e.time_text + "|" + e.object_text).second)
            return;
        err << "zelmar3 review: " << ui::trimmed(events::event_object_shown(e.object_text)) << " on"
            << e.date_text << ": the observer's time of closest approach did not settle within "
            << events::kMaxApproachSteps << " steps; its distance is that of the last step\n";
    };
    if (o.summary) {
        review::SummaryStore store;
        run_pass(review::PassKind::summary, [&](const events::EventView& e, review::EventUse use) {
            if (use == review::EventUse::add_summary) note_unsettled(e);
            // The use is tested first, so unselected events never reach the store. A true result
            // is answered with the message that the summary is over its capacity.
            if (use == review::EventUse::add_summary && review::add_summary_line(store, e))
                err << "zelmar3 review: more than " << review::kSummaryCapacity
                    << " events; the summary leaves out asteroids numbered higher than"
                    << ui::decimal_text(store.cut_off_number) << "\n";
        });
        // The lines were stored in the order of OCCELMNT; they are sorted once, after the pass and
        // before the writing.
        review::sort_summary(store);
        const std::string path = review::summary_path(o.extension);
        // With nothing selected the file is not opened for writing, so a summary from an earlier
        // run survives.
        if (store.count() == 0) {
            out << "summary: no events (" << native_text(p.files, path) << " is left as it was)\n";
        } else if (!review::write_summary_file(p.files, o.extension, store, values.criteria)) {
            out << "summary: " << store.count() << (store.count() == 1 ? " event" : " events") << " in "
                << native_text(p.files, path) << "\n";
        }
    }
    if (o.kxr) {
        // Opened before the pass, so this happens even when no event is converted; the message
        // then says 0 events.
        platform::TextOutput kxr;
        (void)review::open_kxr_file(p.files, o.extension, kxr);  // no trap: a failure is thrown
        long converted = 0;
        ephemeris::TreeEphemeris eph(p.files);
        run_pass(review::PassKind::kxr, [&](const events::EventView& e, review::EventUse use) {
            if (use != review::EventUse::convert_kxr) return;
            // The lines of an event are joined, each with its CR LF, and printed in one call;
            // converted goes up only after that call has returned.
            std::string text;
            for (const std::string& line : review::kxr_block(eph, e)) text += line + "\r\n";
            (void)kxr.print(text);  // as for the open
            ++converted;
        });
        // Closed before the count is reported, so the message follows the end of the writing.
        kxr.close();
        out << "kxr: " << converted << (converted == 1 ? " event" : " events") << " added to "
            << native_text(p.files, review::kxr_path(o.extension)) << "\n";
    }
    if (o.csv) {
        // The rows are gathered in memory without the limit that kSummaryCapacity sets for the
        // summary, so the CSV can hold more events than the summary of the same run.
        std::vector<std::pair<std::string, std::string>> rows;  // sort key, row
        run_pass(review::PassKind::summary, [&](const events::EventView& e, review::EventUse use) {
            if (use != review::EventUse::add_summary) return;
            note_unsettled(e);
            rows.emplace_back(review::summary_sort_key(e), review::event_csv_row(e));
        });
        // Only the keys are compared, and the stable sort keeps rows with equal keys in the order
        // of OCCELMNT. Comparing whole pairs would order such rows by their text instead.
        std::stable_sort(rows.begin(), rows.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        std::string text = review::event_csv_header() + "\r\n";
        for (const auto& row : rows) text += row.second + "\r\n";
        // Whole or not at all: an earlier CSV stays as it was when this one cannot be written.
        if (const std::string fault = platform::write_whole_file(*o.csv, text); !fault.empty()) {
            err << "zelmar3 review: " << fault << "\n";
            // The CSV comes last, so a summary or KXR output asked for in the same run has already
            // been dealt with when this returns.
            return 1;
        }
        out << "csv: " << rows.size() << (rows.size() == 1 ? " event" : " events") << " in " << *o.csv << "\n";
    }
    return status;
}

}  // namespace

// A const at namespace scope is local to its source file by default; the extern declaration in the
// included header is what lets other sources link to this one.
const FormRun run_review_command = run_form_of<ReviewForm, review_with>;

// The text comes from the same table that reads the arguments, through a form built just for this
// call, so help and parsing share one list of options.
std::string review_command_usage() { return ReviewForm().line.help(); }

}  // namespace zelmar::cli
