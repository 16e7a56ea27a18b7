#include "events/event_view.hpp"

#include <cmath>
#include <string_view>

#include "ephemeris/precession.hpp"
#include "events/projection.hpp"
#include "time/angle_constants.hpp"
#include "time/calendar.hpp"
#include "ui/number_text.hpp"

namespace zelmar::events {

using time::kDegreesPerRadian;
using time::kTwoPi;

namespace {

float value_of(std::string_view text) { return static_cast<float>(ui::read_number(text)); }

std::string_view chars(std::string_view text, size_t first, size_t last) { return line_columns(text, first, last); }

}  // namespace

std::string_view line_columns(std::string_view text, size_t first, size_t last) {
    if (first > text.size()) return {};
    return text.substr(first - 1, last - first + 1);
}

float sun_elongation(float star_ra_minus_gst, float star_dec_deg, float sun_ra_minus_gst, float sun_dec) {
    // This test keeps its own factor, 57.295 (five figures, cut).
    using time::kDegreesPerRadian5FiguresCutF;
    const float ds = sun_dec / kDegreesPerRadian5FiguresCutF;
    const float d = star_dec_deg / kDegreesPerRadian5FiguresCutF;
    const float k = std::sin(ds) * std::sin(d) + std::cos(ds) * std::cos(d) * std::cos((star_ra_minus_gst - sun_ra_minus_gst) / kDegreesPerRadian5FiguresCutF);
    // Rounding can put |k| a hair above 1 for the star at the Sun or opposite it.
    const float s = std::sqrt(std::fmax(0.0f, 1 - k * k));
    float e = std::atan(s / k) * kDegreesPerRadian5FiguresCutF;
    if (k < 0) e += 180;
    return e;
}

float star_mag_limit(float elongation) {
    float limit = 16;
    if (elongation < 20) limit = 9;
    if (elongation < 15) limit = 8;
    if (elongation < 12) limit = 7;
    if (elongation < 10) limit = 5;
    return limit;
}

float mag_drop(float star_mag, float object_mag) {
    const float combined = std::pow(10.0f, star_mag / -2.5f) + std::pow(10.0f, object_mag / -2.5f);
    return 2.5f * (std::log(combined) / std::log(10.0f)) + object_mag;
}

int path_quadrant(float x, float y, float dx_per_hour, float dy_per_hour) {
    const float q = y - x * dy_per_hour / dx_per_hour;
    const auto sign = [](float v) { return (v > 0) - (v < 0); };
    if (sign(dx_per_hour) == sign(dy_per_hour)) return q > 0 ? 2 : 1;
    return q > 0 ? 0 : 3;
}

EventView load_event_view(const std::array<std::string, 9>& lines, const events::EventRecord& record,
                          const ReviewValues& values) {
    EventView e;
    e.lines = lines;
    e.record = record;
    e.date_text = lines[0];
    e.object_text = lines[1];
    e.time_text = lines[2];
    const std::string_view star_line = lines[3];
    e.star_name = std::string(chars(star_line, 1, 10));
    e.star_ra_text = std::string(chars(star_line, 20, 31));
    e.star_dec_text = std::string(chars(star_line, 32, 43));
    e.is_planet = lines[7].rfind("PL", 0) == 0;
    e.planet_exempt = lines[7].rfind('P', 0) == 0;

    e.star_mag = static_cast<float>(record.star_mag);
    e.object_mag = static_cast<float>(record.object_mag);
    e.object_diameter_km = static_cast<float>(record.object_diameter_km);
    e.duration_s = static_cast<float>(record.duration_s);
    e.distance_au = static_cast<float>(record.distance_au);
    e.star_ra_minus_gst = static_cast<float>(record.star_ra_minus_gst);
    e.star_dec_deg = static_cast<float>(record.star_dec_deg);
    e.sun_ra_minus_gst = static_cast<float>(record.sun_ra_minus_gst);
    e.sun_dec = static_cast<float>(record.sun_dec);
    e.t0_hours = static_cast<float>(record.t0_hours);
    e.dx_per_hour = static_cast<float>(record.dx_per_hour);
    e.dy_per_hour = static_cast<float>(record.dy_per_hour);
    if (e.dx_per_hour == 0) e.dx_per_hour = 0.0001f;

    e.sun_elongation = sun_elongation(e.star_ra_minus_gst, e.star_dec_deg, e.sun_ra_minus_gst, e.sun_dec);
    e.star_mag_limit = star_mag_limit(e.sun_elongation);
    e.mag_drop = mag_drop(e.star_mag, e.object_mag);

    float shift_x = values.path_shift_x, shift_y = values.path_shift_y;
    if (values.applied_shift && shift_applies_to(*values.applied_shift, record.date_text, record.object_text)) {
        shift_x = values.applied_shift->shift_x;
        shift_y = values.applied_shift->shift_y;
    }
    e.x = static_cast<float>(record.x0) + shift_x;
    e.y = static_cast<float>(record.y0) + shift_y;

    // The star's place from its texts: "hh mm ss.sss" and "sdd mm ss.ss".
    const std::string_view ra = e.star_ra_text;
    const float ra_hours = value_of(chars(ra, 1, 2)) + value_of(chars(ra, 4, 5)) / 60 + value_of(chars(ra, 7, 10)) / 3600;
    e.star_ra_rad = static_cast<float>(ra_hours * 15 / kDegreesPerRadian);
    const std::string_view dec = e.star_dec_text;
    const float dec_deg = value_of(chars(dec, 2, 3)) + value_of(chars(dec, 5, 6)) / 60 + value_of(chars(dec, 8, 11)) / 3600;
    e.star_dec_rad = static_cast<float>(dec_deg / kDegreesPerRadian);
    if (!dec.empty() && dec.front() == '-') e.star_dec_rad = -e.star_dec_rad;

    const events::EventDate date = events::parse_event_date(e.date_text);
    const double whole_hours = ui::read_number(chars(e.time_text, 1, 2));
    e.event_jd = time::julian_day(static_cast<float>(date.year), static_cast<float>(date.month),
                                  static_cast<float>(date.day)) +
                 whole_hours / 24;
    carry_to_frame_of_date(e, time::julian_day(static_cast<float>(date.year), static_cast<float>(date.month),
                                               static_cast<float>(date.day)) +
                                  e.t0_hours / 24.0);
    e.quadrant = path_quadrant(e.x, e.y, e.dx_per_hour, e.dy_per_hour);
    return e;
}

void carry_to_frame_of_date(EventView& e, double jd) {
    const ephemeris::Matrix3 p = ephemeris::precession_from_j2000(jd);
    const double a = e.star_ra_rad, d = e.star_dec_rad;
    const ephemeris::RaDec of_date = ephemeris::ra_dec(ephemeris::rotate(p, ephemeris::direction(a, d)));
    const double ad = of_date.ra, dd = of_date.dec;
    // East and north of the plane: J2000's carried into the date's frame, and the date's own.
    const ephemeris::Vec3 east_j = ephemeris::rotate(p, {-std::sin(a), std::cos(a), 0});
    const ephemeris::Vec3 north_j = ephemeris::rotate(p, {-std::sin(d) * std::cos(a), -std::sin(d) * std::sin(a), std::cos(d)});
    const ephemeris::Vec3 east_d = {-std::sin(ad), std::cos(ad), 0};
    const ephemeris::Vec3 north_d = {-std::sin(dd) * std::cos(ad), -std::sin(dd) * std::sin(ad), std::cos(dd)};
    const double c11 = ephemeris::dot(east_j, east_d), c12 = ephemeris::dot(north_j, east_d);
    const double c21 = ephemeris::dot(east_j, north_d), c22 = ephemeris::dot(north_j, north_d);
    const auto turn = [&](float& u, float& v) {
        const double u0 = u, v0 = v;
        u = static_cast<float>(c11 * u0 + c12 * v0);
        v = static_cast<float>(c21 * u0 + c22 * v0);
    };
    turn(e.x, e.y);
    turn(e.dx_per_hour, e.dy_per_hour);
    // The sidereal time of the record: the star's right ascension less its A*.
    const double gst_deg = a * kDegreesPerRadian - e.star_ra_minus_gst;
    e.star_ra_minus_gst = static_cast<float>(e.star_ra_minus_gst + std::remainder(ad - a, kTwoPi) * kDegreesPerRadian);
    e.star_dec_deg = static_cast<float>(e.star_dec_deg + (dd - d) * kDegreesPerRadian);
    e.star_dec_of_date_rad = static_cast<float>(dd);
    const double sun_ra = (e.sun_ra_minus_gst + gst_deg) / kDegreesPerRadian, sun_dec = e.sun_dec / kDegreesPerRadian;
    const ephemeris::RaDec sun = ephemeris::ra_dec(ephemeris::rotate(p, ephemeris::direction(sun_ra, sun_dec)));
    e.sun_ra_minus_gst = static_cast<float>(e.sun_ra_minus_gst + std::remainder(sun.ra - sun_ra, kTwoPi) * kDegreesPerRadian);
    e.sun_dec = static_cast<float>(sun.dec * kDegreesPerRadian);
}

namespace {

// The observer's geometry with the Earth turned by `shift` degrees of the event's clock (15 a
// an hour): the observer's place then, and its distance from the centre line.
struct TurnedObserver {
    ProjectedPoint place;
    float distance_er = 0;
    float shift = 0;  // the closest approach as seen from that place, degrees of the clock
};

TurnedObserver turned_observer(const EventView& e, float longitude, float latitude, float shift) {
    TurnedObserver o;
    o.place = project_point(longitude, latitude, e.star_ra_minus_gst - earth_turn_deg(shift), e.star_dec_deg, 1);
    const float v2 = e.dx_per_hour * e.dx_per_hour + e.dy_per_hour * e.dy_per_hour;
    const float dx = e.x - o.place.x;
    const float dy = e.y - o.place.y;
    o.distance_er = (dx * e.dy_per_hour - dy * e.dx_per_hour) / std::sqrt(v2);
    o.shift = -(dx * e.dx_per_hour + dy * e.dy_per_hour) / v2 * 15;
    return o;
}

}  // namespace

float earth_turn_deg(float shift) { return shift / 15 * kSiderealDegPerHour; }

void observer_geometry(EventView& e, float observer_longitude, float observer_latitude) {
    // The place passes the shadow at its own time, not at T0: the Earth turns under it in the
    // meantime. Seen from the place at T0 the shadow is abeam at T0 + shift; seen from the place
    // turned to that time it is abeam a little earlier or later. The time that agrees with
    // itself is found by secant steps on (shift seen from the turned place) - (shift turned by);
    // the first step is the place held at T0.
    float turn = 0;
    TurnedObserver o = turned_observer(e, observer_longitude, observer_latitude, turn);
    float previous_turn = turn, previous_miss = o.shift - turn;
    turn = o.shift;
    e.closest_approach_settled = false;
    for (int step = 0; step < kMaxApproachSteps; ++step) {
        if (std::fabs(turn - previous_turn) < kApproachSettledDeg) {
            e.closest_approach_settled = true;
            break;
        }
        o = turned_observer(e, observer_longitude, observer_latitude, turn);
        const float miss = o.shift - turn;
        const float slope = (miss - previous_miss) / (turn - previous_turn);
        previous_turn = turn;
        previous_miss = miss;
        // A flat miss (the place keeps pace with the shadow) has no crossing: take the plain step.
        turn = slope != 0 && std::isfinite(slope) ? turn - miss / slope : o.shift;
        if (!std::isfinite(turn)) break;
    }
    if (!e.closest_approach_settled) turn = previous_turn;
    o = turned_observer(e, observer_longitude, observer_latitude, turn);
    e.observer_xi = o.place.x;
    e.observer_eta = o.place.y;
    e.observer_zeta = o.place.z;
    e.path_distance_er = o.distance_er;
    const std::string text = "  " + ui::format_picture("#0.0 ", std::fabs(e.path_distance_er) / e.distance_au * 8.794f);
    e.path_distance_text = text.substr(text.size() - 6);
    e.closest_approach_shift = turn;
    e.sun_zeta =
        project_point(observer_longitude, observer_latitude, e.sun_ra_minus_gst - earth_turn_deg(turn), e.sun_dec, 1).z;
}

}  // namespace zelmar::events
