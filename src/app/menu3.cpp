/*
 * Runs the search menu: it holds the settings of a search, draws them, and turns each key into a
 * change of them or into a search, a review or an edit. The loop draws, waits for one key, acts on
 * it and remembers that key, because the next turn decides from it whether the whole screen or
 * just the changing values must be drawn. One SearchSettings object carries the state from turn to
 * turn; each search gets a setup copied from it. A search starts after its period, its output
 * files and its locks have been accepted, in that order. The loop has no exit of its own: the exit
 * key leaves by throwing ProgramExit.
 */
#include "app/menu3.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "app/asteroid_range.hpp"
#include "search/search_period.hpp"
#include "astrometry/astrometry_entry.hpp"
#include "astrometry/path_correction.hpp"
#include "catalogue/one_off_star.hpp"
#include "elements/asteroid_record.hpp"
#include "elements/elements_editor.hpp"
#include "elements/elements_lock.hpp"
#include "elements/elements_sort.hpp"
#include "search/asteroid_search.hpp"
#include "events/occelmnt.hpp"
#include "search/search_outputs.hpp"
#include "search/search_stop.hpp"
#include "ephemeris/planet_table_list.hpp"
#include "ephemeris/planet_table_menu.hpp"
#include "ephemeris/tree_ephemeris.hpp"
#include "paths/asteroid_path.hpp"
#include "planets/planet_contacts.hpp"
#include "planets/planet_names.hpp"
#include "planets/planet_search.hpp"
#include "review/event_display.hpp"
#include "review/review_menu.hpp"
#include "time/calendar.hpp"
#include "time/delta_t_prompt.hpp"
#include "ui/number_text.hpp"
#include "ui/screen.hpp"

namespace zelmar::app {

using platform::Console;
using platform::Platform;
using ui::print_at;

namespace {

// The screen labels these digits F1 to F9; main_menu handles them as '1' to '9'. The keys + - < >
// have no case in its switch and go to step_range after it.
constexpr char kMenuKeys[] = "123456789+-<>esdpfg";

// Key label in 11 on 0, then the entry's text in its colour.
void entry(Console& con, int row, int col, std::string_view label, std::string_view text, int fg) {
    print_at(con, row, col, label, 11, 0);
    con.set_colour(fg, 0);
    // The text goes on where the label ended, so the blanks that pad a label set the text's
    // column: a six-character label at column 6 puts the text at column 12. draw_value_lines
    // writes into the gaps of these texts by fixed columns, so a change of padding has to be made
    // there as well.
    con.print(text);
}

void box(Console& con, int left, int right, int top, int bottom, std::string_view title) {
    ui::draw_box(con, left, right, top, bottom);
    print_at(con, top + 1, left + 1, title, 14, 5);
}


// Steps upwards through 1 to 8, passing over 3, and keeps the first planet no higher than the
// last. With the last at 8, 2 goes to 4 and 8 goes round to 1; with the last at 2, 2 becomes 4,
// which is past the last, and so 1.
void step_first_planet(SearchSettings& s) {
    s.first_planet = static_cast<short>(s.first_planet + 1);
    if (s.first_planet == 3) s.first_planet = 4;
    if (s.first_planet > s.last_planet) s.first_planet = 1;
}

// The mirror of step_first_planet: steps downwards past 3 and goes back to 8 rather than fall
// below the first planet. With the first at 4, 4 becomes 2, which is below the first, and so 8.
void step_last_planet(SearchSettings& s) {
    s.last_planet = static_cast<short>(s.last_planet - 1);
    if (s.last_planet == 3) s.last_planet = 2;
    if (s.last_planet < s.first_planet) s.last_planet = 8;
}

// The numeric value of a part of a typed date.
float date_part_value(Platform& p, int row, int col, int width) {
    // The parts are at most four places wide, so a whole number typed here is exact in a float.
    // Whether the field was left backwards is not in the result: the caller must look at
    // p.back_flag before it uses the value.
    return static_cast<float>(ui::read_number(ui::edit_date_part(p, row, col, width)));
}

// Why a date of the date screen was refused, under its two lines (blanks: none).
void show_date_refusal(Console& con, std::string_view why) {
    std::string text(why);
    // Filling to 70 places lets a short reason wipe out a longer one before it, and an empty
    // reason clear the row.
    text.resize(70, ' ');
    print_at(con, 14, 10, text, 12, 0);
}

// The outputs of Menu 3.4 that live outside the review.
review::ReviewActions review_actions(ephemeris::TreeEphemeris& eph) {
    // The path correction below keeps a reference to eph, so eph must outlive the returned
    // actions. In main_menu it does: it is made before the loop and the actions are handed over
    // inside it.
    review::ReviewActions a;
    a.list_asteroid_path = paths::list_asteroid_path;
    a.list_planet_contacts = planets::list_planet_contacts;
    // F8: each event's picture is drawn, saved under its date and object, and shown.
    a.show_asteroid_event = [](Platform& p, const events::EventView& e, events::ReviewValues& v) {
        review::show_asteroid_event(p, e, v);
        // The name is formed from the magnification that v holds once the drawing is over, so this
        // call has to stay after it.
        p.show_graphics(review::picture_name(e, v.plot_magnification));
    };
    a.show_planet_event = [](Platform& p, const events::EventView& e, events::ReviewValues& v) {
        review::show_planet_event(p, e, v);
        p.show_graphics(review::picture_name(e, v.plot_magnification));
    };
    a.enter_astrometry = [](Platform& p, std::string_view extension) { astrometry::enter_astrometry(p, extension); };
    a.correct_path = [&eph](Platform& p, std::string_view extension, long asteroid_number, bool display_only) {
        // The number passes through a float here and comes back as a long below; whole numbers up
        // to 16777216 survive that unchanged.
        const astrometry::CorrectionResult r =
            astrometry::correct_path(p, eph, extension, static_cast<float>(asteroid_number), display_only);
        review::PathCorrection c;
        c.shift_x_text = r.shift_x_text;
        c.shift_y_text = r.shift_y_text;
        c.sigma_x = r.sigma_x;
        c.sigma_y = r.sigma_y;
        c.asteroid_number = static_cast<long>(r.asteroid_number);
        c.shift_assigned = r.assigned;
        return c;
    };
    return a;
}

// F5. An extension that is no file name of the asteroid directory ("\", "..", a blank inside)
// would fail only when a search opens the file: it is refused here, with the rule on the rows
// below the field (the whole screen is drawn again after F5), and typed again. Leaving the
// field backwards from a refused text keeps the extension as it was.
void edit_extension(Platform& p, SearchSettings& s) {
    for (;;) {
        const std::string typed = ui::edit_field(p, 11, 59, 3, ui::kTextField);
        // This test comes before the one for leaving backwards, so an allowed text is stored even
        // when the field is left that way.
        if (events::occelmnt_extension_allowed(typed)) {
            s.occelmnt_extension = typed;
            return;
        }
        if (p.back_flag) return;
        // Inside the box, columns 44 to 75 (76 on row 14, whose text runs over the border).
        print_at(p.console, 12, 44, "Not a file extension: up to 3   ", 12, 0);
        print_at(p.console, 13, 44, "letters, digits or signs of     ", 12, 0);
        print_at(p.console, 14, 44, "_-$~!#%&'()@^`{}, no blanks.     ", 12, 0);
    }
}

// A run that went to its end says what it wrote, for two seconds (a pause, not a wait for a
// key), before the menu is drawn again.
void report_search_done(Platform& p, long events, const std::string& extension) {
    const std::string text = "The search is done: " + std::to_string(events) + (events == 1 ? " event" : " events") +
                             " written to " + events::occelmnt_path(extension);
    // The message starts at column 1 and is cut to the 80 columns of the row, so that a long path
    // cannot run on into the next one.
    print_at(p.console, 40, 1, text.substr(0, 80), 10, 0);
    p.pause_seconds(2);
}

// Ends the program; the entry starts the suite's main program in its place when there is one.
[[noreturn]] void leave_to_suite() { throw platform::ProgramExit{0, true}; }

}  // namespace

platform::TrapAnswer MenuErrorTrap::operator()(int code) {
    // Noted before any decision, so the code is kept for skipped errors as well as for those put
    // to the user.
    last_error_code_ = code;
    // A missing directory is as good as a missing file here: asking again would never help.
    if (code == platform::err::kFileNotFound || code == platform::err::kBadFileName ||
        code == platform::err::kPathNotFound)
        return platform::TrapAnswer::skip;
    return ui::ask_to_retry(p_, code);
}

void draw_static_screen(Console& con, const SearchSettings& s) {
    con.set_colour(15, 0);
    con.clear();
    // 78 characters and the two corners fill the 80 columns.
    const std::string run(78, '\xCD');
    const std::string blanks(78, ' ');
    print_at(con, 1, 1, "\xC9" + run + "\xBB", 15);
    // These rows are written with blanks from edge to edge, so everything inside the frame has to
    // be drawn after them.
    for (int r = 2; r <= 49; ++r) print_at(con, r, 1, "\xBA" + blanks + "\xBA", 15);
    print_at(con, 50, 1, "\xC8" + run + "\xBC", 15);
    print_at(con, 5, 1, "\xCC" + run + "\xB9", 15);
    print_at(con, 2, 3, " Menu 3 ", 14, 6);
    print_at(con, 3, 18, "OCCULTATIONS  by  ASTEROIDS  and  PLANETS", 11, 0);
    print_at(con, 3, 72, s.version_text, 14, 0);

    box(con, 4, 38, 7, 31, "    Find occultations            ");
    box(con, 41, 77, 7, 21, "   File of occultation elements    ");
    box(con, 41, 77, 23, 31, "      Elements of asteroids        ");
    box(con, 41, 77, 33, 41, "      Planetary coordinates        ");
    box(con, 4, 38, 32, 41, "    Select Star Catalogue        ");
    box(con, 4, 38, 42, 49, "    Display occultation details  ");
    box(con, 41, 77, 42, 49, "      Exit menu                    ");
    // 33 strokes and two end pieces make 35 characters, columns 4 to 38: the dividing lines meet
    // both sides of the box they cross.
    const std::string single = "\xC7" + std::string(33, '\xC4') + "\xB6";
    print_at(con, 14, 4, single, 4, 0);
    print_at(con, 25, 4, single, 4, 0);

    entry(con, 11, 6, "F1    ", "Set dates for the Search", 10);
    // With no start date beyond this value the row stays blank, and no period is shown.
    if (s.start_jd > 2410000) print_at(con, 13, 7, s.start_text + " to " + s.end_text, 14, 0);
    print_at(con, 15, 12, "Select Search Objects", 4, 0);
    entry(con, 20, 6, "s     ", "Specify ONE asteroid", 10);
    entry(con, 21, 6, "d     ", "Diameter >    km", 10);
    // set_min_diameter prints the count at this same place in the same form, so a new diameter
    // needs no full redraw. The two must be changed together.
    print_at(con, 21, 30, ui::apply_template(" #### ", static_cast<double>(s.qualifying_count)), 0, 2);
    // The blanks are room for the planets' names: the text starts at column 12, "to" falls on 20
    // and 21, and draw_value_lines puts the names at 12 and 23.
    entry(con, 23, 6, "f g   ", "        to ", 3);
    entry(con, 27, 6, "F2    ", "Search for Asteroids", 5);
    entry(con, 29, 6, "p     ", "Search for Planets", 5);
    if (!s.ppm_present) {
        // Must follow the entry on row 23, whose text it covers.
        print_at(con, 23, 9, "F2 is not available as the", 14, 5);
        print_at(con, 24, 9, "PPM catalogue not present ", 14, 5);
    }
    entry(con, 11, 44, "F5    ", "OCCELMNT.", 14);
    print_at(con, 11, 59, s.occelmnt_extension, 14, 6);
    print_at(con, 13, 44, "This file holds the data for ", 6, 0);
    print_at(con, 14, 44, "occultations found in the search,", 6, 0);
    print_at(con, 15, 44, "and for plotting predictions.", 6, 0);
    print_at(con, 16, 44, "Data from a new search will: ", 3, 0);
    print_at(con, 17, 44, "- be added to the file, if there", 3, 0);
    print_at(con, 18, 44, "  is a file extension specified;", 3, 0);
    print_at(con, 19, 44, "- overwrite the file, if there", 3, 0);
    print_at(con, 20, 44, "  is no file extension.", 3, 0);
    entry(con, 27, 44, "F6    ", "Edit or add elements", 10);
    entry(con, 29, 44, "F7    ", "Sort file of elements", 10);
    entry(con, 37, 44, "F8    ", "Compute coordinates", 10);
    print_at(con, 39, 44, "Coordinates exist for the period", 3, 0);
    print_at(con, 40, 44, s.xyz_period_from + " to " + s.xyz_period_to, 3, 0);
    entry(con, 46, 6, "F4    ", "Summarise or plot events", 14);
    print_at(con, 47, 12, "+ compute updates", 14, 0);
    entry(con, 46, 44, "F9    ", "Exit to ZELMAR main menu", 12);
    entry(con, 36, 6, "F3    ", "PPM or One-off", 10);
    entry(con, 38, 6, "e     ", "Edit One-off Catalogue", 10);
}

// Draws what a key can change without a full redraw. It runs on each turn of the menu, after the
// static screen when that is drawn too, since it fills gaps left there.
void draw_value_lines(Platform& p, const SearchSettings& s, bool stepping) {
    Console& con = p.console;
    draw_range_lines(con, s, stepping);
    // "PPM" is padded to the seven characters of "One-off", so that switching back leaves no
    // letters of the longer word.
    print_at(con, 36, 28, s.use_one_off_catalogue ? "One-off" : "PPM    ", 14, 0);
    const int star_colour = s.use_one_off_catalogue ? 3 : 4;
    print_at(con, 39, 12, "star is ", star_colour, 0);
    con.set_colour(s.use_one_off_catalogue ? 15 : 4);
    con.print(catalogue::one_off_star_name(p.files));
    print_at(con, 21, 22, ui::apply_template("###", s.min_diameter_km), 14, 0);
    print_at(con, 23, 12, planets::kPlanetNames[static_cast<size_t>(s.first_planet)], 14, 0);
    print_at(con, 23, 23, planets::kPlanetNames[static_cast<size_t>(s.last_planet)], 14, 0);
}

// Asks for the two dates field by field, as a small state machine: each field names the one that
// follows it, and leaving a field backwards names an earlier one. The typed parts stay in local
// variables and the settings are written after the loop, so giving up at the start year leaves the
// old period whole.
void set_search_period(Platform& p, SearchSettings& s) {
    Console& con = p.console;
    con.set_colour(7, 0);
    con.clear();
    con.set_colour(10, 0);
    con.locate(2, 1);
    con.print_line("This routine will integrate an orbit to any selected date.");
    con.print_line("The integration is performed at a 10-day interval. This means that the");
    con.print_line("selected date will be the closest '10-day' date to the date selected");
    con.print_line();
    con.set_colour(12);
    con.print_line("Format for dates is: yyyy mm dd");
    print_at(con, 10, 10, "Search for Occultations starting at ", 11, 0);
    print_at(con, 12, 32, "and ending at", 11, 0);

    enum Field { start_year, start_month, start_day, end_year, end_month, end_day, done };
    float sy = 0, sm = 0, sd = 0, ey = 0, em = 0, ed = 0;
    double start_jd = 0, end_jd = 0;
    Field field = start_year;
    // A month or day out of range is typed again, and the line under the dates says why.
    const auto month_taken = [&](float month) {
        const bool taken = month >= 1 && month <= 12;
        show_date_refusal(con, taken ? "" : "A month is 1 to 12.");
        return taken;
    };
    const auto day_taken = [&](float day) {
        const bool taken = day >= 1 && day <= 31;
        show_date_refusal(con, taken ? "" : "A day is 1 to 31.");
        return taken;
    };
    while (field != done) {
        switch (field) {
            case start_year:
                sy = date_part_value(p, 10, 47, 4);
                if (p.back_flag) return;
                field = start_month;
                break;
            case start_month:
                sm = date_part_value(p, 10, 52, 2);
                if (p.back_flag) field = start_year;
                else if (month_taken(sm)) field = start_day;
                break;
            case start_day:
                sd = date_part_value(p, 10, 55, 2);
                if (p.back_flag) field = start_month;
                else if (day_taken(sd)) {
                    // The start is worked out as soon as its day is accepted. Each way back to an
                    // earlier start field leads through this one again, so the value cannot lag
                    // behind the typed parts.
                    start_jd = search::grid_start_jd(sy, sm, sd);
                    field = end_year;
                }
                break;
            case end_year:
                ey = date_part_value(p, 12, 47, 4);
                // Going back from the end year leads to the start year and not to the start day:
                // the whole start date is typed again.
                field = p.back_flag ? start_year : end_month;
                break;
            case end_month:
                em = date_part_value(p, 12, 52, 2);
                if (p.back_flag) field = end_year;
                else if (month_taken(em)) field = end_day;
                break;
            case end_day:
                ed = date_part_value(p, 12, 55, 2);
                if (p.back_flag) field = end_month;
                else if (day_taken(ed)) {
                    end_jd = search::grid_end_jd(ey, em, ed);
                    // The two grid values are compared, not the typed parts, and the end must be
                    // strictly later: equal values are refused too.
                    field = end_jd > start_jd ? done : start_year;
                    if (field == start_year)
                        show_date_refusal(con, "The end comes before the start: both dates are asked for again.");
                }
                break;
            // The loop ends before this value can reach the switch; the case is there so that each
            // value of the enum has one.
            case done: break;
        }
    }
    s.start_jd = start_jd;
    s.end_jd = end_jd;
    // The texts come from the grid values, so the menu shows the dates the search will use, which
    // may differ from those typed.
    s.start_text = time::calendar_date(start_jd).text;
    s.end_text = time::calendar_date(end_jd).text;
}

// Copies what both kinds of search need; the callers add their own range of asteroids or planets.
// Call it after prepare_search_run, which sets the delta_t_hours copied here.
search::SearchSetup search_setup(const SearchSettings& s) {
    search::SearchSetup setup;
    setup.start_jd = s.start_jd;
    setup.end_jd = s.end_jd;
    setup.occelmnt_extension = s.occelmnt_extension;
    setup.delta_t_hours = s.delta_t_hours;
    setup.use_one_off_catalogue = s.use_one_off_catalogue;
    return setup;
}

bool prepare_search_run(Platform& p, SearchSettings& s) {
    if (!(search::search_period_allowed(s.start_jd, s.end_jd) && s.ppm_present)) return false;
    // Reached once the period and the catalogue are accepted, so a refused search gets no further.
    // One value, that of the period's middle year, serves the whole search; it is turned from
    // seconds into hours, so 72 s becomes 0.02 h.
    s.delta_t_hours = time::delta_t_for_year(p, search::middle_year(s.start_jd, s.end_jd)) / 3600.0f;
    return true;
}

namespace {

// A search that could not write its files says so before it starts.
bool search_outputs_writable(Platform& p, const SearchSettings& s, bool integrates) {
    // An empty answer is the go-ahead. The asteroid search passes true for integrates and the
    // planet search false, as the asteroid search alone also locks the integration files.
    const std::string refused = search::unwritable_search_output(p.files, s.occelmnt_extension, integrates);
    if (refused.empty()) return true;
    p.console.set_colour(7, 0);
    p.console.clear();
    search::report_search_stop(p, refused, search::StopPoint::before_start);
    return false;
}

void exit_question(Platform& p) {
    Console& con = p.console;
    print_at(con, 46, 50, "Are you sure?             ", 28, 0);
    con.set_colour(14, 0);
    // "n" simply returns, and the menu is drawn afresh because 9 is among the keys that ask for
    // it. "y" throws, so nothing after this call in the loop runs.
    if (ui::wait_for_choice(p, "yn") == 'y') leave_to_suite();
}

// Called at the start and again after the tables have been built, so that the period on the screen
// follows the tables there are.
void read_table_period(ephemeris::TreeEphemeris& eph, SearchSettings& s) {
    const ephemeris::PlanetTableSpan span = ephemeris::list_planet_tables(eph);
    s.xyz_period_from = span.first;
    s.xyz_period_to = span.last;
}

void start_up(Platform& p, ephemeris::TreeEphemeris& eph, SearchSettings& s, MenuErrorTrap& trap) {
    // The defaults must come first: init_asteroid_range counts the records against the
    // min_diameter_km set here.
    s = SearchSettings{};
    {
        // The lambda refers to the menu's one trap instead of copying it, so the last error code
        // is kept there. That trap skips a missing file or directory without a question, so a tree
        // without the catalogue does not hold up the start.
        const platform::TrapGuard armed(p.files, [&trap](int code) { return trap(code); });
        platform::TextInput probe;
        const int code = p.files.open_input("\\zelmar\\starcats\\ppm00.dat", probe).code();
        // Just the two "not found" codes mean that the catalogue is absent; another failure to
        // open the file still counts as present.
        s.ppm_present = code != platform::err::kFileNotFound && code != platform::err::kPathNotFound;
    }
    elements::remove_stale_sorted_copy(p.files);
    init_asteroid_range(p, s);
    s.use_one_off_catalogue = false;
    s.first_planet = 1;
    s.last_planet = 8;
    read_table_period(eph, s);
}

}  // namespace

void main_menu(Platform& p, SearchSettings& s) {
    // What the menus keep of the tree's series and tables, for as long as they run.
    ephemeris::TreeEphemeris eph(p.files);
    MenuErrorTrap trap(p);
    start_up(p, eph, s, trap);
    std::string previous;  // no previous key: the whole screen is drawn
    for (;;) {
        // True after the keys whose work may have covered the screen. After "3", "f" or "+", for
        // instance, just values have changed, and draw_value_lines is enough; it also puts the
        // plain range labels back after stepping.
        const bool full = previous.empty() || (previous[0] >= '1' && previous[0] <= '9' && previous != "3") ||
                          previous == "e" || previous == "p";
        if (full) draw_static_screen(p.console, s);
        draw_value_lines(p, s);
        const std::string key(1, ui::wait_for_choice(p, kMenuKeys));
        bool redraw = false;
        switch (key[0]) {
            case '1':
                if (s.ppm_present) set_search_period(p, s);
                break;
            case '2':
                // The conditions run from left to right and the first refusal ends the case:
                // questions and the check of the outputs come before any lock is taken. The locks
                // are declared in the if itself, so they last through the search and its closing
                // message, and those already taken go when a later one is refused.
                if (platform::DirectoryLock lock, positions, output;
                    prepare_search_run(p, s) && search_outputs_writable(p, s, true) &&
                    elements::lock_elements(p, platform::LockMode::shared, lock) && search::lock_integration_files(p, positions) &&
                    search::lock_occelmnt(p, s.occelmnt_extension, output)) {
                    search::SearchRun run;
                    // Assigns just the part that both searches share; the range and the diameter
                    // are fields of SearchRun and are set below.
                    static_cast<search::SearchSetup&>(run) = search_setup(s);
                    run.first_index = s.first_index;
                    run.last_index = s.last_index;
                    run.min_diameter_km = s.min_diameter_km;
                    const search::SearchResult result = search::run_asteroid_search(p, eph, run);
                    s.last_key = result.last_key;
                    // A run that was escaped or met a problem gets no closing message, as its
                    // count would not be that of a finished search.
                    if (!result.escaped && result.problem.empty()) report_search_done(p, result.events, s.occelmnt_extension);
                }
                break;
            case 'p':
                // Takes the lock on the output file alone: unlike the asteroid search, it is run
                // without the elements' and the integration files' locks.
                if (platform::DirectoryLock output; prepare_search_run(p, s) && search_outputs_writable(p, s, false) &&
                                                    search::lock_occelmnt(p, s.occelmnt_extension, output)) {
                    planets::PlanetSearch search;
                    static_cast<search::SearchSetup&>(search) = search_setup(s);
                    search.first_planet = s.first_planet;
                    search.last_planet = s.last_planet;
                    const planets::PlanetSearchResult result = planets::search_planet_occultations(p, eph, search);
                    s.last_key = result.last_key;
                    if (!result.escaped && result.problem.empty()) report_search_done(p, result.events, s.occelmnt_extension);
                }
                break;
            case '3': s.use_one_off_catalogue = !s.use_one_off_catalogue; break;
            case '4': {
                p.set_screen_lines(43);
                review::review_menu(p, eph, s.occelmnt_extension, [&trap](int code) { return trap(code); },
                                    review_actions(eph));
                // draw_static_screen fills 50 rows, so the height must be back before the next
                // turn draws.
                p.set_screen_lines(50);
                break;
            }
            case '5':
                edit_extension(p, s);
                break;
            case '6':
                p.set_screen_lines(43);
                elements::edit_elements(p);
                // The editor may have changed the number of records. The new count has to be in
                // place before step_range runs below for this same key, because it holds the
                // bounds to it: with 100 records left, a last index of 120 becomes 100.
                s.record_count = static_cast<long>(elements::count_records(p.files));
                p.set_screen_lines(50);
                break;
            case '7':
                elements::sort_elements_file(p);
                break;
            case '8':
                p.set_screen_lines(43);
                ephemeris::build_planet_table(p, eph);
                // The new tables may have moved the period, which is shown from the settings.
                read_table_period(eph, s);
                p.set_screen_lines(50);
                break;
            case '9':
                exit_question(p);
                break;
            case 'e': catalogue::edit_one_off_star(p); break;
            // A false answer means that the lock's screen was shown over the menu, which must then
            // be drawn whole.
            case 's': redraw = !select_one_asteroid(p, s); break;
            case 'd': redraw = !set_min_diameter(p, s); break;
            case 'f': step_first_planet(s); break;
            case 'g': step_last_planet(s); break;
            default: break;
        }
        // "5" and "6" come here after their own case, to have the range's bounds put in order.
        // step_range stands first in the condition, so it runs whatever redraw holds.
        if (std::string_view("56+-<>").find(key[0]) != std::string_view::npos) redraw = !step_range(p, s, key[0]) || redraw;
        previous = redraw ? std::string() : key;  // another program's lock was shown: all drawn again
    }
}

}  // namespace zelmar::app
