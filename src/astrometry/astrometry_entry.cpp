#include "astrometry/astrometry_entry.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

#include "astrometry/astrometry_record.hpp"
#include "astrometry/astrometry_screen.hpp"
#include "astrometry/source_line.hpp"
#include "catalogue/observatory.hpp"
#include "review/defaults_file.hpp"
#include "events/occelmnt.hpp"
#include "ui/formats.hpp"
#include "ui/number_text.hpp"
#include "ui/screen.hpp"

namespace zelmar::astrometry {

using platform::Console;
using platform::Platform;
using ui::print_at;

namespace {

// kErrorRow and kErrorColumn are the place of the "Leave blank for manual data entry" hint, so an
// open error overwrites the hint and the hint has to be printed again after a successful open.
constexpr int kMessageRow = 5, kSourceNameRow = 9, kErrorRow = 8, kErrorColumn = 35;
constexpr int kLineRow = 12, kNoticeRow = 13, kQuestionRow = 30;

// Draws the fixed texts once for the whole entry; later steps overwrite their own rows without
// clearing the screen. The default source name is cut to 79 characters, the width of the field
// that take_header edits on the same row.
void draw_screen(Console& con, const std::string& default_source) {
    con.set_colour(15, 0);
    con.clear();
    print_at(con, 1, 1, "Read file containing astrometry for asteroid & star, & save in ZELMAR format", 15, 0);
    print_at(con, 2, 1, std::string(80, '\xCD'), 15, 0);
    print_at(con, 4, 1, "Asteroid number             Star no  PPM            IAU Observ. no", 10);
    print_at(con, 6, 1, "Date of Asteroidal Occultation (y m d)", 10);
    print_at(con, 8, 1, "Source file - path and name       ", 10);
    print_at(con, 8, 35, "Leave blank for manual data entry", 3);
    print_at(con, kSourceNameRow, 1, default_source.substr(0, 79), 14);
    print_at(con, 11, 25, "Data record from source file", 5);
    print_at(con, 15, 1, "Name of Object in source file", 3);
    print_at(con, 17, 1, "Date", 3);
    print_at(con, 19, 1, "Observatory code", 3);
    print_at(con, 21, 1, "R.A.", 3);
    print_at(con, 21, 41, "Dec.", 3);
    print_at(con, 23, 1, "Weight", 3);
    // The text starts right after the name, so the names are padded to 4 characters to keep the
    // texts aligned in columns 5 and 45.
    auto key = [&](int row, int col, std::string_view name, std::string_view text, int fg) {
        print_at(con, row, col, name, 15);
        print_at(con, row, col + static_cast<int>(name.size()), text, fg);
    };
    key(34, 1, "f1  ", "Accept as ASTEROID Position", 10);
    key(34, 41, "f3  ", "Accept as STAR Position", 10);
    key(36, 1, "f5  ", "Move input field 1 place LEFT", 10);
    key(36, 41, "f6  ", "Move input field 1 place RIGHT", 10);
    key(38, 1, "f7  ", "Edit data", 10);
    key(38, 41, "f8  ", "Skip, go to next input", 10);
    key(41, 1, "f9  ", "Exit", 12);
}

// Joins the parts with single blanks, so each part must have its full field width to land on the
// columns of kFields. In the date, for example, the year fills columns 6 to 9, the month starts at
// 11 and the day at 14; a shorter month would move the day left of its edit field.
void show_values(Console& con, const SourceValues& v) {
    print_at(con, 15, 31, v.name, 14);
    print_at(con, 17, 6, v.year + " " + v.month + " " + v.day, 14);
    print_at(con, 19, 18, v.observatory_code, 14);
    print_at(con, 21, 6, v.ra_hours + " " + v.ra_minutes + " " + v.ra_seconds, 14);
    print_at(con, 21, 46, v.dec_degrees + " " + v.dec_minutes + " " + v.dec_seconds, 14);
    print_at(con, 23, 8, v.weight, 14);
}

void show_observatory_check(Platform& p, const std::string& code) {
    const bool known = catalogue::observatory_known(p.files, code);
    print_at(p.console, 20, 1, known ? std::string(29, ' ') : std::string("This observatory not in file!"), 12);
}

// The header typed at the top of the screen; kept on the screen between inputs.
struct Header {
    std::string asteroid_number = std::string(4, ' ');
    std::string star_number = std::string(6, ' ');
    std::string default_code = std::string(3, ' ');
    std::string year, month, day;
    std::string source;  // blanks removed at both ends; empty: manual entry
};

// The fields in typing order; take_header starts at one of them and runs until done. The
// enumerators are unscoped, so a local variable such as source in enter_astrometry hides its
// namesake there and HeaderField:: is needed.
enum HeaderField { asteroid, star, code, year, month, day, source, done };

// The message row of the header, 61 columns.
void say(Console& con, std::string_view text) {
    std::string shown(text);
    shown.resize(61, ' ');
    print_at(con, kMessageRow, 1, shown, 12);
}

// Whether OCCELMNT holds an event of the asteroid on the date: astrometry for a date on which
// it occults no star of the file would never be used by the correction.
enum class EventCheck { found, none, no_file };

EventCheck event_on_date(platform::Files& files, std::string_view extension, double asteroid_number, double year,
                         int month, double day) {
    platform::TextInput input;
    const std::string path = events::occelmnt_path(extension);
    if (!files.exists(path) || files.open_input(path, input)) return EventCheck::no_file;
    events::OccelmntReader reader(std::move(input));
    events::EventRecord e;
    while (reader.next(e) == events::OccelmntReader::Result::event) {
        if (e.is_planet || events::event_asteroid_number(e.object_text) != asteroid_number) continue;
        const events::EventDate date = events::parse_event_date(e.date_text);
        if (date.year == year && date.month == month && std::floor(date.day) == day) return EventCheck::found;
    }
    return EventCheck::none;
}

// Said on the message row when the date typed has no event of the asteroid; the entry goes on
// (Up goes back to the day).
void check_event_date(Platform& p, const Header& h, std::string_view extension) {
    const double number = ui::read_number(h.asteroid_number);
    const EventCheck check = event_on_date(p.files, extension, number, ui::read_number(h.year),
                                           static_cast<int>(ui::read_number(h.month)), ui::read_number(h.day));
    if (check == EventCheck::found) return;
    const std::string date = ui::trimmed(h.year) + " " + h.month + " " + h.day;
    const std::string file = "OCCELMNT." + ui::trimmed(extension);
    say(p.console, check == EventCheck::no_file
                       ? "No " + file + ": the date " + date + " is not checked."
                       : "No event of asteroid " + ui::trimmed(h.asteroid_number) + " on " + date + " in " + file + ".");
}

// Takes the header fields from the given one on. False when the asteroid number field is left
// backwards. The date's parts go on to the next at a blank, "-" or "/"; a part out of range is
// asked for again with its range on the message row.
bool take_header(Platform& p, Header& h, int field, std::string_view extension) {
    Console& con = p.console;
    // A part of the date: its text, or nothing (asked again) when its value is out of range.
    const auto date_part = [&](int column, int width, double lo, double hi, const char* rule) {
        const std::string text = ui::edit_date_part(p, 6, column, width);
        const double v = ui::read_number(text);
        const bool taken = v >= lo && v <= hi;
        say(con, taken ? "" : rule);
        return taken ? std::optional<std::string>(text) : std::nullopt;
    };
    while (field != done) {
        switch (field) {
            case asteroid: {
                say(con, "Asteroid no. MUST be entered.");
                h.asteroid_number = ui::edit_field(p, 4, 17, 4, ui::kWholeField);
                if (p.back_flag) return false;
                if (ui::read_number(h.asteroid_number) >= 1) field = star;
                break;
            }
            case star: {
                say(con, "Enter PPM no. If blank, 'one-off' star position will be used.");
                h.star_number = ui::edit_field(p, 4, 42, 6, ui::kWholeField);
                if (p.back_flag) field = asteroid;
                else if (ui::read_number(h.star_number) >= 0) field = code;
                break;
            }
            case code: {
                say(con, "Enter IAU observatory code - is used as a default.");
                h.default_code = ui::edit_field(p, 4, 68, 3, ui::kWholeField);
                field = p.back_flag ? star : year;
                if (field == year) say(con, "");
                break;
            }
            case year: {
                if (const auto text = date_part(43, 4, 1800, 2200, "A year is 1800 to 2200.")) {
                    h.year = *text;
                    field = p.back_flag ? code : month;
                }
                break;
            }
            case month: {
                if (const auto text = date_part(48, 2, 1, 12, "A month is 1 to 12.")) {
                    h.month = ui::without_blanks(*text);
                    field = p.back_flag ? year : day;
                }
                break;
            }
            case day: {
                if (const auto text = date_part(51, 2, 1, 31, "A day is 1 to 31.")) {
                    h.day = ui::without_blanks(*text);
                    field = p.back_flag ? month : source;
                    if (field == source) check_event_date(p, h, extension);
                }
                break;
            }
            case source: {
                h.source = ui::trimmed(ui::edit_field(p, kSourceNameRow, 1, 79, ui::kPathField));
                field = p.back_flag ? day : done;
                break;
            }
        }
    }
    return true;
}

// Lets one observation's values be edited in turn: the time (year, month, day), the
// observatory (checked against the list as soon as it is typed), the right ascension, the
// declination and the weight. Moving back steps to the field before; false when the user
// moves back from the year, the first field.
bool edit_values(Platform& p, SourceValues& v) {
    // The pointer to member lets one loop edit any of the values and write the result straight
    // back into v.
    struct EditField {
        int row, column, width, kind;
        std::string SourceValues::*value;
    };
    // The order is the typing order, and rows and columns must agree with show_values, which
    // prints the same values in the same places. The object's name is shown but has no edit field.
    static const EditField kFields[] = {
        {17, 6, 4, ui::kWholeField, &SourceValues::year},
        {17, 11, 2, ui::kWholeField, &SourceValues::month},
        {17, 14, 8, ui::kDecimalField, &SourceValues::day},
        {19, 18, 3, ui::kWholeField, &SourceValues::observatory_code},
        {21, 6, 2, ui::kWholeField, &SourceValues::ra_hours},
        {21, 9, 2, ui::kWholeField, &SourceValues::ra_minutes},
        {21, 12, 6, ui::kDecimalField, &SourceValues::ra_seconds},
        {21, 46, 3, ui::kWholeField, &SourceValues::dec_degrees},
        {21, 50, 2, ui::kWholeField, &SourceValues::dec_minutes},
        {21, 53, 5, ui::kDecimalField, &SourceValues::dec_seconds},
        {23, 8, 1, ui::kWholeField, &SourceValues::weight},
    };
    constexpr int kCount = static_cast<int>(std::size(kFields));
    for (int i = 0; i < kCount;) {
        const EditField& f = kFields[i];
        // The text is stored before back_flag is tested, so stepping backwards keeps what was
        // typed in the field being left.
        v.*f.value = ui::edit_field(p, f.row, f.column, f.width, f.kind);
        if (f.value == &SourceValues::observatory_code) show_observatory_check(p, v.observatory_code);
        if (p.back_flag) {
            if (i == 0) return false;
            --i;
        } else {
            ++i;
        }
    }
    return true;
}

// What take_line asks of its caller: go on to the next line, or stop reading this source. Exit
// does not end the whole entry, because the question about another input still follows.
enum class LineEnd { next, exit };

// One line of the source (empty in manual entry): shows it, takes its values or lets them be
// edited, and saves them on f1 (asteroid) or f3 (star). A line that is not an observation in
// the 80-column layout is never saved from its columns: it is named by its number and
// skipped (its values can still be typed in with f7).
LineEnd take_line(Platform& p, const Header& h, const std::string& date_name, const std::string& line,
                  long line_number, bool manual) {
    Console& con = p.console;
    int shift = 0;
    bool edit = manual;
    for (;;) {
        const std::string shifted = shifted_line(line, shift);
        std::string shown = shifted.substr(0, 80);
        shown.resize(80, ' ');
        print_at(con, kLineRow, 1, shown, 15, 4);
        SourceValues v = values_from_line(shifted, h.default_code);
        bool typed = false;
        if (manual) show_values(con, v);
        if (edit) {
            edit = false;
            if (!edit_values(p, v)) {
                edit = manual;
                continue;
            }
            typed = true;
        }
        show_values(con, v);
        show_observatory_check(p, v.observatory_code);
        char key = 0;
        while (key == 0) {
            key = ui::wait_for_choice(p, "123456789");
            if (key == '2' || key == '4') key = 0;
        }
        switch (key) {
            case '1':
            case '3': {
                const AstrometryKind kind = key == '1' ? AstrometryKind::asteroid : AstrometryKind::star;
                if (!typed) {
                    if (const std::string problem = layout_problem(shifted); !problem.empty()) {
                        print_at(con, kNoticeRow, 1,
                                 ("Line " + std::to_string(line_number) + " is not in the 80-column layout (" +
                                  problem + "): skipped").substr(0, 80),
                                 12);
                        return LineEnd::next;
                    }
                }
                const std::string& number = kind == AstrometryKind::asteroid ? h.asteroid_number : h.star_number;
                if (const platform::Failure failure = append_astrometry_record(p.files, astrometry_path(date_name, kind),
                                                                              kind, record_from_values(v, number))) {
                    // The position typed or taken is not in the file: said, and asked again.
                    print_at(con, kNoticeRow, 1,
                             ("Error: " + open_failure_reason(failure.code()) + " - the position was not saved")
                                 .substr(0, 80),
                             12);
                    continue;
                }
                print_at(con, kNoticeRow, 1, std::string(80, ' '), 12);
                return LineEnd::next;
            }
            case '5': ++shift; break;
            case '6': --shift; break;
            case '7': edit = true; break;
            case '8': return LineEnd::next;
            case '9': return LineEnd::exit;
            default: break;
        }
    }
}

// One input: a source file line by line, or one manual entry.
void take_input(Platform& p, const Header& h, const std::string& date_name, const platform::TextInput& source) {
    for (const AstrometryKind kind : {AstrometryKind::asteroid, AstrometryKind::star}) {
        const std::string path = astrometry_path(date_name, kind);
        // One that cannot be made is said when a position is saved into it.
        if (!p.files.exists(path)) (void)write_astrometry_bytes(p.files, path, "");
    }
    if (h.source.empty()) {
        take_line(p, h, date_name, "", 0, true);
        return;
    }
    platform::TextInput lines = source;
    std::string line;
    for (long number = 1; lines.read_line(line); ++number)
        if (take_line(p, h, date_name, line, number, false) == LineEnd::exit) return;
}

}  // namespace

platform::Failure pair_simultaneous_positions(platform::Files& files, const std::string& date_name) {
    if (date_name.empty()) return {};
    const std::string asteroid_path = astrometry_path(date_name, AstrometryKind::asteroid);
    const std::string star_path = astrometry_path(date_name, AstrometryKind::star);
    std::string asteroids, stars;
    if (platform::Failure failure = read_astrometry_bytes(files, asteroid_path, asteroids)) return failure;
    if (platform::Failure failure = read_astrometry_bytes(files, star_path, stars)) return failure;
    const long asteroid_count = rounded_record_count(static_cast<long>(asteroids.size()), AstrometryKind::asteroid);
    const long star_count = rounded_record_count(static_cast<long>(stars.size()), AstrometryKind::star);
    if (asteroid_count < 1 || star_count < 1) return {};
    bool paired = false;
    for (long s = 1; s <= star_count; ++s) {
        AstrometryRecord star = decode_astrometry(record_at(stars, s, AstrometryKind::star), AstrometryKind::star);
        for (long a = 1; a <= asteroid_count; ++a) {
            AstrometryRecord asteroid =
                decode_astrometry(record_at(asteroids, a, AstrometryKind::asteroid), AstrometryKind::asteroid);
            if (asteroid.day != star.day) continue;
            asteroid.weight = "5";
            star.weight = "5";
            put_record(asteroids, a, AstrometryKind::asteroid, asteroid);
            put_record(stars, s, AstrometryKind::star, star);
            paired = true;
            break;
        }
    }
    if (!paired) return {};
    if (platform::Failure failure = write_astrometry_bytes(files, asteroid_path, asteroids)) return failure;
    return write_astrometry_bytes(files, star_path, stars);
}

void enter_astrometry(Platform& p, std::string_view occelmnt_extension) {
    const platform::TrapGuard quiet(p.files, platform::skipping_trap());
    Console& con = p.console;
    const std::string default_source = review::read_defaults_line(p.files, 20).value_or("");
    draw_screen(con, default_source);
    Header h;
    std::string date_name;  // stays empty when the entry is left before a date was typed
    for (int first = asteroid;;) {
        if (!take_header(p, h, first, occelmnt_extension)) break;
        date_name = astrometry_date_name(h.year, h.month, h.day);
        platform::TextInput source;
        if (!h.source.empty()) {
            if (const platform::Failure failure = p.files.open_named_input(h.source, source)) {
                print_at(con, kErrorRow, kErrorColumn, "Error: " + open_failure_reason(failure.code()), 12);
                first = HeaderField::source;
                continue;
            }
            print_at(con, kErrorRow, kErrorColumn, "Leave blank for manual data entry", 3);
        }
        first = asteroid;
        take_input(p, h, date_name, source);
        print_at(con, kQuestionRow, 1, "Another input file or manual data entry?", 12);
        const char again = ui::wait_for_choice(p, "yn");
        print_at(con, kQuestionRow, 1, std::string(40, ' '), 12);
        if (again == 'n') break;
    }
    // Pairs that cannot be written leave both files as they were: the positions stay unpaired
    // until the entry of the date is left again.
    (void)pair_simultaneous_positions(p.files, date_name);
}

}  // namespace zelmar::astrometry
