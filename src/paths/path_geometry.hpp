#pragma once
// The ground geometry of an occultation from its fundamental-plane elements: where the line at
// a given distance from the shadow axis (the centre line, the edges of the shadow, the lines of
// the path's uncertainty) crosses a meridian, when, and how high the star and the Sun stand
// there; and the instant an observer at a fixed place passes closest to the axis. The shadow
// axis moves linearly across the fundamental plane; the observer's projection turns with the
// Earth. The path listing, the planet contact times and the exports all use these pieces.
#include <string_view>
#include <vector>

namespace zelmar::events {
struct EventView;
}

namespace zelmar::paths {

// The Earth's sidereal rotation, radians per hour of U.T.
constexpr float kEarthRotation = 0.2625161f;
// Polar to equatorial radius of the Earth.
constexpr float kEarthAxisRatio = 0.996647f;

// The elements of one event as the review loads them, 32-bit.
struct PathElements {
    float t0_hours = 0;           // U.T. of the elements
    float x0 = 0, y0 = 0;         // the shadow axis at T0, Earth radii, path shift added
    float dx_per_hour = 0.0001f;  // its hourly rates, Earth radii
    float dy_per_hour = 0;
    float star_dec_rad = 0;
    float star_ra_minus_gst = 0;  // degrees, not reduced
    float sun_ra_minus_gst = 0;   // degrees
    float sun_dec = 0;            // degrees
};
PathElements path_elements(const events::EventView& event);

// arcsine in degrees, as atan(x / sqrt(1 - x^2)) x 57.2958 in single precision; |x| < 1.
float asin_degrees(float x);

// rho cos phi' and rho sin phi' of a place at sea level, from its geodetic latitude (degrees).
struct ObserverTerms {
    float p = 1;
    float q = 0;
};
ObserverTerms observer_terms(float latitude_deg);

// The shadow axis minus the observer on the fundamental plane at t hours from T0, with the
// rates of that difference; h is the star's hour angle at the place (radians).
struct AxisOffset {
    float h = 0;
    float a = 0, b = 0;    // Earth radii
    float da = 0, db = 0;  // Earth radii per hour
    float n2 = 0;          // da^2 + db^2
};
AxisOffset axis_offset(const PathElements& e, float longitude_rad, ObserverTerms o, float t);

// Why a point of a line, or a contact, could not be worked out at all (as opposed to a search
// that simply did not settle on a crossing, which the listing passes over in silence).
enum class NoSolution {
    none,
    time_bound,   // the time of closest approach did not settle within kMaxTimePasses passes
    no_motion,    // the shadow stands still against the place (a zero rate): no closest approach
    not_finite,   // a value ran away (overflow, or a latitude that cannot be folded back)
};
// A short text for the listing.
std::string_view no_solution_text(NoSolution why);

// Passes of the time iteration before it is given up. Where it settles at all it does so in a
// few dozen passes; a place whose circle about the Earth's axis is small against its distance
// from the shadow's axis makes the plain Newton steps overshoot and circle for ever.
constexpr int kMaxTimePasses = 5000;

// The time of closest approach of a place to the shadow axis by Newton steps from t_start
// (hours from T0), stopping when a step is 0.0001 hour or less. `last` holds the values of the
// last pass (before its step); `t` the time after it. When the plain steps have not settled
// within kMaxTimePasses, the search starts again from t_start with steps cut by halves until
// each brings the place nearer the axis; time_bound when that does not settle either.
struct Approach {
    float t = 0;
    AxisOffset last;
    NoSolution no_solution = NoSolution::none;
};
Approach closest_approach(const PathElements& e, float longitude_rad, ObserverTerms o, float t_start);

// Sines of the star's and the Sun's altitude at a place from the last pass of an iteration.
float star_altitude_sine(const PathElements& e, const AxisOffset& last, ObserverTerms o);
float sun_altitude_sine(const PathElements& e, const AxisOffset& last, ObserverTerms o);
// The star's azimuth, degrees from north through east, at geodetic latitude latitude_deg.
float star_azimuth(const PathElements& e, const AxisOffset& last, float latitude_deg);

// Where a line at `offset` Earth radii from the shadow axis crosses one meridian (offset 0:
// the centre line; offsets are signed as the miss distance, positive to the left of the
// shadow's motion against the place).
struct PathPoint {
    float longitude = 0;  // degrees east, as stepped (not reduced)
    float latitude = 0;   // degrees, after the last secant step
    float t = 0;          // hours from T0 of the last evaluation
    float ut = 0;         // t + T0
    float star_sine = 0;  // sines of the altitudes at the last evaluation
    float sun_sine = 0;
    float star_altitude = 0;  // asin_degrees of them (set when the point is listed)
    float sun_altitude = 0;
    float star_azimuth = 0;   // degrees (set when the point is listed)
    bool converged = false;
    NoSolution no_solution = NoSolution::none;
    // Converged with the star above the horizon and the Sun below it (both strict).
    bool listed() const { return converged && star_sine > 0 && sun_sine < 0; }
};
PathPoint path_point(const PathElements& e, float longitude_deg, float offset = 0);

// The 181 longitudes of a listing: floor(A*) - 180 to floor(A*) + 180 in steps of 2 degrees.
std::vector<float> path_longitudes(const PathElements& e);

// One line across the globe: its point at each longitude of path_longitudes.
struct PathLine {
    float offset = 0;  // Earth radii from the axis
    std::vector<PathPoint> points;
};
PathLine path_line(const PathElements& e, float offset);

// The lines of one asteroid event: the centre line, the two edges of the shadow (half the
// object's diameter either side) and, when the path shift has an uncertainty, the lines one
// sigma either side of the centre (the shift's uncertainty across the track).
struct EventPath {
    PathElements elements;
    PathLine centre;
    PathLine left_edge, right_edge;     // offset +D/2 and -D/2
    bool has_sigma = false;
    PathLine left_sigma, right_sigma;   // offset +sigma and -sigma
};
// diameter_km: the object's; sigma_x, sigma_y: the path shift's uncertainties, Earth radii.
EventPath event_path(const PathElements& e, float diameter_km, float sigma_x, float sigma_y);

// The uncertainty across the track of a shift known to sigma_x, sigma_y (Earth radii) in X
// and Y, taken as independent: the part of it along the normal of the rates.
float cross_track_sigma(const PathElements& e, float sigma_x, float sigma_y);

}  // namespace zelmar::paths
