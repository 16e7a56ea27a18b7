#include "review/review_menu.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "catalogue/observatory.hpp"
#include "platform/write_access.hpp"
#include "review/defaults_file.hpp"
#include "review/event_display.hpp"
#include "review/kxr.hpp"
#include "review/review_files.hpp"
#include "review/selection.hpp"
#include "review/summary.hpp"
#include "events/occelmnt.hpp"
#include "ui/formats.hpp"
#include "ui/number_text.hpp"
#include "ui/screen.hpp"

namespace zelmar::review {

using platform::Console;
using platform::Platform;
using ui::print_at;

namespace {

// The keys the menu waits for. A new one needs its place here and a case in the switch of
// review_menu, and also a place in the redraw list there if its work covers the screen.
constexpr char kReviewKeys[] = "123456789pfabcdemgno";
constexpr char kEscape[] = "\x1b";
// The inner lines and the fields stand at literal rows, so changing this number alone does not
// move them.
constexpr int kRows = 43;

// Key label in 11 on 0, then the entry's text in its colour.
void entry(Console& con, int row, int col, std::string_view label, std::string_view text, int fg) {
    print_at(con, row, col, label, 11, 0);
    // The text starts where the label left the cursor, so the label's trailing blanks set its
    // column: the six characters of "f1    " at column 5 put the text at column 11.
    con.set_colour(fg);
    con.print(text);
}

// A three-row label in white on red: blanks, the text, blanks, all as wide as the text.
void banner(Console& con, int row, int col, std::string_view text) {
    const std::string blanks(text.size(), ' ');
    print_at(con, row, col, blanks, 15, 4);
    print_at(con, row + 1, col, text, 15, 4);
    print_at(con, row + 2, col, blanks, 15, 4);
}

// The order matters: the outer box and the long rules go first, and the junction characters then
// overwrite the cells where the inner lines meet them. Each full row is 1 + 78 + 1 = 80 columns
// wide.
void draw_frame(Console& con) {
    const std::string run(78, '\xCD');
    const std::string blanks(78, ' ');
    print_at(con, 1, 1, "\xC9" + run + "\xBB", 15);
    for (int r = 2; r < kRows; ++r) print_at(con, r, 1, "\xBA" + blanks + "\xBA", 15);
    print_at(con, kRows, 1, "\xC8" + run + "\xBC", 15);
    print_at(con, 5, 1, "\xCC" + run + "\xB9", 15);
    print_at(con, 24, 1, "\xC7" + std::string(78, '\xC4') + "\xB6", 15);
    for (int r = 6; r <= 23; ++r) print_at(con, r, 55, "\xB3", 15);
    print_at(con, 5, 55, "\xD1", 15);
    print_at(con, 24, 55, "\xC1", 15);
    for (int r = 25; r <= 42; ++r) print_at(con, r, 40, "\xB3", 15);
    print_at(con, 24, 40, "\xC2", 15);
    print_at(con, kRows, 40, "\xCF", 15);
    print_at(con, 16, 55, "\xC3" + std::string(24, '\xC4') + "\xB6", 15);
}

// Draws the fixed texts only. Their gaps are measured for the fields that draw_review_values and
// edit_field put there: the text of f1 starts at column 11, which leaves columns 30-33 free for
// the longitude and 41-43 for the latitude. Rewording a text means checking these columns in all
// three places.
void draw_review_screen(Console& con, const std::string& extension) {
    con.set_colour(15, 0);
    con.clear();
    draw_frame(con);
    print_at(con, 2, 3, " Menu 3.4 ", 14, 6);
    print_at(con, 3, 17, "U P D A T E  //  D I S P L A Y    O C C U L T A T I O N S", 11, 0);
    banner(con, 6, 11, " Criteria for selecting Events ");
    banner(con, 6, 58, "    File to read    ");
    // The ten characters before the extension put it at column 70, where key f edits it.
    print_at(con, 10, 60, " OCCELMNT." + extension + " ", 14, 1);
    entry(con, 12, 56, "f  ", "Change file extn", 5);
    print_at(con, 14, 56, "g  ", 3, 0);
    con.set_colour(8);
    con.print("Convert to KXR format");
    banner(con, 17, 58, "  Auto Print dump   ");
    entry(con, 21, 58, "p  ", "Toggle off/on", 5);
    entry(con, 10, 5, "f1    ", "Visible at E. Long     ,  Lat       ", 10);
    entry(con, 12, 5, "f2    ", "Duration of occultation greater than   secs", 10);
    entry(con, 14, 5, "f3    ", "Magnitude drop at least     mag", 10);
    entry(con, 16, 5, "f4    ", "Distance to path less than     arc sec", 10);
    entry(con, 18, 5, "f5    ", "Name, or asteroid number contains", 10);
    entry(con, 20, 5, "f6    ", "Date contains", 10);
    print_at(con, 20, 37, "(eg 1997 aug 7)", 8);
    print_at(con, 22, 5, "NOTE: Selection criteria are not applied if the", 6, 0);
    print_at(con, 23, 6, "field is blank. For Planets, only f5 & f6 apply.", 6, 0);
    banner(con, 25, 5, "  Display paths and summaries  ");
    banner(con, 25, 45, "  Compute updated predictions  ");
    entry(con, 29, 5, "f7    ", "Summary of occultations ", 10);
    print_at(con, 30, 11, "Stored in file SUMMARY.", 6);
    // Continues at column 34, the place key f reprints after a change.
    con.print(extension);
    entry(con, 32, 5, "f8    ", "Plot occultation path and", 10);
    print_at(con, 33, 11, "finder chart", 10);
    entry(con, 35, 5, "m     ", "Plot Magnifn.", 10);
    con.set_colour(11);
    con.print(" Asteroids");
    print_at(con, 36, 25, "Planets", 11);
    entry(con, 38, 5, "n     ", "Compute Path Co-ords for", 10);
    print_at(con, 39, 11, "for asteroids", 10);
    entry(con, 41, 5, "o     ", "Compute D & R for Planets", 10);
    entry(con, 29, 45, "a   ", "Enter astrometry", 10);
    entry(con, 31, 45, "b   ", "Compute & display corrections", 10);
    entry(con, 33, 45, "c   ", "Display corrections", 10);
    entry(con, 35, 45, "d   ", "Path corrected by:", 3);
    print_at(con, 36, 49, "dX           dY", 10);
    print_at(con, 37, 49, "+/-          +/-", 10);
    entry(con, 39, 45, "e   ", "Edit IAU observatory file", 10);
    entry(con, 41, 45, "f9  ", "Return to Menu 3", 12);
}

// The first n characters of a text, padded with blanks.
std::string first_chars(const std::string& text, size_t n) {
    std::string out = text.substr(0, n);
    // Without the padding a short filter drawn over a longer one would leave the old tail on the
    // screen.
    out.resize(n, ' ');
    return out;
}

void draw_review_values(Console& con, const events::ReviewValues& v) {
    const events::ReviewCriteria& c = v.criteria;
    print_at(con, 10, 30, events::is_blank_field(c.longitude_text, 4) ? "    " : ui::apply_template("+###", c.observer_longitude),
             14, 6);
    print_at(con, 10, 41, events::is_blank_field(c.latitude_text, 3) ? "   " : ui::apply_template("+##", c.observer_latitude),
             14, 6);
    print_at(con, 12, 48, c.duration_text, 14, 6);
    print_at(con, 14, 35, c.mag_drop_text, 14, 6);
    print_at(con, 16, 38, c.distance_text, 14, 6);
    print_at(con, 18, 45, first_chars(c.name_filter, 9), 14, 6);
    print_at(con, 20, 25, first_chars(c.date_filter, 11), 14, 6);
    print_at(con, 36, 52, ui::apply_template("+#.###", v.path_shift_x), 14, 6);
    print_at(con, 36, 65, ui::apply_template("+#.###", v.path_shift_y), 14, 6);
    print_at(con, 37, 53, ui::apply_template(".###", v.path_shift_sigma_x), 14, 6);
    print_at(con, 37, 66, ui::apply_template(".###", v.path_shift_sigma_y), 14, 6);
    print_at(con, 21, 76, v.auto_print ? "on " : "off", 14, 0);
    print_at(con, 35, 35, ui::apply_template("##", v.plot_magnification), 14, 0);
    print_at(con, 36, 35, ui::apply_template(" #.##", 1 / std::sqrt(static_cast<float>(v.plot_magnification))), 14, 0);
}

// A filter as typed: leading and trailing blanks removed, in lower case.
std::string filter_text(const std::string& typed) {
    std::string text = ui::trimmed(typed);
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    return text;
}

// The notice of a key whose output this program does not have yet; it stays on row 4 until
// the next key.
void show_not_available(Console& con, std::string_view what) {
    std::string text = std::string(what) + " not available yet in this version";
    // Cut or padded to 76 characters, the notice fills columns 3-78 and stays inside the frame.
    text.resize(76, ' ');
    print_at(con, 4, 3, text, 12, 0);
}

// Blanks columns 2-79, which leaves the frame's sides at 1 and 80 standing.
void clear_notice(Console& con) { print_at(con, 4, 2, std::string(78, ' '), 15, 0); }

// The row under the observer's place, inside the criteria's side of the menu (columns 2 to 54).
constexpr int kSiteRuleRow = 11;

void show_site_rule(Console& con) {
    print_at(con, kSiteRuleRow, 3, "Whole degrees (no \".\"): Long -180..360, Lat -90..90", 12, 0);
}

void clear_site_rule(Console& con) { print_at(con, kSiteRuleRow, 2, std::string(53, ' '), 15, 0); }

// F1. The place is typed in whole degrees. A "." (or ",") typed is not taken: the rule is shown
// under the fields at once and the field is asked for again, as it is when a longitude outside
// -180..360 or a latitude outside -90..90 was typed. A digit typed first replaces what the
// field held. Leaving a refused field backwards keeps the place as it was (the values are drawn
// again after the key).
void edit_site(Platform& p, events::ReviewCriteria& c) {
    Console& con = p.console;
    bool decimals = false;
    ui::FieldOptions options;
    options.replace_on_typing = true;
    options.on_refused = [&](char typed) {
        if (typed != '.' && typed != ',') return;
        decimals = true;
        show_site_rule(con);
    };
    const auto take = [&](int column, int width, bool (*allowed)(const std::string&), std::string& text) {
        for (;;) {
            decimals = false;
            const std::string typed = ui::edit_field(p, 10, column, width, ui::kWholeField, options);
            if (!decimals && allowed(typed)) {
                text = typed;
                return true;
            }
            show_site_rule(con);
            if (p.back_flag) return false;
        }
    };
    std::string longitude = c.longitude_text, latitude = c.latitude_text;
    const bool taken = take(30, 4, events::longitude_allowed, longitude) && take(41, 3, events::latitude_allowed, latitude);
    clear_site_rule(con);
    if (!taken) return;
    c.longitude_text = longitude;
    c.latitude_text = latitude;
    c.take_values();
}

// A site of the defaults file that is no place on Earth was not taken: said on the notice row,
// with the rule under the place.
void show_defaults_site_refused(Console& con, const std::string& fault) {
    std::string text = "defaults.dat: " + fault + " - not taken";
    text.resize(76, ' ');
    print_at(con, 4, 3, text, 12, 0);
    show_site_rule(con);
}

// One read of the keyboard without waiting: true on Escape.
bool escape_polled(Platform& p) { return p.poll_key() == kEscape; }

// After an event was shown: with auto-print the screen goes to the printer, one second's pause
// and a look at the keyboard; without, a wait for a key. True on Escape.
bool after_shown_event(Platform& p, const events::ReviewValues& v) {
    if (v.auto_print) {
        // A printout the trap skipped was the user's answer there.
        (void)p.print_screen();
        p.pause_seconds(1);
        return escape_polled(p);
    }
    return p.wait_key() == kEscape;
}

// F8 on an event that cannot be drawn: the text screen names it and why, until a key. True on
// Escape.
bool event_not_drawn(Platform& p, const events::EventView& e, const std::string& fault) {
    Console& con = p.console;
    if (p.graphics_mode()) p.set_screen_lines(kRows);
    con.reset_window();
    con.clear();
    int row = 14;
    for (const std::string& line : ui::wrap_words("The event of " + event_named(e) + " is not drawn: " + fault + ".", 70))
        print_at(con, row++, 10, line, 12, 0);
    print_at(con, row + 1, 10, "Press any key to continue", 12, 0);
    return p.wait_key() == kEscape;
}

// Whether the output a pass hands its events to is there.
bool output_available(PassKind kind, const ReviewActions& a) {
    switch (kind) {
        // One pass over the file can meet both asteroids and planets, so both actions must be
        // there. event_pass calls the actions without a test of its own and relies on this one.
        case PassKind::plots: return a.show_asteroid_event && a.show_planet_event;
        case PassKind::path: return static_cast<bool>(a.list_asteroid_path);
        case PassKind::planet_contacts: return static_cast<bool>(a.list_planet_contacts);
        case PassKind::summary:
        case PassKind::kxr: return true;
    }
    return false;
}

// What a pass writes into the asteroid directory, for the check before it starts: the summary
// and KXR files, or the directory itself for the path listings, which name a file after each
// event. "" for the plots: a picture that cannot be saved is said on its own screen.
std::string pass_output(PassKind kind, const std::string& extension) {
    switch (kind) {
        case PassKind::summary: return summary_path(extension);
        case PassKind::kxr: return asteroid_file_path("kxrfile", extension);
        case PassKind::path:
        case PassKind::planet_contacts: return "\\zelmar\\asteroid";
        case PassKind::plots: return {};
    }
    return {};
}

// A file of the tree as the user finds it on this machine.
std::string shown_path(const platform::Files& files, const std::string& dos_path) {
    const auto native = files.native(dos_path);
    return native ? native->string() : dos_path;
}

// Rows of a message in colour 12 from row 14, column 10, then a wait for a key.
void say_and_wait(Platform& p, const std::string& text) {
    Console& con = p.console;
    int row = 14;
    for (const std::string& line : ui::wrap_words(text, 70)) print_at(con, row++, 10, line, 12, 0);
    print_at(con, row + 1, 10, "Press any key to continue", 12, 0);
    p.wait_key();
}

// A user who may only read the tree is told before the pass, instead of meeting the trap's
// "Error Number 70" again after every key. True when the pass may go on.
bool pass_output_writable(Platform& p, PassKind kind, const std::string& extension) {
    const std::string output = pass_output(kind, extension);
    if (output.empty()) return true;
    const int code = platform::write_access(p.files, output).code();
    if (code != platform::err::kPermissionDenied) return true;  // anything else is left to the pass, as before
    Console& con = p.console;
    con.reset_window();
    con.clear();
    const std::string shown = kind == PassKind::path || kind == PassKind::planet_contacts ? output + "\\" : output;
    say_and_wait(p, shown + " may not be written (error" + ui::decimal_text(static_cast<float>(code)) + ", " +
                        platform::error_meaning(code) +
                        "): the review writes its files into \\zelmar\\asteroid\\, which this user may only read.");
    return false;
}

// A pass whose OCCELMNT cannot be opened says so, instead of going back to the menu without
// a word.
void say_no_occelmnt(Platform& p, const std::string& extension, int code) {
    Console& con = p.console;
    con.reset_window();
    con.set_colour(15, 0);
    con.clear();
    const std::string path = shown_path(p.files, events::occelmnt_path(extension));
    say_and_wait(p, code == platform::err::kFileNotFound
                        ? "There is no " + path + ": no search has written events with the extension \"" + extension +
                              "\" yet (\"f\" changes the extension)."
                        : path + " cannot be read (error" + ui::decimal_text(static_cast<float>(code)) + ", " +
                              platform::error_meaning(code) + ").");
}

void event_pass(Platform& p, ephemeris::TreeEphemeris& eph, PassKind kind, events::ReviewValues& v,
                const std::string& extension, const platform::ErrorTrap& trap, const ReviewActions& actions,
                std::string_view key_text) {
    Console& con = p.console;
    // The menu's trap while the pass runs; the one armed before comes back however it ends.
    const platform::TrapGuard armed(p.files, trap);
    platform::TextInput input;
    platform::TextOutput kxr_file;
    long converted = 0;
    if (const platform::Failure failure = open_occelmnt_for_reading(p.files, extension, input)) {
        say_no_occelmnt(p, extension, failure.code());
    } else if (pass_output_writable(p, kind, extension)) {
        con.clear();
        if (kind == PassKind::planet_contacts) {
            con.clear();
            print_at(con, 1, 1, "    Date     Planet      Star    Mag     UT       Star  Sun", 13);
            con.set_window(3, kRows);
        } else {
            con.locate(10, 10);
            con.print("Reading OCCELMNT." + extension);
        }
        // The blocks' ephemerides come from the Earth's series: a damaged file would fill the
        // KXR file with made-up places. Said before the file is opened.
        bool refused = false;
        if (kind == PassKind::kxr) {
            if (const platform::Failure fault = kxr_source_fault(p.files)) {
                int row = 14;
                for (const std::string& line :
                     ui::wrap_words("The KXR conversion cannot start: the file " + fault.message(), 70))
                    print_at(con, row++, 10, line, 12, 0);
                print_at(con, row, 10, "Press any key", 12, 0);
                p.wait_key();
                refused = true;
            } else if (const platform::Failure unopened = open_kxr_file(p.files, extension, kxr_file)) {
                // The trap skips what asking again cannot mend: no event is said to be added.
                con.set_colour(15, 0);
                con.clear();
                say_and_wait(p, shown_path(p.files, kxr_path(extension)) + " cannot be written (error" +
                                    ui::decimal_text(static_cast<float>(unopened.code())) + ", " +
                                    platform::error_meaning(unopened.code()) + ").");
                refused = true;
            }
        }
        SummaryStore store;
        EventPass pass(std::move(input), kind, v);
        short spinner = 0;
        while (!refused) {
            if (kind != PassKind::planet_contacts) ui::spinner_step(con, spinner);
            const EventPass::Step step = pass.next();
            if (step == EventPass::Step::end) break;
            if (step == EventPass::Step::cut_short) {
                // The file is damaged: say so and let the user see it before the pass ends.
                print_at(con, 14, 10, "OCCELMNT ends inside the record that begins at line " +
                                          std::to_string(pass.cut_short_line()) + ".", 12, 0);
                print_at(con, 15, 10, "The events before it are taken. Press any key", 12, 0);
                p.wait_key();
                break;
            }
            events::EventView& e = pass.view();
            v.quadrant = e.quadrant;
            bool escape = false;
            switch (pass.use()) {
                case EventUse::convert_kxr:
                    // A block the trap skipped was the user's answer there: the pass goes on.
                    (void)convert_event_to_kxr(p, eph, e, kxr_file);
                    ++converted;
                    escape = escape_polled(p);
                    break;
                case EventUse::show_planet:
                case EventUse::show_asteroid:
                    if (const platform::Failure fault = plot_fault(e)) {
                        escape = event_not_drawn(p, e, fault.message());
                        break;
                    }
                    if (pass.use() == EventUse::show_planet) actions.show_planet_event(p, e, v);
                    else actions.show_asteroid_event(p, e, v);
                    escape = after_shown_event(p, v);
                    break;
                case EventUse::planet_contacts:
                    actions.list_planet_contacts(p, e, v, key_text);
                    escape = escape_polled(p);
                    break;
                case EventUse::list_path:
                    actions.list_asteroid_path(p, e, v);
                    escape = escape_polled(p);
                    break;
                case EventUse::path_filtered: escape = escape_polled(p); break;
                case EventUse::add_summary:
                    if (add_summary_line(store, e)) warn_summary_full(p, store);
                    break;
                case EventUse::none: break;
            }
            if (escape || escape_polled(p)) break;
        }
        if (kind == PassKind::summary) show_summary(p, store, v, extension);
        if (kind == PassKind::kxr && !refused) {
            // What the conversion wrote, and where.
            kxr_file.close();
            con.set_colour(15, 0);
            con.clear();
            say_and_wait(p, std::to_string(converted) + (converted == 1 ? " asteroid event" : " asteroid events") +
                                " added to " + shown_path(p.files, kxr_path(extension)) + ".");
        }
        if (kind == PassKind::summary || kind == PassKind::planet_contacts) {
            con.set_colour(12);
            con.print("Press any key to continue");
            con.reset_window();
            p.wait_key();
            con.set_colour(15, 0);
        }
    }
    kxr_file.close();
    p.set_screen_lines(kRows);
    con.clear();
}

}  // namespace

void review_menu(Platform& p, ephemeris::TreeEphemeris& eph, std::string& extension,
                 const platform::ErrorTrap& trap, const ReviewActions& actions) {
    Console& con = p.console;
    events::ReviewValues v;
    v.criteria = starting_criteria(p.files);
    p.set_screen_lines(kRows);
    con.clear();
    events::ReviewCriteria& c = v.criteria;
    char last = 0;
    bool notice = false;
    const std::string site_fault = defaults_site_fault(p.files).message();
    for (;;) {
        if (last == 0 || std::strchr("78abcdegno", last) != nullptr) draw_review_screen(con, extension);
        draw_review_values(con, v);
        if (last == 0 && !site_fault.empty()) {
            show_defaults_site_refused(con, site_fault);
            notice = true;
        }
        const char key = ui::wait_for_choice(p, kReviewKeys);
        if (notice) {
            clear_notice(con);
            clear_site_rule(con);
        }
        notice = false;
        const auto unavailable = [&](std::string_view what) {
            show_not_available(con, what);
            notice = true;
        };
        const auto run_pass = [&](PassKind kind, std::string_view what) {
            if (!output_available(kind, actions)) return unavailable(what);
            event_pass(p, eph, kind, v, extension, trap, actions, std::string_view(&key, 1));
        };
        switch (key) {
            case '1': edit_site(p, c); break;
            case '2':
                c.duration_text = ui::edit_field(p, 12, 48, 1, ui::kWholeField);
                c.take_values();
                break;
            case '3':
                c.mag_drop_text = ui::edit_field(p, 14, 35, 3, ui::kDecimalField);
                c.take_values();
                break;
            case '4':
                c.distance_text = ui::edit_field(p, 16, 38, 3, ui::kDecimalField);
                c.take_values();
                break;
            case '5': c.name_filter = filter_text(ui::edit_field(p, 18, 45, 9, ui::kTextField)); break;
            case '6': c.date_filter = filter_text(ui::edit_field(p, 20, 25, 11, ui::kTextField)); break;
            case '7': run_pass(PassKind::summary, "The summary is"); break;
            case '8': run_pass(PassKind::plots, "Plots are"); break;
            case '9': return;
            case 'p': v.auto_print = !v.auto_print; break;
            case 'f':
                extension = ui::edit_field(p, 10, 70, 3, ui::kTextField);
                print_at(con, 10, 60, " OCCELMNT." + extension + " ", 14, 1);
                print_at(con, 30, 34, extension, 6, 0);
                break;
            case 'a':
                if (actions.enter_astrometry) actions.enter_astrometry(p, extension);
                else unavailable("The astrometry entry is");
                break;
            case 'b':
            case 'c':
                if (actions.correct_path) {
                    const long number = static_cast<long>(ui::read_number(c.name_filter));
                    const PathCorrection r = actions.correct_path(p, extension, number, key == 'c');
                    if (r.shift_assigned) {
                        v.path_shift_x = static_cast<float>(ui::read_number(r.shift_x_text));
                        v.path_shift_y = static_cast<float>(ui::read_number(r.shift_y_text));
                        v.path_shift_sigma_x = r.sigma_x;
                        v.path_shift_sigma_y = r.sigma_y;
                    }
                    c.name_filter = ui::decimal_text(r.asteroid_number).substr(1);
                } else {
                    unavailable("The path correction is");
                }
                break;
            case 'd':
                v.path_shift_x = static_cast<float>(ui::read_number(ui::edit_field(p, 36, 52, 6, ui::kDecimalField)));
                v.path_shift_sigma_x = static_cast<float>(ui::read_number(ui::edit_field(p, 37, 53, 4, ui::kDecimalField)));
                v.path_shift_y = static_cast<float>(ui::read_number(ui::edit_field(p, 36, 65, 6, ui::kDecimalField)));
                v.path_shift_sigma_y = static_cast<float>(ui::read_number(ui::edit_field(p, 37, 66, 4, ui::kDecimalField)));
                break;
            case 'e': catalogue::edit_observatories(p); break;
            case 'm': v.plot_magnification = static_cast<short>(v.plot_magnification < 10 ? v.plot_magnification * 2 : 1); break;
            case 'g': run_pass(PassKind::kxr, "The KXR conversion is"); break;
            case 'n': run_pass(PassKind::path, "Path co-ordinates are"); break;
            case 'o': run_pass(PassKind::planet_contacts, "Planet disappearance and reappearance times are"); break;
            default: break;
        }
        // A key whose output is missing leaves the menu as it stands, with its notice.
        last = notice ? 'p' : key;
    }
}

}  // namespace zelmar::review
