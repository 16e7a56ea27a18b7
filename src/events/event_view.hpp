#pragma once
// One event of OCCELMNT as the review menu loads it: the nine lines as read, the record the
// reader parsed, the fields the review works with (32-bit, as they are printed) and the values
// derived from them. The fundamental-plane elements X and Y carry the path shift.
#include <array>
#include <string>
#include <string_view>

#include "events/occelmnt.hpp"
#include "events/review_values.hpp"
#include "time/angle_constants.hpp"

namespace zelmar::events {

struct EventView {
    std::array<std::string, 9> lines;  // the record's lines without their line ends
    events::EventRecord record;        // as parsed from the lines (X0, Y0 as written)

    // Texts of the record.
    std::string date_text;      // line 1
    std::string object_text;    // line 2
    std::string time_text;      // line 3
    std::string star_name;      // line 4, columns 1-10
    std::string star_ra_text;   // line 4, columns 20-31: "hh mm ss.sss" without the sign place
    std::string star_dec_text;  // line 4, columns 32-43: sign, "dd mm ss.ss"
    bool is_planet = false;     // line 8 begins with "PL"
    bool planet_exempt = false; // line 8 begins with "P": the criterion exemptions of planets

    // Fields, as their lines give them.
    float star_mag = 0;
    float object_mag = 0;
    float object_diameter_km = 0;
    float duration_s = 0;
    float distance_au = 0;
    // The ground geometry, carried from the catalogue's frame (J2000), in which the record
    // holds them, to the mean frame of the date, about whose pole the Earth turns.
    float star_ra_minus_gst = 0;  // degrees, not reduced
    float star_dec_deg = 0;
    float sun_ra_minus_gst = 0;
    float sun_dec = 0;
    float t0_hours = 0;           // U.T. of closest approach on the date of line 1
    float x = 0;                  // X0 + path_shift_x, Earth radii
    float y = 0;                  // Y0 + path_shift_y
    float dx_per_hour = 0;        // 0.0001 when the record holds exactly 0
    float dy_per_hour = 0;
    float star_dec_of_date_rad = 0;  // the star's declination of the date

    // Derived values.
    double event_jd = 0;          // 0 h of the date plus the whole hours of the time text
    float star_ra_rad = 0;
    float star_dec_rad = 0;
    float sun_elongation = 0;     // star to Sun, degrees
    float star_mag_limit = 16;    // the faintest star worth showing at that elongation
    float mag_drop = 0;
    int quadrant = 0;             // 0-3: the side of the plot the path runs on

    // The observer's geometry (set by observer_geometry).
    float observer_xi = 0;        // the observer on the plane perpendicular to the star, Earth radii
    float observer_eta = 0;
    float observer_zeta = 0;      // sine of the star's altitude
    float sun_zeta = 0;           // sine of the Sun's altitude
    float path_distance_er = 0;   // signed distance of the observer from the centre line, Earth radii
    float closest_approach_shift = 0;  // 15 x the hours from T0 to the observer's own closest approach
    bool closest_approach_settled = true;  // false: the observer's time did not settle (see observer_geometry)
    std::string path_distance_text;    // |distance| in arc seconds, 6 characters
};

// Characters first..last (1-based) of a line of the record, shorter when the line is.
std::string_view line_columns(std::string_view text, size_t first, size_t last);

// Loads an event from its lines and the record parsed from them, adds the path shift and
// works out the values derived without the observer. The fundamental-plane elements and the
// places of the star and the Sun against the sidereal time are carried into the frame of the
// date (see carry_to_frame_of_date).
EventView load_event_view(const std::array<std::string, 9>& lines, const events::EventRecord& record,
                          const ReviewValues& values);

// The Earth's sidereal rotation, degrees an hour of U.T.
constexpr float kSiderealDegPerHour = 0.2625161f * time::kDegreesPerRadianF;
// The observer's time is settled when it moves by less than 0.01 s (in degrees of the event's
// clock, 15 an hour); the steps are bounded.
constexpr float kApproachSettledDeg = 0.01f / 3600 * 15;
constexpr int kMaxApproachSteps = 20;

// The Earth's turn, degrees, in a time given as degrees of the event's clock (15 an hour).
float earth_turn_deg(float shift);

// The observer's place (east longitude, latitude, degrees) against the event at the observer's
// own closest approach to the centre line: its projection, its distance from the centre line,
// the star's and the Sun's altitude there, and the time from T0. When that time does not settle
// within kMaxApproachSteps, closest_approach_settled is false and the last step's values stand.
void observer_geometry(EventView& event, float observer_longitude, float observer_latitude);

// The search writes the fundamental plane's X (east) and Y (north), the star's declination and
// the star's and the Sun's right ascensions less the sidereal time with the places of the
// catalogue, J2000; but the sidereal time is of the date and the Earth turns about the pole of
// the date. Taken as they stand, a site on the ground is misplaced by the precession since
// 2000 (0.36 degree in 2026): paths up to tens of kilometres and seconds off. This rotates X, Y
// and their rates to the east and north of the date and gives the star's and the Sun's places
// of the date against the same sidereal time, at jd (U.T. of T0).
void carry_to_frame_of_date(EventView& event, double jd);

// The star's angular distance from the Sun, degrees, from the event's line 6.
float sun_elongation(float star_ra_minus_gst, float star_dec_deg, float sun_ra_minus_gst, float sun_dec);
// The faintest star worth showing at a Sun elongation, magnitudes.
float star_mag_limit(float sun_elongation_deg);
// The fall in brightness when the object hides the star, magnitudes.
float mag_drop(float star_mag, float object_mag);
// 0-3, from the shifted X, Y and the rates.
int path_quadrant(float x, float y, float dx_per_hour, float dy_per_hour);

}  // namespace zelmar::events
