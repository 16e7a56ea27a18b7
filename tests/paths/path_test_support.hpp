#pragma once
// Hand-made events for the path and contact tests: fundamental-plane elements chosen so that
// the answer is known in closed form.
#include <cmath>
#include <string>

#include "events/event_view.hpp"
#include "paths/path_geometry.hpp"
#include "time/angle_constants.hpp"

namespace zelmar::paths::test {

constexpr double kDeg = time::kDegreesPerRadian;

// Geodetic latitude (degrees) of a place at sea level whose rho sin phi' is q.
inline double latitude_from_q(double q) {
    const double u = std::asin(q / 0.996647);
    return std::atan(std::tan(u) / 0.996647) * kDeg;
}
// ... and whose rho cos phi' is p (northern hemisphere).
inline double latitude_from_p(double p) {
    const double u = std::acos(p);
    return std::atan(std::tan(u) / 0.996647) * kDeg;
}

// An asteroid event with the given elements; the Sun stands opposite the star unless moved.
inline events::EventView event_with(const PathElements& e, const std::string& object = "433 Eros",
                                    float diameter_km = 16.8f) {
    events::EventView v;
    v.date_text = " 2023 Mar  5";
    v.object_text = object;
    v.star_name = "PPM 123456";
    v.star_ra_text = "12 00 00.000";
    v.star_dec_text = "+00 00 00.00";
    v.star_mag = 9.5f;
    v.object_mag = 11.0f;
    v.object_diameter_km = diameter_km;
    v.duration_s = 4.2f;
    v.distance_au = 1.2f;
    v.mag_drop = 1.7f;
    v.t0_hours = e.t0_hours;
    v.x = e.x0;
    v.y = e.y0;
    v.dx_per_hour = e.dx_per_hour;
    v.dy_per_hour = e.dy_per_hour;
    v.star_dec_rad = e.star_dec_rad;
    v.star_dec_of_date_rad = e.star_dec_rad;  // the elements as they are: no precession to carry
    v.star_dec_deg = static_cast<float>(e.star_dec_rad * kDeg);
    v.star_ra_minus_gst = e.star_ra_minus_gst;
    v.sun_ra_minus_gst = e.sun_ra_minus_gst;
    v.sun_dec = e.sun_dec;
    return v;
}

// A star on the equator at A* = 30 degrees, the Sun opposite it; the shadow axis runs along
// Y = 0.4 eastwards at 0.5 Earth radii an hour and crosses X = 0 at T0 = 10 h.
inline PathElements equator_elements() {
    PathElements e;
    e.t0_hours = 10;
    e.x0 = 0;
    e.y0 = 0.4f;
    e.dx_per_hour = 0.5f;
    e.dy_per_hour = 0;
    e.star_dec_rad = 0;
    e.star_ra_minus_gst = 30;
    e.sun_ra_minus_gst = 210;
    e.sun_dec = 0;
    return e;
}

}  // namespace zelmar::paths::test
