/*
 * Runs the asteroid or planet search from command-line arguments and turns its end into an exit
 * status. SearchLine fills a BatchSearchOptions, a plan function checks the tree and yields either
 * a ready search or one error text, and a run function takes the locks, sends progress to err and
 * the summary to out. The asteroid run locks asteroid.dat before it plans, because the plan turns
 * asteroid numbers into record positions that a sort would make wrong. Both runs share one stop
 * token, set by the interrupt handler and cleared before each search.
 */
#include "cli/batch_search.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iomanip>
#include <ostream>
#include <set>
#include <sstream>

#include "cli/command_line.hpp"
#include "search/search_period.hpp"
#include "catalogue/one_off_star.hpp"
#include "catalogue/zone_files.hpp"
#include "elements/asteroid_number.hpp"
#include "elements/asteroid_record.hpp"
#include "elements/elements_lock.hpp"
#include "elements/elements_sort.hpp"
#include "ephemeris/planet_series.hpp"
#include "ephemeris/planet_table.hpp"
#include "planets/planet_names.hpp"
#include "platform/headless_platform.hpp"
#include "platform/scratch_directory.hpp"
#include "platform/signals.hpp"
#include "platform/write_access.hpp"
#include "events/occelmnt.hpp"
#include "search/planet_tables_needed.hpp"
#include "search/search_jobs.hpp"
#include "search/search_outputs.hpp"
#include "time/calendar.hpp"
#include "time/delta_t.hpp"
#include "ui/formats.hpp"

namespace zelmar::cli {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kPpmFirstZone = catalogue::kFirstZoneFile;
constexpr const char* kDeltaTFile = "\\zelmar\\deltat.dat";

// A whole number of at most max_digits digits, nothing else.
bool parse_whole(std::string_view text, size_t max_digits, long& value) {
    // The length limit comes first and keeps the number well inside a long: callers ask for 8
    // digits at most. from_chars takes a minus sign, which is why the value is tested for being
    // negative, but no plus sign or leading blank. On a refusal value may already be changed, as
    // with "12x", which leaves 12 there, so callers use it on success alone.
    if (text.empty() || text.size() > max_digits) return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() && value >= 0;
}

// YYYY-MM-DD of a day that exists: month 1 to 12 and a day the month has. (The date screen
// takes 31 February and counts on into March; a command line says what it means.) An empty
// result is a good date, otherwise it says what is wrong.
std::string parse_date(const std::string& text, float& year, float& month, float& day) {
    // The three outputs are set after the whole text has passed, so a refused date leaves them as
    // they were.
    time::IsoDate date;
    if (std::string wrong = time::parse_iso_date(text, date); !wrong.empty()) return wrong;
    year = static_cast<float>(date.year);
    month = static_cast<float>(date.month);
    day = static_cast<float>(date.day);
    return {};
}

// A date text of calendar_date without the blanks around it.
std::string date_text(double jd) {
    return ui::trimmed(time::calendar_date(jd).text);
}

// For messages: a DOS path that has no native counterpart is shown as it stands, so that an error
// text still names its file.
std::string native_text(const platform::Files& files, std::string_view dos_path) {
    const auto path = files.native(dos_path);
    return path ? path->string() : std::string(dos_path);
}

// Text for the terminal: bytes that are no printable ASCII (control characters of a
// damaged file among them) shown as "?".
std::string printable(std::string text) {
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) >= 127) c = '?';
    return text;
}

// A stream of its own keeps the fixed, one-decimal format from sticking to the caller's stream.
// 12.34 gives "12.3 s".
std::string seconds_text(double seconds) {
    std::ostringstream s;
    s << std::fixed << std::setprecision(1) << seconds << " s";
    return s.str();
}

// The options of zelmar3 search, read into options; the flags say which were given.
struct SearchLine {
    // The result of the parse. The option callbacks write straight into it, and fault() reads it
    // once more for what the options ask together.
    BatchSearchOptions o;
    // Which options were given, for the checks in fault(). --planets needs no flag here, as
    // o.planets tells the same, and --one-off and --wait have none because no check asks after
    // them.
    bool from = false, to = false, asteroids = false, ext = false, diameter = false, jobs = false, shard = false;
    CommandLine line{"search",
                     "The asteroid search of F2 without screen or keyboard. The asteroids numbered A to B\n"
                     "whose diameter is at least KM km are integrated over the period and searched; their\n"
                     "events go to \\zelmar\\asteroid\\occelmnt.EXT, the same records in the same order as\n"
                     "F2 writes them with the same settings.\n"};

    // The callbacks capture this, so a SearchLine has to stay where it was built: those of a copy
    // would go on filling the original. A callback that takes a value returns an empty text when
    // it accepts it and the complaint otherwise.
    SearchLine() {
        root_option(line, o.root);
        line.option({"--from", "YYYY-MM-DD",
                     "first day of the period, widened as F1 does: the search starts\n"
                     "on the 10-day grid date nearest to 15 days before it",
                     [this](const std::string& v) { return date_option("--from", v, o.from_year, o.from_month, o.from_day, from); },
                     "a value", false, Synopsis::required});
        line.option({"--to", "YYYY-MM-DD",
                     "last day; the search ends on the grid date nearest to 15 days\n"
                     "after it",
                     [this](const std::string& v) { return date_option("--to", v, o.to_year, o.to_month, o.to_day, to); },
                     "a value", false, Synopsis::required});
        line.option({"--asteroids", "A-B",
                     "asteroid numbers (A alone for one): the records of asteroid.dat\n"
                     "from the first numbered A or more to the last numbered B or less;\n"
                     "plain numbers up to 15396335 (the file packs those above 99999)",
                     [this](const std::string& v) { return asteroid_range(v); }, "a value", false, Synopsis::required});
        // The help text is empty here; the footer describes the planet search.
        line.option({"--planets", "A-B", "", [this](const std::string& v) { return planet_range(v); }, "a value", false,
                     Synopsis::either});
        line.option({"--ext", "EXT",
                     "extension of OCCELMNT, up to 3 characters. Blank (--ext \"\")\n"
                     "writes \\zelmar\\asteroid\\occelmnt afresh when asteroid A passes\n"
                     "the diameter test; any other adds to occelmnt.EXT",
                     [this](const std::string& v) {
                         // A blank extension is a proper choice, so the value of o.extension
                         // cannot show whether the option was given. fault() relies on this flag
                         // instead.
                         ext = true;
                         return extension_option(v, o.extension);
                     },
                     "a value", false, Synopsis::required});
        line.option({"--min-diameter", "KM", "skip asteroids smaller than KM km, 0 to 500 (default 24)",
                     [this](const std::string& v) { return min_diameter(v); }});
        line.flag("--one-off",
                  "search the one-off star of \\zelmar\\starcats\\special.dat\n"
                  "instead of the PPM catalogue",
                  [this] { o.one_off = true; });
        line.option({"--shard", "K/N",
                     "search only the K-th of N consecutive parts of the asteroids\n"
                     "(parts of about equal work) and write their records afresh to\n"
                     "the part's own file, occelmnt.EXT-partKofN; zelmar3 merge\n"
                     "puts the N parts together into the file one run writes",
                     [this](const std::string& v) {
                         // Set before the text is judged. An empty o.shard means a refused text
                         // here, and later, in the plan and the run, a search that is not divided.
                         shard = true;
                         o.shard = search::parse_shard(v);
                         return o.shard ? "" : "--shard " + v + ": part K of N written K/N, with 1 <= K <= N <= 10000";
                     }});
        line.option({"--jobs", "N",
                     "integrate and search N asteroids side by side (default 1); the\n"
                     "file written is the same for every N",
                     [this](const std::string& v) {
                         // Four digits are enough for 1024, so "00001" is refused for its length
                         // although its value would do.
                         long n = 0;
                         if (!parse_whole(v, 4, n) || n < 1 || n > 1024) return "--jobs " + v + ": a number of jobs from 1 to 1024";
                         o.jobs = static_cast<int>(n);
                         jobs = true;
                         return std::string();
                     }});
        line.flag("--wait",
                  "when another program is changing asteroid.dat (the sort or\n"
                  "the elements editor of Menu 3), or another search writes\n"
                  "the same OCCELMNT file, wait until it is done; without it\n"
                  "the search names that program and gives up (exit 2)",
                  [this] { o.wait_for_elements = true; });
        line.footer(
            "With --planets A-B the planet search of key \"p\" runs instead, for the planets\n"
            "numbered A to B (1 Mercury, 2 Venus, 4 Mars, 5 Jupiter, 6 Saturn, 7 Uranus,\n"
            "8 Neptune; 3, the Earth, is passed over), writing what \"p\" writes: occelmnt is\n"
            "made afresh for a blank extension, any other is added to. The period starts and\n"
            "ends on the same grid dates as for the asteroids; --min-diameter, --jobs and\n"
            "--shard do not apply.\n"
            "\n"
            "Delta T is that of \\zelmar\\deltat.dat for the year of the middle of the period.\n"
            "Progress goes to stderr, one line per asteroid (or planet) with its events and\n"
            "the time since the run started, and a summary to stdout. Dates must exist\n"
            "(2025-02-30 is refused) and each option is given once. Exit status: 0 done;\n"
            "1 an asteroid could not be searched, or the run stopped; 2 wrong arguments, or a\n"
            "tree without what the search needs (asteroid.dat, ppm00.dat, deltat.dat, the\n"
            "planetary tables of the period; for the planets their coefficient files), a\n"
            "scratch directory ($TMPDIR, else /tmp) that cannot take the asteroid jobs' files,\n"
            "asteroid.dat in use by a program that changes it, or the OCCELMNT file in use\n"
            "by another search that writes it.\n");
        line.unknown_word("argument");
        line.check([this] { return fault(); });
    }

    // Puts the option and its text before the complaint of parse_date, since that complaint does
    // not say which of the two dates is meant.
    static std::string date_option(const std::string& name, const std::string& v, float& year, float& month, float& day,
                                   bool& given) {
        given = true;
        const std::string wrong = parse_date(v, year, month, day);
        return wrong.empty() ? wrong : name + " " + v + ": " + wrong;
    }

    // "A-B", or "A" alone for A-A: whole numbers of at most digits digits.
    static bool parse_range(const std::string& v, size_t digits, long& a, long& b) {
        // The split is at the first dash, and parse_whole then refuses what is odd on either side:
        // "5-" and "-5" leave an empty half, "1-2-3" leaves "2-3", and "1--2" leaves "-2", which
        // is negative.
        const size_t dash = v.find('-');
        // The comma expression copies a into b after a has been read well, and makes the whole
        // test true: "433" becomes 433 to 433.
        if (dash == std::string::npos) return parse_whole(v, digits, a) && (b = a, true);
        return parse_whole(std::string_view(v).substr(0, dash), digits, a) &&
               parse_whole(std::string_view(v).substr(dash + 1), digits, b);
    }

    // Eight digits are what the largest number, 15396335, needs. The options change when the whole
    // range has passed, so a refused text leaves no half-set range.
    std::string asteroid_range(const std::string& v) {
        long a = 0, b = 0;
        // Plain numbers, up to the largest the packed number field holds.
        const bool ok = parse_range(v, 8, a, b);
        // "12-5" fails on the order of its ends. A lower end of 0 is taken: it merely starts the
        // range at the first record whose number is 0 or more.
        if (!ok || a > b || b > elements::kLargestAsteroidNumber)
            return "--asteroids " + v + ": not a range of asteroid numbers A-B with A <= B <= " +
                   std::to_string(elements::kLargestAsteroidNumber);
        o.first_number = a;
        o.last_number = b;
        asteroids = true;
        return {};
    }

    // One digit for each end, then the limits 1 to 8. The Earth may lie inside a range or at one
    // end of it, as in 2-4 or 3-5, because the search passes over it.
    std::string planet_range(const std::string& v) {
        long a = 0, b = 0;
        const bool ok = parse_range(v, 1, a, b);
        if (!ok || a < 1 || b > 8 || a > b) return "--planets " + v + ": not a range of planet numbers A-B with 1 <= A <= B <= 8";
        // A range of the Earth alone would leave no planet to search. The progress heading in
        // run_batch_planet_search counts on this refusal when it moves an end that is 3 to the
        // neighbouring planet.
        if (a == 3 && b == 3) return "--planets 3: planet 3 is the Earth";
        o.first_planet = static_cast<int>(a);
        o.last_planet = static_cast<int>(b);
        o.planets = true;
        return {};
    }

    // strtod stops at the first character it cannot use, so anything left over at end is a fault.
    // An empty text would pass that test and read as 0, hence the separate check. The range test
    // is written as a negation so that "nan", which strtod accepts, is refused as well.
    std::string min_diameter(const std::string& v) {
        char* end = nullptr;
        const double km = std::strtod(v.c_str(), &end);
        if (v.empty() || *end != '\0' || !(km >= 0 && km <= 500)) return "--min-diameter " + v + ": a diameter from 0 to 500 km";
        o.min_diameter_km = static_cast<float>(km);
        diameter = true;
        return {};
    }

    // What the options ask together.
    std::string fault() const {
        // The checks run from contradictions to omissions, and the first one that fails is the
        // answer. With both kinds of search asked for, the user hears of that before any missing
        // option.
        if (asteroids && o.planets) return "--asteroids and --planets are two searches: run them one after the other";
        // Several options that do not fit may be given; the message names the first of them in the
        // order --min-diameter, --jobs, --shard.
        if (o.planets && (diameter || jobs || shard))
            return std::string(diameter ? "--min-diameter" : jobs ? "--jobs" : "--shard") +
                   " is for the asteroid search, not for --planets";
        // Names one missing option at a time: with --ext alone given, the answer is --from. A null
        // pointer means that nothing is missing.
        const char* missing = !from                      ? "--from"
                              : !to                      ? "--to"
                              : !asteroids && !o.planets ? "--asteroids (or --planets)"
                              : !ext                     ? "--ext"
                                                         : nullptr;
        return missing ? std::string("the search needs ") + missing : std::string();
    }
};

}  // namespace

// Turns the yes or no of parse_extension into the text an option callback returns. On a refusal
// extension keeps its earlier value.
std::string extension_option(const std::string& v, std::string& extension) {
    return parse_extension(v, extension) ? std::string()
                                         : "--ext " + v + ": an extension is up to 3 letters, digits or _-$~!#%&'()@^`{}";
}

// The extension as F5 keeps it: three characters, padded with blanks. Characters a DOS file
// name may hold, no blank inside.
bool parse_extension(const std::string& text, std::string& extension) {
    // A blank typed inside the text is refused here, so blanks in the stored extension stand for
    // padding alone.
    if (text.find(' ') != std::string::npos || !events::occelmnt_extension_allowed(text)) return false;
    // The subtraction is unsigned, so it needs a text of at most 3 characters, which the check
    // before it has to ensure. "A1" becomes "A1" and one blank, and an empty text becomes three
    // blanks.
    extension = text + std::string(3 - text.size(), ' ');
    return true;
}

// The help comes from the same option table that does the parsing, so a change to an option in the
// constructor shows up in both.
std::string batch_search_usage() { return SearchLine().line.help(); }

ParsedBatchSearch parse_batch_search(const std::vector<std::string>& args) { return parse_form<SearchLine>(args); }

// Two scans find the ends: forwards to the first number not below first_number, backwards to the
// last number not above last_number. With records numbered 3, 7, 12, 20, the range 5 to 15 gives
// records 2 to 3. Whatever lies between the two ends belongs to the range, so the numbers should
// rise through the file. The result is record positions counted from 1, and 0 means nothing found.
RecordRange records_for_numbers(platform::Files& files, long first_number, long last_number) {
    platform::RecordFile file = elements::open_elements_file(files);
    const long count = file.record_count();
    // Reads the record afresh at each call and unpacks its number field to a plain value, so that
    // packed numbers above 99999 compare in their right order.
    auto number_of = [&](long index) { return elements::asteroid_number_value(elements::read_record(file, index).number); };
    RecordRange range;
    // The loop condition ends the scan at the first hit, because a found index is no longer 0. An
    // empty file leaves both ends at 0.
    for (long i = 1; i <= count && range.first_index == 0; ++i)
        if (number_of(i) >= static_cast<double>(first_number)) range.first_index = i;
    for (long i = count; i >= 1 && range.last_index == 0; --i)
        if (number_of(i) <= static_cast<double>(last_number)) range.last_index = i;
    // The ends cross when the range falls into a gap: 8 to 11 among 3, 7, 12, 20 finds record 3
    // from the front and record 2 from the back. That is returned as an empty range, which
    // plan_batch_search recognises by first_index being 0.
    if (range.first_index == 0 || range.last_index == 0 || range.first_index > range.last_index) return {};
    return range;
}

namespace {

// What both searches take from the options and the tree: the period on the 10-day grid and
// Delta T, with the checks F2 and "p" make before they start.
struct CommonPlan {
    // Holds good values when error is empty. After an error it may be filled in part, so callers
    // look at error first.
    search::SearchSetup setup;
    float delta_t_s = 0;
    std::string error;
};

// Returns at the first check that fails, with its text in error. The tests on the dates come
// before any file is touched, and each file is tested for being there before its contents are
// read, so the message can tell a missing file from a damaged one.
CommonPlan plan_common(platform::Files& files, const BatchSearchOptions& o) {
    CommonPlan plan;
    search::SearchSetup& setup = plan.setup;
    // Both ends are set on the 10-day grid before they are compared, so the checks below judge the
    // widened period that is searched and not the dates as typed.
    setup.start_jd = search::grid_start_jd(o.from_year, o.from_month, o.from_day);
    setup.end_jd = search::grid_end_jd(o.to_year, o.to_month, o.to_day);
    setup.occelmnt_extension = o.extension;
    setup.use_one_off_catalogue = o.one_off;
    if (!(setup.end_jd > setup.start_jd)) {
        plan.error = "the period ends before it starts";
        return plan;
    }
    if (!search::search_period_allowed(setup.start_jd, setup.end_jd)) {
        plan.error = "the period lies outside the years a search accepts (JD 2410000 to 3000000)";
        return plan;
    }
    // As F2 and "p": no search without the first PPM zone, whichever catalogue is chosen.
    if (!files.exists(kPpmFirstZone)) {
        plan.error = "the PPM catalogue is not in the tree: " + native_text(files, kPpmFirstZone) + " is missing";
        return plan;
    }
    if (o.one_off && !files.exists(catalogue::kOneOffFile)) {
        plan.error = "the one-off star is not in the tree: " + native_text(files, catalogue::kOneOffFile) + " is missing";
        return plan;
    }
    // A file that exists may still hold no usable star. The fault carries the DOS path of the file
    // it concerns, which is turned into a native path for the message.
    if (o.one_off) {
        if (const platform::Failure fault = catalogue::one_off_star_fault(files)) {
            plan.error = "the one-off star cannot be used: " + native_text(files, fault.dos_path()) + " " + fault.detail();
            return plan;
        }
    }
    if (!files.exists(kDeltaTFile)) {
        plan.error = "no table of Delta T: " + native_text(files, kDeltaTFile) + " is missing";
        return plan;
    }
    platform::TextInput deltat;
    (void)files.open_input(kDeltaTFile, deltat);  // no trap is armed: a failure is thrown
    // A single value of Delta T serves the whole period, so the middle year is what the table is
    // asked for.
    const float year = search::middle_year(setup.start_jd, setup.end_jd);
    const time::DeltaTLookup found = time::lookup_delta_t(deltat.contents(), year);
    // Damage is reported before absence: a table with an unreadable line may also fail to give the
    // year, and advice to add that year would then mislead.
    if (!found.bad_data.empty()) {
        plan.error = "bad data in " + native_text(files, kDeltaTFile) + " " + found.bad_data + ": Delta T for " +
                     std::to_string(static_cast<long>(year)) + ", the middle of the period, cannot be taken from it";
        return plan;
    }
    // Nobody can be asked for the value here, so a year the table lacks ends the plan. The cast
    // drops any fraction of the year from the message.
    if (!found.found) {
        plan.error = "Delta T for " + std::to_string(static_cast<long>(year)) + ", the middle of the period, is not in " +
                     native_text(files, kDeltaTFile) + " (the menu would ask for it): add the year and its value in seconds";
        return plan;
    }
    // Kept twice in two units: the plan holds seconds for the progress heading, the setup holds
    // hours for the search. 72 s is 0.02 hours.
    plan.delta_t_s = found.delta_t_s;
    setup.delta_t_hours = found.delta_t_s / 3600.0f;
    // A tree this user may only read: said now, not at the first event after the work.
    const std::string occelmnt = o.shard ? search::occelmnt_part_path(o.extension, *o.shard) : events::occelmnt_path(o.extension);
    // Permission denied is the one code that ends the plan; any other is left for the run to meet.
    // The path tested has to be the one the run writes, so a part of a divided search is tested
    // under its own file name.
    if (const int code = platform::write_access(files, occelmnt).code(); code == platform::err::kPermissionDenied) {
        plan.error = native_text(files, occelmnt) + " may not be written (error " + std::to_string(code) + ", " +
                     platform::error_meaning(code) + "): the events go into the tree's asteroid directory";
        return plan;
    }
    return plan;
}

// The common part into a plan and its search: false, with the plan's error, when it is wrong.
template <class Plan>
bool take_common(platform::Files& files, const BatchSearchOptions& o, Plan& plan, search::SearchSetup& setup) {
    // The setup is assigned through a reference to the part that SearchRun and PlanetSearch have
    // in common, so what the larger type adds keeps the values set before the call. It is assigned
    // after an error too, and the false result tells the caller to stop.
    const CommonPlan common = plan_common(files, o);
    setup = common.setup;
    plan.error = common.error;
    // plan_common may fail after it has found Delta T, on the write test; the value is put back to
    // 0 so that a failed plan carries none.
    plan.delta_t_s = common.error.empty() ? common.delta_t_s : 0;
    return common.error.empty();
}

}  // namespace

// Checks go from the common ones to the elements file, the range, the Earth's series and last the
// planetary tables, which need the period and records settled before. The run can be used when
// error is empty. read may be null; when it is given, the tables are checked through it and what
// it has read stays with the caller.
BatchPlan plan_batch_search(platform::Files& files, const BatchSearchOptions& o, ephemeris::TreeEphemeris* read) {
    BatchPlan plan;
    search::SearchRun& run = plan.run;
    run.min_diameter_km = o.min_diameter_km;
    if (!take_common(files, o, plan, run)) return plan;
    const auto elements_file = files.stat(elements::kElementsFile);
    // A file shorter than one record holds no asteroid and is reported as empty, even if some
    // bytes are in it.
    if (!elements_file || elements_file->size < static_cast<std::uintmax_t>(elements::kAsteroidRecordLength)) {
        plan.error = "no asteroid elements: " + native_text(files, elements::kElementsFile) +
                     (elements_file ? " is empty" : " is missing");
        return plan;
    }
    const RecordRange range = records_for_numbers(files, o.first_number, o.last_number);
    if (range.first_index == 0) {
        plan.error = "asteroid.dat holds no asteroid numbered " + std::to_string(o.first_number) + " to " +
                     std::to_string(o.last_number);
        return plan;
    }
    // From here on the range is in record positions and no longer in asteroid numbers. They hold
    // as long as the elements file is not reordered, which is what the caller's shared lock is
    // for.
    run.first_index = range.first_index;
    run.last_index = range.last_index;

    const std::string earth = ephemeris::planet_series_file(3);
    if (!files.exists(earth)) {
        plan.error = "the Earth's series are not in the tree: " + native_text(files, earth) + " is missing";
        return plan;
    }
    if (const platform::Failure fault = ephemeris::planet_series_file_fault(files, 3)) {
        plan.error = "the Earth's series cannot be used: " + fault.message(native_text(files, fault.dos_path()));
        return plan;
    }
    // Holds a reader made here when the caller gave none. It stands outside the if statement so
    // that the pointer to it stays good until the function returns.
    std::optional<ephemeris::TreeEphemeris> own;
    if (!read) read = &own.emplace(files);
    if (const auto missing = search::missing_planet_table(*read, run)) {
        // Three cases: a fault text means the table is there but damaged; without one, present
        // tells an incomplete file from no file. Each message names the block number to give to
        // zelmar3-data.
        if (!missing->fault.empty())
            plan.error = "the planetary table for " + missing->period + " cannot be used: " + native_text(files, missing->file) +
                         " " + missing->fault + " (compute it again with F8 in Menu 3, or zelmar3-data --tables " +
                         std::to_string(missing->block) + ")";
        else
            plan.error = "no planetary table for " + missing->period + ": " + native_text(files, missing->file) +
                         (missing->present ? " is incomplete" : " is missing") +
                         " (compute it with F8 in Menu 3, or zelmar3-data --tables " + std::to_string(missing->block) + ")";
        return plan;
    }
    return plan;
}

// Settles the options and the common checks first, then tests the coefficient file of each planet
// in turn, so that a long run does not stop at its third planet for a file that was missing from
// the start.
BatchPlanetPlan plan_batch_planet_search(platform::Files& files, const BatchSearchOptions& o) {
    BatchPlanetPlan plan;
    planets::PlanetSearch& search = plan.search;
    search.first_planet = o.first_planet;
    search.last_planet = o.last_planet;
    // The run has no keyboard to answer at. A problem comes back in the result, and
    // run_batch_planet_search prints it and returns 1.
    search.wait_on_problem = false;
    if (!take_common(files, o, plan, search)) return plan;
    // The Earth goes first and is left out of the loop that follows, so it is tested once even
    // when the range spans it: 2 to 4 gives 3, 2, 4.
    std::vector<int> needed = {3};  // the Earth's series serve every planet
    for (int planet = o.first_planet; planet <= o.last_planet; ++planet)
        if (planet != 3) needed.push_back(planet);
    for (int planet : needed) {
        const std::string series = ephemeris::planet_series_file(planet);
        const std::string name = planet == 3 ? "the Earth" : ui::trimmed_right(planets::kPlanetNames[static_cast<size_t>(planet)]);
        if (!files.exists(series)) {
            plan.error = "the coefficients of " + name + " are not in the tree: " + native_text(files, series) + " is missing";
            return plan;
        }
        if (const platform::Failure fault = ephemeris::planet_series_file_fault(files, planet)) {
            plan.error = "the coefficients of " + name + " cannot be used: " + fault.message(native_text(files, fault.dos_path()));
            return plan;
        }
    }
    return plan;
}

namespace {

// Set by Ctrl-C or a kill while a run goes on, and handed to the run, which stops cleanly:
// what was written stays, the scratch goes.
search::StopToken interrupted;
// InterruptScope is given a plain function, which can capture nothing, so the token it sets has to
// live at file level. It just records the request; the search looks at the token and ends itself.
void on_interrupt() { interrupted.request(); }

// Another run that writes the same OCCELMNT file: give up (exit 2) or, with --wait, wait for it.
bool lock_output(const platform::Files& files, const std::string& occelmnt_dos, const BatchSearchOptions& o,
                 platform::DirectoryLock& lock, std::ostream& err) {
    // A limit of -1 waits as long as it takes, 0 not at all. Busy is the one answer that stops the
    // run. The lock object belongs to the caller, so the file stays claimed until the caller's
    // function returns.
    std::string holders;
    if (search::try_lock_occelmnt(files, occelmnt_dos, o.wait_for_elements ? -1 : 0, lock, holders) !=
        platform::LockResult::busy)
        return true;
    err << "zelmar3 search: " << native_text(files, occelmnt_dos) << " is in use by " << printable(holders)
        << ": run the search again when it is done, or give --wait to wait for it\n";
    return false;
}

// The planet form of the command: one progress line a planet, then the summary.
int run_batch_planet_search(const fs::path& root, platform::Files& files, const BatchSearchOptions& o,
                            std::ostream& out, std::ostream& err, platform::Clock& clock) {
    // The plan is made before the output is locked, so a wrong tree is reported without waiting
    // for another search.
    BatchPlanetPlan plan = plan_batch_planet_search(files, o);
    if (!plan.error.empty()) {
        err << "zelmar3 search: " << plan.error << "\n";
        return 2;
    }
    planets::PlanetSearch& search = plan.search;
    const std::string occelmnt = native_text(files, events::occelmnt_path(search.occelmnt_extension));
    platform::DirectoryLock output_lock;
    if (!lock_output(files, events::occelmnt_path(search.occelmnt_extension), o, output_lock, err)) return 2;
    // Adds 1 for each planet but the Earth, so that the counter in the progress lines ends at its
    // total: 1 to 8 gives 7, and 2 to 4 gives 2.
    long total = 0;
    for (int planet = search.first_planet; planet <= search.last_planet; ++planet) total += planet != 3;
    // An end that is the Earth is shown as its neighbour inside the range: 3 to 5 reads from Mars,
    // 1 to 3 reads to Venus. The fixed format with one decimal stays set on err, so Delta T is
    // printed that way too.
    err << "zelmar3 search: " << date_text(search.start_jd) << " to " << date_text(search.end_jd) << " (JD " << std::fixed
        << std::setprecision(1) << search.start_jd << " to " << search.end_jd << "), Delta T " << plan.delta_t_s
        << " s, planets " << ui::trimmed_right(planets::kPlanetNames[static_cast<size_t>(search.first_planet == 3 ? 4 : search.first_planet)])
        << " to " << ui::trimmed_right(planets::kPlanetNames[static_cast<size_t>(search.last_planet == 3 ? 2 : search.last_planet)]) << "\n";
    // Taken after the lock, so time spent waiting for another search is not counted. The monotonic
    // clock is not moved when the system time is set.
    const double started = clock.monotonic_seconds();
    auto elapsed = [&] { return clock.monotonic_seconds() - started; };
    long done = 0, planets_done = 0;
    // Captures the counters by reference, which holds because the search ends before this function
    // returns.
    search.planet_done = [&](int planet, long events) {
        ++planets_done;
        err << "[" << ++done << "/" << total << "] " << planets::kPlanetNames[static_cast<size_t>(planet)] << " " << events
            << (events == 1 ? " event" : " events") << "  (" << seconds_text(elapsed()) << " since the start)\n";
    };
    search.stop_requested = [] { return interrupted.requested(); };
    // The search gets a platform of its own on the same tree. It is declared before eph, which
    // reads through its files, and so is destroyed after it.
    const std::unique_ptr<platform::Platform> p = platform::headless_platform(root);
    ephemeris::TreeEphemeris eph(p->files);
    // The token outlives a run; without this, a request left from an earlier search in the same
    // process would stop this one at once.
    interrupted.reset();
    // Called on the spot so that the interrupt scope covers the search and nothing after it, while
    // result can still be const.
    const planets::PlanetSearchResult result = [&] {
        const platform::InterruptScope stops(on_interrupt);
        return planets::search_planet_occultations(*p, eph, search);
    }();
    // Printed before the outcome is judged, so a stopped run also says how many events and planets
    // it got through.
    out << result.events << (result.events == 1 ? " event" : " events") << " from " << planets_done << " of " << total
        << (total == 1 ? " planet" : " planets") << " written to " << occelmnt << " in " << seconds_text(elapsed()) << "\n";
    // A problem is tested before escaped, so that when both are set the user reads the cause and
    // not merely that the run stopped.
    if (!result.problem.empty()) {
        err << "zelmar3 search: the search stopped: " << result.problem_with_path << "; the events found so far are in " << occelmnt << "\n";
        return 1;
    }
    if (result.escaped) {
        err << "zelmar3 search: the run stopped; the events found so far are in " << occelmnt << "\n";
        return 1;
    }
    return 0;
}

}  // namespace

// The form for ordinary use, with the system clock; the other overload takes the clock from its
// caller, and with it the source of the times printed.
int run_batch_search(const std::optional<std::string>& root_option, const std::vector<std::string>& args,
                     std::ostream& out, std::ostream& err) {
    platform::SystemClock clock;
    return run_batch_search(root_option, args, out, err, clock);
}

namespace {

// The command once its arguments are read.
int search_with(const BatchSearchOptions& o, std::ostream& out, std::ostream& err, platform::Clock& clock) {
    const std::optional<fs::path> tree = command_tree(o.root, "search", err, true);
    if (!tree) return 2;
    const fs::path& root = *tree;
    platform::Files files(root);
    // The planet search branches off before the elements lock, because its plan takes nothing from
    // asteroid.dat; it need not wait for a sort.
    if (o.planets) return run_batch_planet_search(root, files, o, out, err, clock);
    // The records are read all through the run: no sort or editor may change them meanwhile.
    platform::DirectoryLock elements_lock;
    // Shared, so that other searches can read the records at the same time, and taken before the
    // plan, whose record positions depend on the order of the file.
    if (std::string holders; elements::try_lock_elements(files, platform::LockMode::shared, elements_lock, holders,
                                                         o.wait_for_elements ? -1 : 0) == platform::LockResult::busy) {
        err << "zelmar3 search: " << native_text(files, elements::kElementsFile) << " is in use by " << printable(holders)
            << ": run the search again when it is done, or give --wait to wait for it\n";
        return 2;
    }
    // Comes after the busy test: while a sort is at work its sorted copy is no leftover.
    elements::remove_stale_sorted_copy(files);
    // What the plan reads of the planetary tables is handed to the jobs.
    ephemeris::TreeEphemeris read(files);
    const BatchPlan plan = plan_batch_search(files, o, &read);
    if (!plan.error.empty()) {
        err << "zelmar3 search: " << plan.error << "\n";
        return 2;
    }
    const search::SearchRun& run = plan.run;
    // Points into o, which outlives the search; null stands for a search that is not divided, both
    // here and in run_search_jobs.
    const search::SearchShard* shard = o.shard ? &*o.shard : nullptr;
    const std::string occelmnt_dos = shard ? search::occelmnt_part_path(run.occelmnt_extension, *shard)
                                           : events::occelmnt_path(run.occelmnt_extension);
    const std::string occelmnt = native_text(files, occelmnt_dos);
    platform::DirectoryLock output_lock;
    if (!lock_output(files, occelmnt_dos, o, output_lock, err)) return 2;
    // The jobs' scratch files go to TMPDIR: a directory that cannot take them is told
    // now, before anything is written.
    const fs::path scratch = platform::machine_scratch_parent();
    // The check needs the finished plan and the number of jobs, so it stands here and not in
    // plan_batch_search.
    if (const std::string problem = search::scratch_problem(scratch, run, o.jobs); !problem.empty()) {
        err << "zelmar3 search: " << problem << "; set TMPDIR to another directory\n";
        return 2;
    }
    err << "zelmar3 search: " << date_text(run.start_jd) << " to " << date_text(run.end_jd) << " (JD " << std::fixed << std::setprecision(1)
        << run.start_jd << " to " << run.end_jd << "), Delta T " << plan.delta_t_s << " s, records "
        << run.first_index << " to " << run.last_index << " of asteroid.dat, " << o.jobs
        << (o.jobs == 1 ? " job" : " jobs");
    if (shard) err << ", part " << shard->part << " of " << shard->parts;
    err << "\n";

    // The time starts after the locks and checks, so a long wait under --wait does not show up in
    // the progress lines.
    const double started = clock.monotonic_seconds();
    auto elapsed = [&] { return clock.monotonic_seconds() - started; };
    long searched = 0;  // integrated, and searched to the end
    // Called with the outcome of an asteroid, the count so far and the total. A skipped asteroid
    // or one with a problem gets its line too but does not raise searched, on which the last check
    // of this function rests.
    const search::OutcomeReport report = [&](const search::AsteroidOutcome& a, long done, long total) {
        if (a.integration == ephemeris::IntegrationOutcome::integrated && !a.problem) ++searched;
        // The first 5 characters are the packed number and the rest is the name, so ident must be
        // at least 5 long: substr(5) throws on less. Fitting to 20 characters comes before
        // printable, which keeps the width.
        const std::string ident = printable(elements::fit_field(
            ui::trimmed_right(elements::asteroid_number_shown(a.ident.substr(0, 5))) + " " + ui::trimmed_right(a.ident.substr(5)), 20));
        // Made whole and written at once: the standard error writes each piece by itself.
        std::ostringstream line;
        // The count is padded to the digits of the total, so the lines stay in column: with 120
        // asteroids the seventh shows as "[  7/120]".
        line << "[" << std::setw(static_cast<int>(std::to_string(total).size())) << done << "/" << total << "] "
            << ident << " " << a.events << (a.events == 1 ? " event" : " events");
        if (a.integration == ephemeris::IntegrationOutcome::skipped)
            line << ", elements not integrated (equinox, eccentricity or epoch)";
        if (a.earth_approach) {
            // A separate stream, so that three decimals for the distance do not change the format
            // of the rest of the line.
            std::ostringstream au;
            au << std::fixed << std::setprecision(3) << a.earth_approach->distance_au;
            // Julian days turn at noon and calendar days at .5, so this goes back to the 0h that
            // begins the day: 2460000.7 gives 2460000.5, and 2460000.3 gives 2459999.5.
            line << ", passes " << au.str() << " AU from the Earth on " << date_text(std::floor(a.earth_approach->jd - 0.5) + 0.5)
                << ": the 10-day step cannot follow it, its places after that date may be far off";
        }
        if (a.problem) line << ": " << printable(a.problem.message());
        line << "  (" << seconds_text(elapsed()) << " since the start)\n";
        err << line.str();
    };
    // Ctrl-C or a kill stops the run cleanly: what was written stays, the scratch goes.
    interrupted.reset();
    const search::JobsSummary summary = [&] {
        const platform::InterruptScope stops(on_interrupt);
        return search::run_search_jobs(files, run, o.jobs, scratch, report, shard, nullptr, &interrupted, &read);
    }();
    out << summary.events << (summary.events == 1 ? " event" : " events") << " from " << summary.reported << " of "
        << summary.asteroids << " asteroids written to " << occelmnt << " in " << seconds_text(elapsed()) << "\n";
    if (summary.asteroids == 0) out << "no asteroid of the range has a diameter of " << o.min_diameter_km << " km or more\n";
    // A divided search is handled first because its file has to go, while an ordinary run keeps
    // what it wrote and says so in the next branch.
    if (summary.ended_early && shard) {
        // A part that lacks the end of its records must not be merged as if it were whole.
        if (files.exists(occelmnt_dos)) (void)files.remove(occelmnt_dos);  // no trap: a failure is thrown
        err << "zelmar3 search: the run stopped; the part " << occelmnt << " is removed: run part " << shard->part
            << " of " << shard->parts << " again\n";
        return 1;
    }
    if (summary.ended_early) {
        err << "zelmar3 search: the run stopped; the events found so far are in " << occelmnt << "\n";
        return 1;
    }
    // The events of the other asteroids are in the file all the same; status 1 tells a script that
    // the list has gaps.
    if (summary.problems > 0) {
        err << "zelmar3 search: " << summary.problems << (summary.problems == 1 ? " asteroid was" : " asteroids were")
            << " not searched to the end\n";
        return 1;
    }
    // The test for more than 0 asteroids keeps a range in which none is large enough from counting
    // as a failure: that run has said so on out and returns 0.
    if (summary.asteroids > 0 && searched == 0) {
        // Every record passed over: an elements file of garbage is no search that found nothing.
        err << "zelmar3 search: none of the " << summary.asteroids << " asteroids could be searched: their elements "
            << "were not integrated (equinox, eccentricity or epoch); is " << native_text(files, elements::kElementsFile)
            << " an elements file?\n";
        return 1;
    }
    return 0;
}

}  // namespace

int run_batch_search(const std::optional<std::string>& root_option, const std::vector<std::string>& args,
                     std::ostream& out, std::ostream& err, platform::Clock& clock) {
    // run_form does the parsing and calls back with the finished options; the lambda is there to
    // carry the clock, which run_form does not pass on.
    return run_form<SearchLine>(root_option, args, out, err,
                                [&clock](const BatchSearchOptions& o, std::ostream& to, std::ostream& said) {
                                    return search_with(o, to, said, clock);
                                });
}

}  // namespace zelmar::cli
