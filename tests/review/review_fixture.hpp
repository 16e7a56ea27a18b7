#pragma once
// Hand-made events for the review tests. The default asteroid event is built so that its
// geometry can be worked out by hand: the star stands in the zenith of the place at longitude
// 0, latitude 0 at T0 (its right ascension minus sidereal time 0, declination 0), the Sun is
// opposite it, the shadow moves due east at 1 Earth radius an hour and passes 0.1 Earth radius
// north of the Earth's centre at a distance of 1 AU: the observer at (0, 0) is 0.1 Earth
// radius, 0.8794 arc second, south of the centre line.
#include <string>
#include <vector>

#include "elements/asteroid_record.hpp"
#include "events/event_view.hpp"
#include "events/occelmnt.hpp"

namespace zelmar::review::test {

inline events::EventRecord asteroid_event(const std::string& object = "91 Aegina", double minutes = 23.3) {
    events::EventRecord e;
    e.date_text = " 2026 Mar 29 ";
    e.object_text = object;
    e.hour = 22;
    e.minutes = minutes;
    e.star_name = "PPM 171747";
    e.star_mag = 10.3;
    e.star_ra_hours = 5 + 12 / 60.0 + 3.456 / 3600;
    e.star_dec_degrees = -(12 + 34 / 60.0 + 56.78 / 3600);
    e.object_mag = 13.4;
    e.object_diameter_km = 103;
    e.duration_s = 10.6;
    e.distance_au = 1.0;
    e.hourly_dra_s = 1.5;
    e.hourly_ddec_arcsec = -10.25;
    e.star_ra_minus_gst = 0;
    e.star_dec_deg = 0;
    e.sun_ra_minus_gst = 180;
    e.sun_dec = 0;
    e.t0_hours = 22 + minutes / 60;
    e.x0 = 0;
    e.y0 = 0.1;
    e.dx_per_hour = 1;
    e.dy_per_hour = 0;
    // Elements in the columns of the elements file, equinox to slope parameter.
    using elements::fit_field;
    e.elements_text = fit_field("2000.0", 8) + fit_field("222.15763", 10) + fit_field("2022", 4) +
                      fit_field("8", 2) + fit_field("9.0", 8) + fit_field("74.6071", 10) + fit_field("10.5185", 10) +
                      fit_field("2.1091", 10) + fit_field(".10723", 10) + fit_field("2.59031", 10) +
                      fit_field("2.31254", 10) + fit_field("8.84", 4) + fit_field("5", 4) + fit_field(".15", 4);
    e.rates.d_mean_anomaly = 2.3613;
    return e;
}

inline events::EventRecord planet_event(const std::string& planet = "Venus  ") {
    events::EventRecord e = asteroid_event(planet);
    e.is_planet = true;
    e.minutes = 23.3;
    e.object_mag = -3.9;
    e.object_diameter_km = 12104;
    e.duration_s = 754.3;
    e.elements_text.clear();
    e.planet_angles = {12.5, 45.0, -1.5, 330.0};
    return e;
}

// The event moved to 2000 Jan 1 at 12 h, the epoch of the catalogue's frame: the review carries
// its ground geometry into the frame of the date without turning it, so a test of the geometry
// sees the elements as they are written.
inline events::EventRecord at_j2000(events::EventRecord e) {
    e.date_text = " 2000 Jan 1 ";
    e.hour = 12;
    e.minutes = 0;
    e.t0_hours = 12;
    return e;
}

// The text of an OCCELMNT file holding the events, lines ended by CR LF.
inline std::string occelmnt_text(const std::vector<events::EventRecord>& events) {
    std::string text;
    for (const auto& e : events)
        for (const auto& line : events::event_lines(e)) text += line + "\r\n";
    return text;
}

// The view the review menu loads of an event, with the values' path shift.
inline events::EventView view_of(const events::EventRecord& record, const events::ReviewValues& values = {}) {
    const std::array<std::string, 9> lines = events::event_lines(record);
    return load_event_view(lines, events::parse_event(lines), values);
}

// Review values for an observer at the given place (texts as typed in the menu's fields).
inline events::ReviewValues values_at(const std::string& longitude_text, const std::string& latitude_text) {
    events::ReviewValues v;
    v.criteria.longitude_text = longitude_text;
    v.criteria.latitude_text = latitude_text;
    v.criteria.take_values();
    return v;
}

}  // namespace zelmar::review::test
