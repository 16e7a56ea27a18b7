/*
 * Works out when an observer at one place sees a planet's limb cover and uncover a star, and sends
 * the result to the screen, the printer and a CSV file. The event is first reduced to a fixed
 * geometry, from which one search runs for the disappearance and, unless that was abandoned,
 * another for the reappearance. Each search leaves its outcome in a Contact, whose listed()
 * decides whether it reaches the printer and the file. The altitudes are filled in for listed
 * contacts alone, so the line and row builders depend on that test.
 */
#include "planets/planet_contacts.hpp"

#include <algorithm>
#include <cmath>

#include "paths/listing_screen.hpp"
#include "paths/path_files.hpp"
#include "paths/path_exports.hpp"
#include "platform/cp437.hpp"
#include "time/angle_constants.hpp"
#include "ui/formats.hpp"
#include "ui/number_text.hpp"

namespace zelmar::planets {

using time::kDegreesPerRadian;
using time::kDegreesPerRadian5FiguresF;
using time::kDegreesPerRadian7Figures;

namespace {

// In hours, so 0.36 second: a last step this small stays below the whole seconds of the printed
// U.T.
constexpr float kTimeTolerance = 0.0001f;

// Cut or padded with blanks to `width`.
std::string fitted(std::string text, size_t width) {
    text.resize(width, ' ');
    return text;
}

// Starts at T0 and repeats one step: take the axis offset at t, find the limb radius in the
// observer's direction, then move t to where the chord meets the limb. The radius, the miss
// distance and the speed all change as the Earth turns, hence the iteration. Each way out of the
// loop leaves its mark in abandoned or no_solution, except settling.
Contact find_contact(const ContactGeometry& g, float longitude_rad, paths::ObserverTerms o, int k) {
    Contact c;
    c.k = k;
    const float f = g.apparent_flattening;
    float t = 0;
    int clamps = 0;
    paths::AxisOffset last;
    for (int pass = 1;; ++pass) {
        const float t_prev = t;
        last = axis_offset(g.elements, longitude_rad, o, t);
        if (!std::isfinite(last.a) || !std::isfinite(last.b) || !std::isfinite(last.n2)) {
            c.no_solution = paths::NoSolution::not_finite;
            break;
        }
        // Both n and n2 are divisors below, so a zero rate has to stop here.
        if (!(last.n2 > 0)) {
            c.no_solution = paths::NoSolution::no_motion;
            break;
        }
        const float n = std::sqrt(last.n2);
        // Position angle of the limb point on the line of sight, seen from the planet's centre.
        // An observer exactly on the axis has no direction to the limb: any will do to start.
        float theta = last.a == 0 && last.b == 0 ? 0 : std::atan(last.a / last.b) * kDegreesPerRadian5FiguresF;
        if (last.b > 0) theta += 180;
        float psi = theta - g.pole_position_angle - 90;
        while (psi > 180) psi -= 360;
        while (psi < -180) psi += 360;
        psi = std::fabs(psi);
        // The outline is symmetric about both its axes, so the angle from its equator folds into
        // 0..90. With theta 250 and a pole angle of 10, psi is 150 and folds to 30.
        if (psi > 90) psi = 180 - psi;
        const auto cos2psi = static_cast<float>(std::cos(2 * psi / kDegreesPerRadian7Figures));
        // Runs from the full radius at psi 0 to radius * (1 - f) at psi 90; at psi 30 the cosine
        // is 0.5 and rho is radius * (1 - f / 4).
        const float rho = g.outline.radius * ((1 - f / 2) + cos2psi * f / 2);
        float miss = (last.a * last.db - last.b * last.da) / n;
        if (std::fabs(miss) > rho) {
            // With miss equal to rho the square root below is zero, so the step leads to the
            // closest approach, from where a later pass may fall inside the limb. If the search
            // settles while clamped, the strict comparison in listed() still rejects it.
            miss = rho;
            // Counts clamped passes in total, not in a row; the sixteenth gives up. The results
            // are stored here because the break skips the assignments below.
            if (++clamps > kMaxClamps) {
                c.abandoned = true;
                c.miss = miss;
                c.limb_radius = rho;
                break;
            }
        }
        // The second term goes to the closest approach, the first half a chord before or after it
        // by the sign of k. With rho 5, miss 3 and n 2 the half chord is 4, which takes 2 hours.
        t = static_cast<float>(k) * std::sqrt(rho * rho - miss * miss) / n - (last.a * last.da + last.b * last.db) / last.n2 +
            t_prev;
        c.miss = miss;
        c.limb_radius = rho;
        if (!std::isfinite(t)) {
            c.no_solution = paths::NoSolution::not_finite;
            break;
        }
        if (!(std::fabs(t_prev - t) > kTimeTolerance)) break;
        if (pass == kMaxContactPasses) {
            c.no_solution = paths::NoSolution::time_bound;
            break;
        }
    }
    c.t = t;
    c.ut = t + g.elements.t0_hours;
    if (c.ut < 0) c.ut += 24;
    // The hour angle in last belongs to the time before the final step, at most 0.0001 hour from t
    // once settled.
    c.star_sine = star_altitude_sine(g.elements, last, o);
    c.sun_sine = sun_altitude_sine(g.elements, last, o);
    if (c.listed()) {
        c.star_altitude = paths::asin_degrees(c.star_sine);
        c.sun_altitude = paths::asin_degrees(c.sun_sine);
    }
    return c;
}

}  // namespace

PlanetOutline planet_outline(std::string_view name) {
    static constexpr struct {
        std::string_view name;
        PlanetOutline outline;
    } kOutlines[] = {
        {"Mercury", {0.3824f, 0}},           {"Venus", {0.948866f, 0}},        {"Mars", {0.5326f, 0}},
        {"Jupiter", {11.1942f, 0.064809f}}, {"Saturn", {9.4071f, 0.10762f}}, {"Uranus", {3.9823f, 0.03f}},
        {"Neptune", {3.8099f, 0.0259f}},
    };
    for (const auto& entry : kOutlines)
        if (entry.name == name) return entry.outline;
    // A zero radius makes rho zero, and no miss distance is below that, so an unknown name never
    // yields a listed contact.
    return {};
}

ContactGeometry contact_geometry(const events::EventView& event) {
    ContactGeometry g;
    g.elements = paths::path_elements(event);
    g.outline = planet_outline(ui::trimmed_right(event.object_text));
    const float fp = g.outline.flattening;
    const auto b = static_cast<float>(event.record.planet_angles.earth_latitude_b);
    // Seen from above its equator the disc looks rounder: at b = 0 the full flattening remains, at
    // 60 degrees a quarter of it, at 90 none.
    g.apparent_flattening = fp / 2 + static_cast<float>(std::cos(2 * b / kDegreesPerRadian7Figures)) * fp / 2;
    g.pole_position_angle = static_cast<float>(event.record.planet_angles.pole_position_angle);
    return g;
}

std::vector<Contact> planet_contacts(const ContactGeometry& g, float observer_longitude, float observer_latitude) {
    return planet_contacts(g, observer_longitude, paths::observer_terms(observer_latitude));
}

std::vector<Contact> planet_contacts(const ContactGeometry& g, float observer_longitude, paths::ObserverTerms o) {
    const auto longitude_rad = static_cast<float>(observer_longitude / kDegreesPerRadian);
    std::vector<Contact> out;
    for (int k : {-1, 1}) {
        out.push_back(find_contact(g, longitude_rad, o, k));
        if (out.back().abandoned) break;
    }
    return out;
}

ContactLineParts contact_line_parts(const events::EventView& e, const Contact& c) {
    ContactLineParts parts;
    parts.date = fitted(e.date_text + "   ", 13);
    parts.planet = fitted(ui::trimmed_right(e.object_text) + "     ", 8);
    parts.star = e.star_name + ui::apply_template(" ##.#  ", e.star_mag);
    parts.ut = ui::format_sexagesimal(c.ut, 0);
    parts.letter = c.k < 0 ? " D" : " R";
    parts.altitudes = ui::format_using("  ###   ###", {c.star_altitude, c.sun_altitude});
    return parts;
}

// The column order must match the order in which contact_csv_rows joins its fields.
const char* const kContactCsvHeader =
    "date,planet,star,star_mag,site_longitude,site_latitude,contact,ut,ut_hours,star_altitude,sun_altitude";

std::vector<std::string> contact_csv_rows(const events::EventView& e, const std::vector<Contact>& contacts,
                                          float site_longitude, float site_latitude) {
    const auto text = [](std::string_view t) {
        while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
        return paths::csv_field(platform::cp437_to_utf8(ui::trimmed_right(t)));
    };
    std::vector<std::string> rows;
    for (const Contact& c : contacts) {
        if (!c.listed()) continue;
        rows.push_back(text(e.date_text) + "," + text(e.object_text) + "," + text(e.star_name) + "," +
                       paths::fixed_text(e.star_mag, 1) + "," + paths::fixed_text(site_longitude, 4) + "," +
                       paths::fixed_text(site_latitude, 4) + "," + (c.k < 0 ? "D" : "R") + "," + paths::ut_text(c.ut) + "," +
                       paths::fixed_text(c.ut, 5) + "," + paths::fixed_text(c.star_altitude, 1) + "," + paths::fixed_text(c.sun_altitude, 1));
    }
    return rows;
}

void list_planet_contacts(platform::Platform& p, const events::EventView& event, events::ReviewValues& values,
                          std::string_view /*key_text*/) {
    platform::Console& con = p.console;
    const float longitude = values.observer_longitude();
    const float latitude = values.observer_latitude();
    const std::vector<Contact> contacts = planet_contacts(contact_geometry(event), longitude, latitude);
    bool any = false;
    for (const Contact& c : contacts) {
        const ContactLineParts parts = contact_line_parts(event, c);
        if (c.no_solution != paths::NoSolution::none) {
            con.set_colour(12);
            con.print_line(parts.date + parts.planet + parts.star + std::string(no_solution_text(c.no_solution)));
            any = true;
            continue;
        }
        if (!c.listed()) continue;
        any = true;
        paths::print_coloured_line(con, {{11, parts.date}, {12, parts.planet}, {10, parts.star}, {15, parts.ut},
                                  {15, parts.letter}, {14, parts.altitudes}});
        // A line the trap skipped at the printer was the user's answer there.
        if (values.auto_print) (void)p.printer.print_line(parts.printer_line());
    }
    if (!any) {
        // An event with no line is said, not left as a gap in the table: the planet passes by
        // the site, or it hides the star there while the star is down or the Sun up.
        const bool occulted = std::any_of(contacts.begin(), contacts.end(), [](const Contact& c) {
            return !c.abandoned && c.no_solution == paths::NoSolution::none && std::fabs(c.miss) < c.limb_radius;
        });
        // A default Contact serves here because just the date, planet and star parts are used, and
        // these come from the event.
        const ContactLineParts parts = contact_line_parts(event, Contact{});
        paths::print_coloured_line(con, {{11, parts.date}, {12, parts.planet}, {10, parts.star},
                                  {7, occulted ? "star down or Sun up at this site" : "not occulted from this site"}});
        any = true;
    }
    const std::vector<std::string> rows = contact_csv_rows(event, contacts, longitude, latitude);
    // Without a listed contact there are no rows and the file is left alone; contacts with no
    // solution appear on the screen only.
    if (!rows.empty()) paths::append_csv(p.files, paths::path_file_name(event.object_text, ".csv"), kContactCsvHeader, rows);
    if (any) con.print_line();
    paths::page_when_full(p);
}

}  // namespace zelmar::planets
