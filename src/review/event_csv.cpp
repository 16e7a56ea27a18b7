/*
 * Formats an event as one CSV row whose columns stand in the order of the header. The row is built
 * from an event view already filled in, with only the Moon's distance and phase worked out here.
 * Numbers become text of fixed decimals and the two names are quoted where needed; neither header
 * nor row ends in a line break.
 */
#include "review/event_csv.hpp"

#include <cmath>
#include <cstdio>
#include <iterator>

#include "ephemeris/moon.hpp"
#include "events/occelmnt.hpp"
#include "time/angle_constants.hpp"
#include "ui/formats.hpp"

namespace zelmar::review {

using time::kDegreesPerRadian;

namespace {

constexpr double kEarthRadiusKm = 6378;

// Quotes inside are doubled: 5" disc becomes "5"" disc".
std::string quoted(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string out = "\"";
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

std::string fixed(double value, int decimals) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    return buffer;
}

// Rounding can leave the sine just outside -1 to 1, where asin gives no number, hence the clamp.
double altitude_deg(float sine) { return std::asin(std::fmax(-1.0f, std::fmin(1.0f, sine))) * kDegreesPerRadian; }

}  // namespace

std::string event_csv_header() {
    return "date,ut,object,star,star_mag,object_mag,mag_drop,duration_s,distance_arcsec,distance_km,"
           "star_altitude_deg,sun_altitude_deg,moon_distance_deg,moon_illuminated_percent";
}

std::string event_csv_row(const events::EventView& e) {
    const events::EventDate date = events::parse_event_date(e.date_text);
    char date_text[32];
    std::snprintf(date_text, sizeof date_text, "%04d-%02d-%02d", static_cast<int>(date.year), date.month,
                  static_cast<int>(date.day));
    // U.T. of closest approach to the tenth of a second.
    const long tenths = std::lround(static_cast<double>(e.t0_hours) * 36000);
    char ut[32];
    // The time was rounded once to whole tenths before it is split, so the seconds never read
    // 60.0: 1.9999999 hours is 72000 tenths, 02:00:00.0.
    std::snprintf(ut, sizeof ut, "%02ld:%02ld:%04.1f", tenths / 36000, tenths / 600 % 60, (tenths % 600) / 10.0);
    // One Earth radius at 1 au spans 8.794 arc seconds, so 0.5 radii at 2 au give 2.20. The sign,
    // which tells the side of the path, is dropped.
    const double distance_arcsec = std::fabs(e.path_distance_er) / e.distance_au * 8.794;
    const ephemeris::MoonSeparation moon = ephemeris::moon_separation_and_phase(e.event_jd, e.star_ra_rad, e.star_dec_rad);
    // The order must match event_csv_header; nothing checks one against the other.
    const std::string fields[] = {
        date_text,
        ut,
        quoted(ui::trimmed(events::event_object_shown(e.object_text))),
        quoted(ui::trimmed(e.star_name)),
        fixed(e.star_mag, 1),
        fixed(e.object_mag, 1),
        fixed(e.mag_drop, 2),
        fixed(e.duration_s, 1),
        fixed(distance_arcsec, 2),
        fixed(std::fabs(e.path_distance_er) * kEarthRadiusKm, 0),
        fixed(altitude_deg(e.observer_zeta), 1),
        fixed(altitude_deg(e.sun_zeta), 1),
        fixed(moon.distance_deg, 0),
        fixed(moon.illuminated_percent, 0),
    };
    std::string row = fields[0];
    for (size_t i = 1; i < std::size(fields); ++i) row += "," + fields[i];
    return row;
}

}  // namespace zelmar::review
