#include "ephemeris/planet_table_menu.hpp"

#include <cctype>
#include <string>

#include "ephemeris/planet_series.hpp"
#include "ephemeris/planet_table.hpp"
#include "ephemeris/tree_ephemeris.hpp"
#include "time/calendar.hpp"
#include "ui/number_text.hpp"
#include "ui/screen.hpp"

namespace zelmar::ephemeris {

namespace {

// The names as the table lines show them, seven characters, right-aligned.
const char* const kTableNames[10] = {"",        "Mercury", "  Venus", "  Earth", "   Mars",
                                     "Jupiter", " Saturn", " Uranus", "Neptune", "  Pluto"};

void draw_frame(platform::Console& con) {
    con.set_colour(4, 0);
    con.clear();
    const std::string line(78, '\xCD');
    ui::print_at(con, 1, 1, "\xC9" + line + "\xBB", 4);
    for (int row = 2; row <= 40; ++row) ui::print_at(con, row, 1, "\xBA" + std::string(78, ' ') + "\xBA", 4);
    ui::print_at(con, 41, 1, "\xC8" + line + "\xBC", 4);
    ui::print_at(con, 5, 1, "\xCC" + line + "\xB9", 4);
    ui::print_at(con, 3, 5, "Compute Planetary Coordinates for 10,000 day period, at 10 day intervals", 15);
    ui::print_at(con, 9, 5, "2440000.5 = 1968 May 24    245... = 1995 Oct 10    246... = 2023 Feb 25", 6);
    ui::print_at(con, 37, 5, "NOTE: to ensure output file integrity, this menu cannot be escaped", 6);
    ui::print_at(con, 38, 11, "after computation of planetary coordinates has commenced.", 6);
}

// The block typed at the Julian-day prompt (100 to 300), or 0 when the field was left
// backwards.
long ask_block(platform::Platform& p) {
    for (;;) {
        ui::print_at(p.console, 7, 5, "Julian day at start =     0000.5", 11);
        const double value = ui::read_number(ui::edit_field(p, 7, 28, 3, ui::kWholeField));
        if (p.back_flag) return 0;
        if (value >= 100 && value <= 300) return static_cast<long>(value);
    }
}

// "y" or "n" at the "Is data OK?" prompt.
bool data_ok(platform::Platform& p) {
    ui::print_at(p.console, 11, 5, "Is data OK?", 12);
    char answer = 0;
    while (answer != 'y' && answer != 'n')
        answer = static_cast<char>(std::tolower(static_cast<unsigned char>(ui::edit_field(p, 11, 18, 1, ui::kTextField)[0])));
    ui::print_at(p.console, 11, 5, std::string(18, ' '), 12);
    return answer == 'y';
}

}  // namespace

void build_planet_table(platform::Platform& p, TreeEphemeris& files) {
    platform::Console& con = p.console;
    draw_frame(con);
    double start = 0;
    for (;;) {
        const long typed = ask_block(p);
        if (typed == 0) return;
        start = static_cast<double>(typed) * 10000 + 0.5;
        ui::print_at(con, 7, 40,
                     "covering" + time::calendar_date(start).text + " to " + time::calendar_date(start + 9990).text, 10);
        if (data_ok(p)) break;
    }

    // From here on the menu cannot be left.
    const long block = planet_table_block(start);
    TableBuildWatcher watch;
    watch.date = [&](long, double jd) {
        ui::print_at(con, 14, 22, "Current date is" + ui::decimal_text(jd) + " " + time::calendar_date(jd).text, 10);
        ui::print_at(con, 16, 30, "X            Y            Z", 7);
    };
    watch.body = [&](int body, const Vec3& xyz) {
        // In the colour of the series, Pluto as well (it follows Neptune).
        con.set_colour(kSeriesColour);
        con.locate(2 * body + 16, 15);
        con.print(ui::format_using("\\       \\   ###.######    ###.######    ###.######",
                                   {kTableNames[body], xyz[0], xyz[1], xyz[2]}));
        if (body == kPluto) p.update_display();
    };
    if (const std::string fault = write_planet_table(files, block, watch); !fault.empty()) {
        // Nothing was written: say which file the table would be made from (or may not be
        // written), inside the frame.
        int row = 14;
        for (const std::string& line : ui::wrap_words("The table cannot be computed: the file " + fault, 74))
            ui::print_at(con, row++, 5, line, 12);
        ui::print_at(con, row + 1, 5, "Press any key to continue", 3);
        p.wait_key();
    }
}

}  // namespace zelmar::ephemeris
