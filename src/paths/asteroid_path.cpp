/*
 * Turns the centre-line points of one event into text lines and sends them in one pass to the
 * screen, the printer and the path file. A point gives a line that says why it has no solution, a
 * full line of figures, or nothing when it is neither listed nor without a solution. path_listing
 * makes the same choice but only collects the lines. list_asteroid_path computes the path once and
 * hands that same path to the exports, so they rest on the geometry that was listed.
 */
#include "paths/asteroid_path.hpp"

#include "paths/listing_screen.hpp"
#include "paths/path_exports.hpp"
#include "ui/formats.hpp"
#include "ui/number_text.hpp"
#include "ui/screen.hpp"

namespace zelmar::paths {

PathLineParts path_line_parts(const PathPoint& pt) {
    PathLineParts parts;
    parts.longitude = "   " + ui::format_sexagesimal(pt.longitude, 2);
    parts.latitude = "   " + ui::format_sexagesimal(pt.latitude, 2);
    parts.ut = "   " + ui::format_sexagesimal(pt.ut, 0);
    parts.altitudes = ui::format_using("  ###   ###", {pt.star_altitude, pt.sun_altitude});
    return parts;
}

std::string no_solution_line(const PathPoint& pt) {
    return "   " + ui::format_sexagesimal(pt.longitude, 2) + "   " + std::string(no_solution_text(pt.no_solution));
}

PathListing path_listing(const events::EventView& event, const EventPath& path) {
    PathListing listing;
    listing.title = path_title(event);
    for (const PathPoint& pt : path.centre.points) {
        if (pt.no_solution != NoSolution::none) listing.lines.push_back(no_solution_line(pt));
        else if (pt.listed()) listing.lines.push_back(path_line_parts(pt).text());
    }
    return listing;
}

void list_asteroid_path(platform::Platform& p, const events::EventView& event, events::ReviewValues& values) {
    platform::Console& con = p.console;
    const PathElements elements = path_elements(event);
    const EventPath path = event_path(elements, event.object_diameter_km, values.path_shift_sigma_x,
                                      values.path_shift_sigma_y);
    const std::string title = path_title(event);

    platform::TextOutput file;
    // The call gives back a Failure, true when something went wrong, hence the negation. Without
    // the file the listing still runs on the screen, and the exports are still attempted.
    const bool have_file = !p.files.open_output(path_file_name(event.object_text, ".dat"), file, true);
    // A line the trap skipped (printer or file) was the user's answer there: the listing goes on.

    con.clear();
    con.set_colour(11);
    con.print_line(title);
    con.set_colour(12);
    con.print_line(kPathHeader);
    con.set_colour(10);
    con.print_line();
    if (values.auto_print) {
        (void)p.printer.print_line(title);
        (void)p.printer.print_line(kPathHeader);
    }
    // The title and header stay above the print window, so page_when_full clears the points alone.
    con.set_window(3, 43);
    if (have_file) {
        (void)file.print_line(title);
        (void)file.print_line(kPathHeader);
    }

    for (const PathPoint& pt : path.centre.points) {
        std::string line;
        if (pt.no_solution != NoSolution::none) {
            line = no_solution_line(pt);
            con.set_colour(12);
            con.print_line(line);
        } else if (pt.listed()) {
            const PathLineParts parts = path_line_parts(pt);
            line = parts.text();
            // The four parts in this order are the characters of text(), so the screen agrees with
            // the printer and the file.
            print_coloured_line(con, {{11, parts.longitude}, {10, parts.latitude}, {15, parts.ut}, {14, parts.altitudes}});
        }
        // A point passed over leaves the line empty; without this test it would put a blank row in
        // the printout and the file.
        if (!line.empty()) {
            if (values.auto_print) (void)p.printer.print_line(line);
            if (have_file) (void)file.print_line(line);
        }
        page_when_full(p);
    }
    file.close();
    write_path_exports_beside(p.files, event, path);
    // Where the listing went, in the words of the machine's own paths.
    const std::string dat = path_file_name(event.object_text, ".dat");
    // When there is no native path, the DOS name is shown instead.
    const auto native = p.files.native(dat);
    const std::string shown = native ? native->string() : dat;
    con.set_colour(10);
    for (const std::string& row : ui::wrap_words(have_file ? "Added to " + shown + " and the .kml, .geojson and .csv beside it"
                                                           : shown + " could not be written",
                                                 78))
        con.print_line(row);
    prompt_and_wait(p);
    con.reset_window();
}

}  // namespace zelmar::paths
