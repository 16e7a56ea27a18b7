#include "review/event_display.hpp"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <vector>

#include "catalogue/finder_chart.hpp"
#include "ephemeris/moon.hpp"
#include "review/world_map.hpp"
#include "time/angle_constants.hpp"
#include "ui/formats.hpp"
#include "ui/number_text.hpp"

namespace zelmar::review {

using time::kDegreesPerRadianF;
using time::kPiF;
using time::kQuarterTurn8FiguresF;

namespace {

// No blanks are added around the date, so its text has to bring one at each end.
std::string title_line(const events::EventView& e) {
    return "Occultation of " + e.star_name + " by " + ui::trimmed_left(e.object_text) + " on" + e.date_text + "at " +
           e.time_text;
}

// The captions both displays share: the title and the star.
void star_captions(platform::Canvas& c, const events::EventView& e) {
    c.text(1, 1, title_line(e), 15);
    c.text(3, 1, "Star (2000):", 2);
    c.text(4, 1, ui::apply_template("Mag = ##.#", e.star_mag), 6);
    c.text(5, 1, " RA =  " + e.star_ra_text, 6);
    c.text(6, 1, "Dec = " + e.star_dec_text, 6);
    c.text(4, 54, ui::apply_template("     Mag = ##.#", e.object_mag), 6);
    // An arc second at 1 au is about 725.3 km, so 200 km at 2 au shows as 0.138. The arc second
    // mark is appended after formatting.
    c.text(5, 54,
           ui::format_using("     Dia =######km, ##.###", {e.object_diameter_km, e.object_diameter_km / (e.distance_au * 725.3f)}) +
               "\"",
           6);
}

// The Sun's and the Moon's distances from the star and the Moon's phase, from row `row` on.
void sun_and_moon_captions(platform::Canvas& c, const events::EventView& e, int row) {
    // Takes three rows from the given one. The asteroid display starts at row 5, below its
    // magnitude drop; the planet display starts at row 4. The character F8 is the degree sign of
    // the PC's code page 437.
    const ephemeris::MoonSeparation moon = ephemeris::moon_separation_and_phase(e.event_jd, e.star_ra_rad, e.star_dec_rad);
    c.text(row, 25, ui::apply_template("Sun :   Dist = ###\xF8", e.sun_elongation), 2);
    c.text(row + 1, 25, ui::apply_template("Moon:   Dist = ###\xF8", moon.distance_deg), 2);
    c.text(row + 2, 25, ui::apply_template("       illum = ###%", moon.illuminated_percent), 2);
}

// A number of the record as the message shows it.
std::string number_shown(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// The fault of plot_fault in words, or empty.
std::string plot_fault_text(const events::EventView& e) {
    // The first fault found is the one reported, so the order of the tests matters: numbers as
    // held, T0's range, numbers as taken, declinations, and last the motion of the shadow.
    const events::EventRecord& r = e.record;
    // The fields the displays draw from, as the record holds them and as the review takes them
    // (32 bits: 1e300 is a number of the file but none of the review).
    const struct { const char* name; int line; double held; float taken; } fields[] = {
        {"the star's magnitude", 4, r.star_mag, e.star_mag},
        {"the star's right ascension", 4, r.star_ra_hours, e.star_ra_rad},
        {"the star's declination", 4, r.star_dec_degrees, e.star_dec_rad},
        {"the object's magnitude", 5, r.object_mag, e.object_mag},
        {"the diameter", 5, r.object_diameter_km, e.object_diameter_km},
        {"the duration", 5, r.duration_s, e.duration_s},
        {"the distance", 5, r.distance_au, e.distance_au},
        {"the hourly motion in RA", 5, r.hourly_dra_s, static_cast<float>(r.hourly_dra_s)},
        {"the hourly motion in Dec", 5, r.hourly_ddec_arcsec, static_cast<float>(r.hourly_ddec_arcsec)},
        {"the star's RA - GST", 6, r.star_ra_minus_gst, e.star_ra_minus_gst},
        {"the declination", 6, r.star_dec_deg, e.star_dec_deg},
        {"the Sun's RA - GST", 6, r.sun_ra_minus_gst, e.sun_ra_minus_gst},
        {"the Sun's declination", 6, r.sun_dec, e.sun_dec},
        {"T0", 7, r.t0_hours, e.t0_hours},
        {"X0", 7, r.x0, e.x},
        {"Y0", 7, r.y0, e.y},
        {"dX", 7, r.dx_per_hour, e.dx_per_hour},
        {"dY", 7, r.dy_per_hour, e.dy_per_hour},
    };
    // Shows the value held in the record even when it was the value taken from it that failed,
    // since the held one can be found on the named line.
    const auto damaged = [](const auto& f, const char* why) {
        return std::string(f.name) + " on line " + std::to_string(f.line) + " reads " + number_shown(f.held) + why +
               ": the record is damaged";
    };
    // The fields as held first: a value the review works out from a damaged one (the star's
    // place of the date from T0) is no number either.
    for (const auto& f : fields)
        if (!std::isfinite(static_cast<float>(f.held))) return damaged(f, "");
    // The limits the search writes within (T0 may round up to 24.0000).
    if (!(r.t0_hours >= 0 && r.t0_hours <= 24)) return damaged(fields[13], ", which is no hour of the day");
    // Runs after the test of T0, so that a bad T0 is named itself and not through a value worked
    // out from it.
    for (const auto& f : fields)
        if (!std::isfinite(f.taken)) return damaged(f, "");
    // Rows 2, 10 and 12 of the table are the three declinations, as row 13 above is T0; a row
    // inserted before them shifts these numbers. The comparison is negated so that a value that is
    // no number would fail too.
    for (const auto& f : {fields[2], fields[10], fields[12]})
        if (!(std::fabs(f.held) <= 90)) return damaged(f, ", beyond the poles");
    // Planets are let through whatever their motion. The speed shown comes from the 32-bit values
    // the plot uses, dX and dY from the record.
    if (!e.is_planet && !shadow_makes_path(e.dx_per_hour, e.dy_per_hour))
        return "its shadow moves " + number_shown(std::hypot(double{e.dx_per_hour}, double{e.dy_per_hour})) +
               " Earth radii an hour (dX and dY on line 7 read " + number_shown(r.dx_per_hour) + " and " +
               number_shown(r.dy_per_hour) + "): a motion that makes no path";
    return {};
}

}  // namespace

platform::Failure plot_fault(const events::EventView& event) {
    std::string fault = plot_fault_text(event);
    return fault.empty() ? platform::Failure() : platform::Failure::stated(std::move(fault));
}

std::string event_named(const events::EventView& e) {
    std::string date = ui::trimmed(e.date_text);
    return date + ", " + ui::trimmed(e.object_text) + ", " + ui::trimmed_right(e.star_name);
}

// The flattening also selects the drawing: 0 leads draw_planet_figure to the lit phase, more than
// 0 to outline and rings. A band factor of 1 makes show_planet_event lay the band along the
// Earth's track instead of across the planet. A new entry has to suit both uses.
std::optional<PlanetFigure> planet_figure(const std::string& object_text) {
    const std::string name = ui::trimmed_right(object_text);
    if (name == "Mercury") return PlanetFigure{120, 0.3824f, 0, 3.7f, 0, {1}, 6};
    if (name == "Venus") return PlanetFigure{90, 0.948866f, 0, 2, 0, {1}, 6};
    if (name == "Mars") return PlanetFigure{100, 0.5326f, 0, 3, 0, {1}, 6};
    if (name == "Jupiter") return PlanetFigure{25, 11.1942f, 0.064809f, 1, 3, {1, 1.4f, 1.7083f, 1.8062f}, 6};
    if (name == "Saturn")
        return PlanetFigure{25, 9.4071f, 0.10762f, 1, 5, {1, 1.239f, 1.526f, 1.95f, 2.03f, 2.269f}, 6};
    // Uranus fills all eleven places of ring_radius, the equator and ten rings; one more ring
    // needs a longer array.
    if (name == "Uranus")
        return PlanetFigure{50, 3.9823f, 0.03f, 1, 10,
                            {1, 1.637f, 1.653f, 1.666f, 1.75f, 1.786f, 1.834f, 1.863f, 1.9f, 1.957f, 2.006f}, 8};
    if (name == "Neptune") return PlanetFigure{50, 3.8099f, 0.0259f, 1, 4, {1, 1.692f, 2.148f, 2.302f, 2.477f}, 8};
    return std::nullopt;
}

PlanetAngles planet_angles(const std::string& line8) {
    // "PL  ###.#  ###.#  ###.#  ###.#": four fields of 7 characters after the mark.
    auto field = [&](size_t k) {
        // The fields start at characters 2, 9, 16 and 23 counted from 0. The length is tested
        // first because substr throws when it starts beyond the end; a field that is not there
        // reads as 0.
        const size_t at = 2 + 7 * k;
        return at < line8.size() ? static_cast<float>(ui::read_number(line8.substr(at, 7))) : 0.0f;
    };
    return {field(0), field(1), field(2), field(3)};
}

void draw_planet_figure(platform::Canvas& c, const PlanetFigure& figure, const PlanetAngles& angles, float s,
                        float cx, float cy) {
    const float b = angles.earth_latitude_b / kDegreesPerRadianF;
    // Apparent flattening: the flattening times cos^2 B.
    const float fa = figure.flattening / 2 + std::cos(2 * b) * figure.flattening / 2;
    if (fa > 0) {
        const float pa = angles.pole_position_angle / kDegreesPerRadianF;
        // Turns a point by the pole's position angle and moves it to the disc's centre, u running
        // along the equator and v towards the pole. Screen rows grow downwards, so at angle 0 the
        // point (u, v) lands at (cx + u, cy - v).
        auto put = [&](float u, float v) {
            return std::pair<float, float>{cx + u * std::cos(pa) + v * std::sin(pa), cy - v * std::cos(pa) + u * std::sin(pa)};
        };
        std::pair<float, float> prev{};
        for (int deg = 0; deg <= 360; deg += 3) {
            const float th = static_cast<float>(deg) / kDegreesPerRadianF;
            // The radius is the full equatorial one at th = 0 and shrinks by the factor 1 - fa at
            // 90 degrees: with fa = 0.06 the pole lies at 0.94 of the equator's radius.
            const float r = (1 - fa / 2 + fa / 2 * std::cos(2 * th)) * figure.equatorial_radius * s;
            const auto cur = put(r * std::cos(th), r * std::sin(th));
            if (deg > 0) c.line(double{prev.first}, double{prev.second}, double{cur.first}, double{cur.second}, 15);
            prev = cur;
        }
        const float big_r = figure.equatorial_radius * s;
        // Ring 0 has radius 1, so this loop also draws the equator, in a colour of its own.
        for (int i = 0; i <= figure.ring_count; ++i) {
            const float rho = figure.ring_radius[i] * big_r;
            const int colour = i == 0 ? 1 : figure.ring_colour;
            for (int deg = 0; deg <= 360; deg += 2) {
                const float th = static_cast<float>(deg) / kDegreesPerRadianF;
                // A ring seen at latitude B flattens to an ellipse of height sin B, a straight
                // line at B = 0. A negative B turns v over, so angles 0 to 180 are the far half
                // for either sign.
                const float u = rho * std::cos(th), v = rho * std::sin(th) * std::sin(b);
                const float d = std::sqrt(u * u + v * v);
                const auto cur = put(u, v);
                // The half behind the disc is hidden by it.
                if (deg > 0 && (d >= big_r || deg >= 180))
                    c.line(double{prev.first}, double{prev.second}, double{cur.first}, double{cur.second}, colour);
                prev = cur;
            }
        }
        return;
    }
    // The small planets: the lit limb towards the Sun and the terminator.
    float a1 = 180 - angles.sun_position_angle;
    // Brings both ends of the lit limb into 0 to 360: a Sun angle of 270 gives a1 = -90, made 270,
    // and a2 = 450, made 90.
    if (a1 < 0) a1 += 360;
    float a2 = a1 + 180;
    if (a2 > 360) a2 -= 360;
    a1 /= kDegreesPerRadianF;
    a2 /= kDegreesPerRadianF;
    const float r = figure.equatorial_radius * s;
    // The two arcs share their ends and together close the circle; the order of the ends selects
    // the half, so swapping them would light the wrong side.
    c.arc(cx, cy, r, 15, a2, a1);
    c.arc(cx, cy, r, 6, a1, a2);
    const float phi = kQuarterTurn8FiguresF - a1;
    // After the turn by phi, u points towards the Sun. At phase angle 0, k is -1 and the
    // terminator falls on the limb away from the Sun, a full disc; at 90 it is a straight line; at
    // 180 it meets the sunward limb.
    const float k = std::cos((180 - angles.phase_angle) / kDegreesPerRadianF);
    std::pair<float, float> prev{};
    for (int deg = 0; deg <= 180; deg += 5) {
        const float th = static_cast<float>(deg) / kDegreesPerRadianF;
        const float u = std::sin(th) * k * r, v = std::cos(th) * r;
        const std::pair<float, float> cur{cx + u * std::cos(phi) + v * std::sin(phi), cy - v * std::cos(phi) + u * std::sin(phi)};
        if (deg > 0) c.line(double{prev.first}, double{prev.second}, double{cur.first}, double{cur.second}, 15);
        prev = cur;
    }
}

void show_asteroid_event(platform::Platform& p, const events::EventView& e, const events::ReviewValues& values_in) {
    // A copy, so that the event's own quadrant serves both the path and the finder chart while the
    // caller's values stay unchanged.
    events::ReviewValues values = values_in;
    values.quadrant = e.quadrant;
    // The same shift is taken from the star's and the Sun's hour values, which keeps the angle
    // between them.
    plot_asteroid_path(p, values, e.star_ra_minus_gst - e.closest_approach_shift, e.star_dec_deg, e.x, e.y,
                       e.dx_per_hour, e.dy_per_hour, e.sun_ra_minus_gst - e.closest_approach_shift, e.sun_dec,
                       e.t0_hours, e.distance_au, e.object_diameter_km);
    platform::Canvas& c = p.canvas;
    star_captions(c, e);
    const bool planet_line = !e.lines[7].empty() && e.lines[7][0] == 'P';
    c.text(3, 59, planet_line ? "Planet" : "Asteroid:", 2);
    c.text(6, 54, ui::apply_template("Parallax = ##.###", 8.794f / e.distance_au), 6);
    c.text(7, 52, ui::apply_template("Hourly dRA =###.###s", e.record.hourly_dra_s), 6);
    c.text(8, 54, ui::apply_template("    dDec =###.##", e.record.hourly_ddec_arcsec) + "\"", 6);
    c.text(3, 25, ui::apply_template("Max Duration =####.# secs", e.duration_s), 4);
    c.text(4, 25, ui::apply_template("    Mag Drop =  ##.#", e.mag_drop), 4);
    sun_and_moon_captions(c, e, 5);
    c.text(8, 1, ui::format_using("Plot for Long +###  Lat +##", {values.observer_longitude(), values.observer_latitude()}), 15);
    catalogue::draw_finder_chart(p, e.star_ra_rad, e.star_dec_rad, values.quadrant);
    // One sigma other than zero is enough for the box; with both zero there is no uncertainty to
    // show.
    if (values.path_shift_sigma_x != 0 || values.path_shift_sigma_y != 0)
        draw_shift_uncertainty(p, values, values.path_shift_sigma_x, values.path_shift_sigma_y);
}

void show_planet_event(platform::Platform& p, const events::EventView& e, const events::ReviewValues& values) {
    p.set_graphics_mode();
    platform::Canvas& c = p.canvas;
    const float magnification = values.plot_magnification;
    // An object with no figure of its own (Pluto) is a plain disc of its radius.
    const std::optional<PlanetFigure> known = planet_figure(e.object_text);
    const PlanetFigure figure = known ? *known : PlanetFigure{50, e.object_diameter_km / 2 / 6378.0f, 0, 1, 0, {1}, 6};
    const float x = static_cast<float>(e.record.x0), y = static_cast<float>(e.record.y0);  // without the path shift
    // The scale falls with the square root of the magnification: at 4, Jupiter's 25 pixels per
    // Earth radius become 12.5.
    const float s = figure.figure_scale / std::sqrt(magnification);
    // With q = 1 the Earth at T0 falls on the plot's centre (320, 264). With q = 2 planet and
    // Earth lie equally far on either side of it, so that both stay near the middle.
    const float q = magnification == 1 && figure.flattening > 0 ? 1.0f : 2.0f;
    const float cx = 320 + s / q * x, cy = 264 - s / q * y;
    const PlanetAngles angles = planet_angles(e.lines[7]);
    if (known) draw_planet_figure(c, figure, angles, s, cx, cy);
    else c.circle(cx, cy, figure.equatorial_radius * s, 15);

    // Half the duration in hours, widened by the band factor: 720 seconds give 0.1 hour for
    // Jupiter and 0.3 for Mars.
    const float h = e.duration_s * figure.band_factor / 7200;
    std::vector<ObserverPoint> observer;  // on each globe where it is seen
    for (const float offset : {-h, h}) {
        const float t = e.t0_hours + offset;
        const float px = -s * (x + offset * e.dx_per_hour), py = s * (y + offset * e.dy_per_hour);
        if (const auto cell = planet_time_label_cell(cx + px, cy + py, s))
            c.text(cell->first, cell->second, ui::format_sexagesimal(t, 0), 15);
        float ex = cx + px, ey = cy + py;
        // The Earth turns 15 degrees an hour, so a globe drawn half an hour after T0 has both
        // angles reduced by 7.5 degrees.
        if (const auto at = draw_world_map(p, e.star_ra_minus_gst - 15 * offset, e.star_dec_deg,
                                           e.sun_ra_minus_gst - 15 * offset, e.sun_dec, s, ex, ey,
                                           values.observer_longitude(), values.observer_latitude()))
            observer.push_back(*at);
    }

    // atan covers only half the directions; for a motion towards negative x half a turn is added.
    float a = std::atan(e.dy_per_hour / e.dx_per_hour);
    if (e.dx_per_hour < 0) a += kPiF;
    const float v = std::sqrt(e.dx_per_hour * e.dx_per_hour + e.dy_per_hour * e.dy_per_hour);
    // The hours in which the motion covers 400 pixels: at 8 Earth radii an hour and 25 pixels a
    // radius, 2 hours. The band's edges thus reach 400 pixels to each side of its middle.
    const float tt = 400 / (v * s);
    const bool giant = figure.band_factor == 1;
    const float w = giant ? 1 : figure.equatorial_radius;
    // The band's middle at T0 is (ox - s * x, oy + s * y). For the giants that is the Earth's
    // centre and the half width is one Earth radius; for the small planets it is the planet's own
    // centre and the half width its radius.
    const float ox = giant ? cx : cx + s * x, oy = giant ? cy : cy - s * y;
    const float x1 = ox - (x - tt * e.dx_per_hour) * s, y1 = oy + (y - tt * e.dy_per_hour) * s;
    const float x2 = ox - (x + tt * e.dx_per_hour) * s, y2 = oy + (y + tt * e.dy_per_hour) * s;
    // A step of s * w pixels at right angles to the motion, added for one edge and subtracted for
    // the other.
    const float ex = s * w * std::cos(a - kPiF / 2), ey = -s * w * std::sin(a - kPiF / 2);
    c.line(double{x1 + ex}, double{y1 + ey}, double{x2 + ex}, double{y2 + ey}, 5, 7);
    c.line(double{x1 - ex}, double{y1 - ey}, double{x2 - ex}, double{y2 - ey}, 5, 7);
    // Drawn after the band, so that its edges do not cover the observer's crosses.
    for (const ObserverPoint& at : observer) draw_observer_cross(c, at);

    c.text(8, 40, "N", 15);
    c.text(59, 40, "S", 15);
    c.text(33, 2, "W", 15);
    c.text(33, 79, "E", 15);
    // Wipes whatever ran into the caption strip. Pixels 0 to 47 are text rows 1 to 6 of 8 pixels
    // each, so the captions have to be written after this.
    c.filled_box(0, 0, 639, 47, 0);
    c.box(0, 48, 639, 479, 2);

    star_captions(c, e);
    c.text(3, 59, "Planet", 2);
    c.text(3, 25, ui::apply_template("Max Duration =###.# mins", e.duration_s / 60), 4);
    sun_and_moon_captions(c, e, 4);
}

std::optional<std::pair<int, int>> planet_time_label_cell(float x, float y, float s) {
    // For y = 264 and s = 25 the lower edge is 289, the label goes below and the row is 37.625,
    // rounded to 38. For y = 390 the edge is 415, past 400, and the label goes above, in row 44.
    const float g = y + s > 400 ? -1.0f : 1.0f;
    const long row = std::lrint((y + g * s) / 8 + 1.5f * g);
    const long col = std::lrint(x / 8 - 4);
    // A label whose cell falls outside the text grid is left out.
    if (row < 1 || row > platform::Canvas::kTextRows || col < 1 || col > platform::Canvas::kTextColumns)
        return std::nullopt;
    return std::pair<int, int>{static_cast<int>(row), static_cast<int>(col)};
}

std::string picture_name(const events::EventView& e, int magnification) {
    std::string name;
    // Letters and digits are kept in lower case, and a run of other characters becomes one hyphen:
    // "(4) Vesta" gives "4-vesta". A text with neither adds nothing, not even a hyphen.
    auto add_word = [&](const std::string& word) {
        std::string clean;
        for (const char ch : word) {
            // isalnum and tolower are undefined for negative values, which a plain char above 127
            // can have.
            const unsigned char u = static_cast<unsigned char>(ch);
            if (std::isalnum(u)) clean += static_cast<char>(std::tolower(u));
            else if (!clean.empty() && clean.back() != '-') clean += '-';
        }
        while (!clean.empty() && clean.back() == '-') clean.pop_back();
        if (clean.empty()) return;
        if (!name.empty()) name += '-';
        name += clean;
    };
    const events::EventDate date = events::parse_event_date(e.date_text);
    // A T0 that is no hour of the day (a damaged record, which the pass does not draw) names
    // the picture 0000.
    const float t0 = e.t0_hours >= 0 && e.t0_hours <= 24 ? e.t0_hours : 0;
    const long hour = std::lrint(std::floor(t0));
    // For a fraction just under one hour the 32-bit product can round up to 60, hence the cap at
    // 59. A T0 of 2.5 gives 0230, and one of 24 gives 2400.
    const long minute = std::min(59L, static_cast<long>(std::floor((t0 - std::floor(t0)) * 60)));
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%ld-%02d-%02ld-%02ld%02ld", std::lrint(date.year), date.month, std::lrint(date.day),
                  hour, minute);
    name = stamp;
    add_word(e.object_text);
    add_word(e.star_name);
    if (magnification != 1) name += "-x" + std::to_string(magnification);
    return name;
}

}  // namespace zelmar::review
