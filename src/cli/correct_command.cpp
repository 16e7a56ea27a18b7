/*
 * Works out how far the predicted path of an asteroid's event is shifted, from observations in a
 * text file, and prints the result as text or JSON. The form turns the arguments into options;
 * correct_with then turns the observation lines into records in one byte string, finds the event,
 * computes the shifts and takes their statistics. Those last two steps share the record strings,
 * so their order matters. Everything that can end with status 2 comes before the first output on
 * out, while notes and errors go to err, so that JSON on out stays unmixed. With --apply the shift
 * is also kept in the tree before the result is printed.
 */
#include "cli/correct_command.hpp"

#include <cmath>
#include <filesystem>
#include <iomanip>
#include <ostream>
#include <sstream>

#include "cli/command_line.hpp"
#include "cli/batch_search.hpp"
#include "astrometry/astrometry_record.hpp"
#include "astrometry/astrometry_screen.hpp"
#include "astrometry/correction_statistics.hpp"
#include "astrometry/path_correction.hpp"
#include "astrometry/source_line.hpp"
#include "catalogue/observatory.hpp"
#include "ephemeris/planet_series.hpp"
#include "ephemeris/tree_ephemeris.hpp"
#include "platform/headless_platform.hpp"
#include "events/applied_shift.hpp"
#include "events/occelmnt.hpp"
#include "ui/formats.hpp"
#include "ui/number_text.hpp"

namespace zelmar::cli {

namespace {

// Turns a half-width in Earth radii into kilometres for the text output: 0.05 gives 318.9, printed
// as 319.
constexpr double kEarthRadiusKm = 6378;

// The text as a quoted JSON string: quotes and backslashes get a backslash, control characters are
// dropped. The cast matters where char is signed: bytes from 0x80 up would be negative, fall below
// 0x20 and be lost.
std::string json_text(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out.push_back('\\');
        if (static_cast<unsigned char>(c) < 0x20) continue;
        out.push_back(c);
    }
    return out + "\"";
}

// Digits only, so a sign, a blank or an empty text is refused and value stays as it was. Nine
// digits at most keep the number within even a 32-bit long, so stol cannot overflow.
bool whole_number(const std::string& text, long& value) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 9) return false;
    value = std::stol(text);
    return true;
}

}  // namespace

namespace {

// The callbacks hold this and write into o, so a form has to stay where it was constructed;
// parse_form and run_form keep it in place and pass on only o.
struct CorrectForm {
    CorrectCommandOptions o;
    CommandLine line{"correct",
                     "The path correction of Menu 3.4 (key b) without a screen: the shift of the path of an\n"
                     "asteroid's event in asteroid\\occelmnt.EXT from observations of the asteroid.\n",
                     22};

    CorrectForm() {
        root_option(line, o.root);
        line.option({"--ext", "EXT", "the OCCELMNT file (\"\" for the file without an extension)",
                     [this](const std::string& v) {
                         // Recorded apart from the text because an empty extension is a proper
                         // value: fault could not tell it from a missing option otherwise.
                         o.extension_given = true;
                         return extension_option(v, o.extension);
                     },
                     "a value", false, Synopsis::required});
        line.option({"--asteroid", "N", "the asteroid",
                     [this](const std::string& v) {
                         // The number goes straight into the options. 0 is refused here, which
                         // leaves 0 free to mean "not given" in fault.
                         if (!whole_number(v, o.asteroid_number) || o.asteroid_number < 1)
                             return "--asteroid " + v + ": an asteroid number, 1 or more";
                         return std::string();
                     },
                     "a value", false, Synopsis::required});
        // An empty file name gets through here and is reported by fault as missing.
        line.option(kept_value("--astrometry", "FILE",
                               "observations in the Minor Planet Center's 80-column layout, one a\n"
                               "line; other lines are named on stderr and skipped. A path of the\n"
                               "machine, or a path of the tree when it begins with \\",
                               o.astrometry_file, "a value", false, Synopsis::required));
        // The limit is the largest number whole_number can read. Since 0 means the one-off star,
        // whether the option was given is told by star_number having a value, not by the number.
        whole("--star", "PPM",
              "the asteroid's first event with this star (0: the one-off star);\n"
              "without it, the asteroid's event nearest in time to the first\n"
              "observation",
              999999999, "a PPM number, or 0 for the one-off star", [this](long n, const std::string&) { o.star_number = n; });
        // The text is kept rather than the number, so leading zeros stay as they were typed.
        whole("--observatory", "CODE",
              "the code for lines whose code reads as 0 (default 500, the\n"
              "Earth's centre). A line whose observatory is not in\n"
              "asteroid\\observty.iau is named on stderr and left out",
              999, "a code of 0 to 999", [this](long, const std::string& text) { o.default_code = text; });
        line.flag("--json",
                  "print one JSON object: shift_x, shift_y, sigma_x, sigma_y (Earth\n"
                  "radii, east and north; sigma the 95% half-width) and positions\n"
                  "(the number of observations used), left_out (the lines of\n"
                  "an unknown observatory), with the event",
                  [this] { o.json = true; });
        line.flag("--apply",
                  "keep the shift in asteroid\\pathshft.EXT: from then on\n"
                  "\"zelmar3 review\" and \"zelmar3 path\" on EXT add it to the events\n"
                  "of this asteroid on the event's date",
                  [this] { o.apply = true; });
        line.footer(
            "Exit status: 0 done, 1 no event of the asteroid or no observation within 3 Earth radii\n"
            "of the prediction, 2 wrong arguments, files that cannot be read, or no line of an\n"
            "observatory in observty.iau.\n");
        line.unknown_word("argument");
        // Runs after all arguments are taken and only if none was wrong, so the options may come
        // in any order.
        line.check([this] { return fault(); });
    }

    // An option of a whole number from 0 to most, handed to keep with its text; what says what
    // it is when it is not one.
    void whole(const char* name, const char* value, const char* help, long most, const char* what,
               std::function<void(long, const std::string&)> keep) {
        // name and what are kept as bare pointers in the callback, so callers must pass string
        // literals or text that lives as long as the form.
        line.option({name, value, help, [name, most, what, keep = std::move(keep)](const std::string& v) {
                         long number = 0;
                         // For example, "--observatory 1000" is a whole number but above 999, and
                         // is answered with "--observatory 1000: a code of 0 to 999".
                         if (!whole_number(v, number) || number > most) return std::string(name) + " " + v + ": " + what;
                         keep(number, v);
                         return std::string();
                     }});
    }

    // Names one missing option at a time, in the order --ext, --asteroid, --astrometry; an empty
    // text means that all three are there.
    std::string fault() const {
        const char* missing = !o.extension_given          ? "--ext"
                              : o.asteroid_number == 0    ? "--asteroid"
                              : !o.astrometry_file || o.astrometry_file->empty() ? "--astrometry"
                                                          : nullptr;
        return missing ? std::string("the correction needs ") + missing : std::string();
    }
};

}  // namespace

// A form is made just for its table; nothing is parsed.
std::string correct_command_usage() { return CorrectForm().line.help(); }

ParsedCorrectCommand parse_correct_command(const std::vector<std::string>& args) { return parse_form<CorrectForm>(args); }

namespace {

// The command once its arguments are read.
int correct_with(const CorrectCommandOptions& o, std::ostream& out, std::ostream& err) {
    const std::optional<std::filesystem::path> root = command_tree(o.root, "correct", err);
    if (!root) return 2;
    // p and the files used below belong to this object, which has to live until the function ends.
    const std::unique_ptr<platform::Platform> platform = platform::headless_platform(*root);
    platform::Platform& p = *platform;
    // The asteroid's places are worked out from the Earth's series: a damaged file would give a
    // made-up shift.
    if (const platform::Failure fault = ephemeris::planet_series_file_fault(p.files, 3)) {
        // When the DOS path has no native counterpart, the message is built with an empty path.
        const auto native = p.files.native(fault.dos_path());
        err << "zelmar3 correct: the file " << fault.message(native ? native->string() : std::string()) << "\n";
        return 2;
    }
    // The command says its failures itself.
    const platform::TrapGuard skip(p.files, platform::skipping_trap());

    // The observations, as the astrometry entry would save them from their lines.
    using astrometry::AstrometryKind;
    platform::TextInput source;
    if (const platform::Failure unread = p.files.open_named_input(*o.astrometry_file, source)) {
        err << "zelmar3 correct: cannot read " << *o.astrometry_file << ":" << astrometry::open_failure_reason(unread.code())
            << "\n";
        return 2;
    }
    const std::string number_text = ui::decimal_text(o.asteroid_number).substr(1);
    // The accepted observations as records one after the other, numbered from 1; count is the
    // number of the last one.
    std::string asteroid_bytes;
    long count = 0;
    std::string line;
    // n counts the skipped lines too, so that a message gives the line's place in the file and not
    // its record number.
    for (long n = 1; source.read_line(line); ++n) {
        if (const std::string problem = astrometry::layout_problem(line); !problem.empty()) {
            // Empty lines and lines of blanks are passed over silently; others that do not fit the
            // layout are named.
            if (line.find_first_not_of(' ') != std::string::npos)
                err << *o.astrometry_file << ":" << n << ": not an observation in the 80-column layout (" << problem
                    << "): skipped\n";
            continue;
        }
        astrometry::put_record(asteroid_bytes, ++count, AstrometryKind::asteroid,
                               astrometry::record_from_values(astrometry::values_from_line(line, o.default_code), number_text));
    }
    if (count == 0) {
        err << "zelmar3 correct: " << *o.astrometry_file << " holds no observation in the 80-column layout\n";
        return 1;
    }
    // An observatory that is not in the file has no place to see the asteroid from: its lines
    // are left out, never taken as seen from the Earth's centre.
    const auto observatory_file = p.files.native(catalogue::kObservatoryFile);
    // Messages name the file by its path on this machine if there is one, else by its path in the
    // tree.
    const std::string observatories =
        observatory_file ? observatory_file->string() : std::string(catalogue::kObservatoryFile);
    std::string checked = asteroid_bytes;
    const astrometry::UnknownObservatories unknown = astrometry::leave_out_unknown_observatories(p.files, checked);
    // One message per code, not per line: three lines of the same code give "its 3 lines are left
    // out".
    for (const astrometry::UnknownObservatories::Code& c : unknown.codes)
        err << "zelmar3 correct: observatory " << ui::trimmed(c.code) << " is not in " << observatories << ": "
            << (c.positions == 1 ? "its line is" : "its " + std::to_string(c.positions) + " lines are") << " left out\n";
    // With no usable observatory there is no place to observe from, so the command stops before it
    // looks for the event.
    if (unknown.left == 0) {
        err << "zelmar3 correct: no observation is left: the observatory of every line is not in " << observatories
            << "\n";
        return 2;
    }

    platform::TextInput occelmnt;
    const std::string occelmnt_name = events::occelmnt_path(o.extension);
    // The size is looked at only once the file is open; contents under 10 bytes count as no
    // events, just like a file that cannot be opened.
    if (p.files.open_input(occelmnt_name, occelmnt) || occelmnt.contents().size() < 10) {
        err << "zelmar3 correct: no events in " << occelmnt_name << "\n";
        return 2;
    }
    astrometry::CorrectionEvent event;
    // Record 1 exists because a count of 0 has already returned. Its time picks the event when no
    // star is given, so the order of the lines in the file can change which event is found.
    const auto first = astrometry::decode_astrometry(astrometry::record_at(asteroid_bytes, 1, AstrometryKind::asteroid),
                                                     AstrometryKind::asteroid);
    const auto number = static_cast<float>(o.asteroid_number);
    // Only one branch runs, so occelmnt is moved once; it must not be used after this. "--star 0"
    // takes the first branch, as the option has a value even though that value is 0.
    const astrometry::LookupResult looked =
        o.star_number ? astrometry::find_correction_event(p.files, std::move(occelmnt), number,
                                                          static_cast<double>(*o.star_number), event)
                      : astrometry::find_nearest_event(p.files, std::move(occelmnt), number,
                                                       astrometry::measured_place(first).jd_ut, event);
    if (looked != astrometry::LookupResult::found) {
        err << "zelmar3 correct: no event of asteroid " << number_text
            << (o.star_number ? " with that star" : "") << " in " << occelmnt_name << "\n";
        return 1;
    }

    // Stays without records of its own, as the command reads observations of the asteroid and none
    // of the star.
    std::string star_bytes;
    ephemeris::TreeEphemeris eph(p.files);
    // Has to come before the statistics: these are given nothing but the two strings, so what this
    // pass works out reaches them through the records.
    const astrometry::ShiftPass pass = astrometry::compute_position_shifts(eph, event, asteroid_bytes, star_bytes);
    const astrometry::ShiftStatistics st = astrometry::shift_statistics(asteroid_bytes, star_bytes);
    // Read back from the texts that the plain output prints, so the JSON, the kept shift and the
    // printed figures come from the same rounded values.
    const double shift_x = ui::read_number(st.shift_x_text), shift_y = ui::read_number(st.shift_y_text);
    const std::string date = ui::trimmed(event.event.date_text);
    const std::string star = ui::trimmed(event.event.star_name);

    bool applied = false;
    // If no observation was used there is no shift to keep: --apply then writes nothing and
    // applied stays false.
    if (o.apply && pass.asteroid_used > 0) {
        // The event's date goes in as the event has it; the trimmed copy is for output only.
        events::AppliedShift kept{o.asteroid_number, event.event.date_text, static_cast<float>(shift_x),
                                  static_cast<float>(shift_y), st.sigma_x, st.sigma_y};
        // A failed write ends the command before any result is printed, so a printed result never
        // hides that --apply failed.
        if (const platform::Failure unwritten = events::write_applied_shift(p.files, o.extension, kept)) {
            err << "zelmar3 correct: cannot write " << events::applied_shift_path(o.extension) << ": "
                << platform::error_meaning(unwritten.code()) << "\n";
            return 2;
        }
        applied = true;
    }

    // Formatting into a stream of its own keeps fixed and setprecision from staying set on the
    // caller's out.
    std::ostringstream text;
    if (o.json) {
        // Without fixed, the 6 means significant digits: 0.1234567 comes out as 0.123457.
        // observations counts the lines read, positions those used.
        text << std::setprecision(6) << "{\"asteroid\": " << o.asteroid_number << ", \"event_date\": " << json_text(date)
             << ", \"star\": " << json_text(star) << ", \"shift_x\": " << shift_x << ", \"shift_y\": " << shift_y
             << ", \"sigma_x\": " << st.sigma_x << ", \"sigma_y\": " << st.sigma_y
             << ", \"positions\": " << st.asteroid_positions << ", \"observations\": " << count
             << ", \"left_out\": " << unknown.positions
             << ", \"applied\": " << (applied ? "true" : "false") << "}\n";
    } else {
        // The precision is set twice since the two figures differ: a sigma of 0.05 reads "+/-
        // 0.050 (319 km)".
        auto row = [&](const char* name, const std::string& shift_text, float sigma) {
            text << name << shift_text << " Earth radii, 95% interval +/- " << std::fixed << std::setprecision(3)
                 << sigma << " (" << std::setprecision(0) << sigma * kEarthRadiusKm << " km)\n";
        };
        text << "Event " << date << ", " << ui::trimmed(event.event.object_text) << ", " << star << ", in "
             << occelmnt_name << "\n"
             << "Observations: " << count << " read, "
             << (unknown.positions > 0 ? std::to_string(unknown.positions) + " left out (observatory unknown), " : "")
             << st.asteroid_positions << " used\n";
        row("Path shift east  dX ", st.shift_x_text, st.sigma_x);
        row("Path shift north dY ", st.shift_y_text, st.sigma_y);
        if (applied)
            text << "Applied: zelmar3 review and zelmar3 path on this file now add it to the events of asteroid "
                 << number_text << " of " << date << " (" << events::applied_shift_path(o.extension) << ")\n";
    }
    // The result is written even when no observation was used; only the status 1 and the message
    // on err tell that case apart, so a script has to look at the status before it takes the
    // shift.
    out << text.str();
    if (pass.asteroid_used == 0) {
        err << "zelmar3 correct: no observation within 3 Earth radii of the prediction\n";
        return 1;
    }
    return 0;
}

}  // namespace

// run_form_of makes a plain function for this form: it reads the arguments, with a --root given
// before the name put first, and returns the status of correct_with, or 1 when a
// platform::FatalError gets out of it.
const FormRun run_correct_command = run_form_of<CorrectForm, correct_with>;

}  // namespace zelmar::cli
