/*
 * Writes an integration's progress as coloured text at fixed rows and columns of a console.
 * IntegrationScreen receives the events of the run and, where drawn_ is set, hands them to the
 * show functions, which hold the layout. pass_started clears the screen, so it has to come before
 * the elements and headers of its pass; after that a step overwrites only its own cells. The
 * question for the day, the mean anomaly found and the skip message ignore drawn_.
 */
#include "ephemeris/integration_screen.hpp"

#include <string>

#include "elements/asteroid_number.hpp"
#include "time/angle_constants.hpp"
#include "time/calendar.hpp"
#include "ui/number_text.hpp"
#include "ui/screen.hpp"

namespace zelmar::ephemeris {

using time::kDegreesPerRadian;

namespace {

// The template needs three fields, in the order year, month, day.
std::string date_under(std::string_view tmpl, double jd) {
    const time::CalendarDate d = time::calendar_date(jd);
    return ui::format_using(tmpl, {d.year, d.month, d.day});
}

}  // namespace

void show_initial_elements(platform::Console& con, const elements::AsteroidRecord& r, double target_jd) {
    using ui::print_at;
    const std::string double_line(80, '\xCD');
    // Labels go first: the blanks inside the long strings of rows 1, 3 and 5 run across columns
    // where values are printed afterwards, and would wipe them in the other order.
    print_at(con, 1, 1, "Initial orbital Elements of                        Epoch      -  -", 10);
    print_at(con, 2, 1, double_line, 7);
    print_at(con, 9, 1, double_line, 7);
    print_at(con, 3, 3, "Mean Anomaly                      or  Date of P/helion      -  -", 7);
    print_at(con, 4, 3, "Eccentricity", 7);
    print_at(con, 5, 3, "Semi-major  Axis                   or  P/helion distance", 7);
    print_at(con, 6, 3, "Arg. P/helion", 7);
    print_at(con, 7, 3, "long. of Node", 7);
    print_at(con, 7, 43, "Inclination", 7);
    print_at(con, 8, 3, "Integrate Orbit to ", 7);
    print_at(con, 8, 43, "Equinox", 7);
    print_at(con, 1, 29, elements::asteroid_number_shown(r.number) + " " + r.name, 14);
    print_at(con, 1, 59, r.epoch_year, 14);
    print_at(con, 1, 64, r.epoch_month, 14);
    print_at(con, 1, 67, r.epoch_day, 14);
    print_at(con, 3, 19, r.mean_anomaly, 14);
    print_at(con, 4, 20, r.eccentricity, 14);
    print_at(con, 5, 20, r.semimajor_axis, 14);
    print_at(con, 6, 20, r.arg_perihelion, 14);
    print_at(con, 7, 20, r.node, 14);
    print_at(con, 5, 61, r.perihelion_distance, 14);
    print_at(con, 7, 61, r.inclination, 14);
    print_at(con, 8, 51, r.equinox, 14);
    print_at(con, 8, 23, date_under("#### ## ##.#####", target_jd), 14);
}

void show_initial_perihelion(platform::Console& con, double perihelion_jd) {
    // The year takes columns 59 to 62, so the template's dashes fall on 63 and 66, over those of
    // the label.
    ui::print_at(con, 3, 59, date_under("####-##-##.#####", perihelion_jd), 14);
}

void show_osculating_header(platform::Console& con) {
    ui::print_at(con, 10, 1, "O S C U L A T I N G       E L E M E N T S", 10);
    ui::print_at(con, 12, 1, "Date of Perihelion     M      Perihel'n   Node     Inclin.    Eccenty.  a (AU)", 9);
}

void show_osculating_elements(platform::Console& con, double jd, const OsculatingElements& el, double perihelion_jd) {
    ui::print_at(con, 10, 50, date_under("Epoch  #### ### ##.#", jd), 14);
    const time::CalendarDate p = time::calendar_date(perihelion_jd);
    // The row is not cleared between steps; the fixed field widths let each line cover the last.
    // Angles arrive in radians: 0.5 prints as 28.64789.
    ui::print_at(con, 13, 1,
                 ui::format_using("#### ### ##.#####  ####.##### ###.##### ###.##### ###.#####  #.####### #.#######",
                                  {p.year, p.month, p.day, el.mean_anomaly_rad * kDegreesPerRadian,
                                   el.arg_perihelion_rad * kDegreesPerRadian, el.node_rad * kDegreesPerRadian,
                                   el.inclination_rad * kDegreesPerRadian, el.eccentricity, el.semimajor_axis_au}),
                 14);
}

void IntegrationScreen::pass_started() {
    if (!drawn_) return;
    p_.console.set_colour(7, 0);
    p_.console.clear();
}

void IntegrationScreen::initial_elements(const elements::AsteroidRecord& record, double target_jd) {
    if (drawn_) show_initial_elements(p_.console, record, target_jd);
}

void IntegrationScreen::initial_perihelion(double perihelion_jd) {
    if (drawn_) show_initial_perihelion(p_.console, perihelion_jd);
}

// Asks even when nothing is drawn, because the caller needs the number to go on.
double IntegrationScreen::perihelion_day(const elements::AsteroidRecord& r) {
    // The user types a day of the perihelion month at the epoch's day field.
    ui::print_at(p_.console, 3, 59, r.epoch_year, 14);
    ui::print_at(p_.console, 3, 67, r.epoch_day, 14);
    return ui::read_number(ui::edit_field(p_, 3, 67, 2, ui::kWholeField));
}

// Overwrites the stored mean anomaly at the place where show_initial_elements prints it, now in
// degrees: pi / 2 shows as 90.000000.
void IntegrationScreen::mean_anomaly_found(double mean_anomaly_rad) {
    ui::print_at(p_.console, 3, 19, ui::apply_template("####.######", mean_anomaly_rad * kDegreesPerRadian), 14);
}

void IntegrationScreen::osculating_header() {
    if (drawn_) show_osculating_header(p_.console);
}

void IntegrationScreen::step(double jd, const OsculatingElements& elements, double perihelion_jd) {
    if (drawn_) show_osculating_elements(p_.console, jd, elements, perihelion_jd);
}

void IntegrationScreen::step_done() {
    if (drawn_) p_.update_display();
}

bool IntegrationScreen::asteroid_skipped(const std::string& message, bool may_stop) {
    // Cut to 79 characters so that the 79 blanks printed below erase the whole message.
    ui::print_at(p_.console, 41, 1, message.substr(0, 79), 12);
    bool stop = false;
    // A non-empty answer means Escape was pressed during the wait. Without may_stop the wait is
    // plain and the result stays false.
    if (may_stop) stop = !p_.pause_unless_key(2, "\x1b").empty();
    else p_.pause_seconds(2);
    ui::print_at(p_.console, 41, 1, std::string(79, ' '), 7);
    return stop;
}

}  // namespace zelmar::ephemeris
