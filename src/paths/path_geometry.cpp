#include "paths/path_geometry.hpp"

#include <cmath>

#include "events/event_view.hpp"
#include "time/angle_constants.hpp"

namespace zelmar::paths {

using time::kDegreesPerRadian;
using time::kDegreesPerRadian5Figures;
using time::kDegreesPerRadian6FiguresF;

namespace {

// Degree steps and limits of the latitude search.
constexpr float kFirstLatitudeStep = 1;
constexpr float kLatitudeTolerance = 0.0005f;
constexpr int kMaxEvaluations = 20;
constexpr float kTimeTolerance = 0.0001f;
// Folding a trial latitude back into -90..90 takes one reflection per 180 degrees; a trial
// latitude that would need more than this many is a runaway secant step, not a place.
constexpr int kMaxFolds = 1000000;

int sign(float v) { return (v > 0) - (v < 0); }

bool finite(const AxisOffset& o) {
    return std::isfinite(o.h) && std::isfinite(o.a) && std::isfinite(o.b) && std::isfinite(o.da) &&
           std::isfinite(o.db) && std::isfinite(o.n2);
}

// Folds a trial latitude into -90..90 as the search does: 90 exactly moves 0.01 towards the
// equator, beyond 90 it is reflected at the pole. False when it cannot be folded back.
bool normalise_latitude(float& phi) {
    if (!std::isfinite(phi)) return false;
    if (std::fabs(phi) == 90) phi = phi - static_cast<float>(sign(phi)) * 0.01f;
    for (int folds = 0; std::fabs(phi) > 90; ++folds) {
        if (folds == kMaxFolds) return false;
        phi = static_cast<float>(sign(phi)) * 180 - phi;
    }
    return true;
}

}  // namespace

PathElements path_elements(const events::EventView& v) {
    PathElements e;
    e.t0_hours = v.t0_hours;
    e.x0 = v.x;
    e.y0 = v.y;
    e.dx_per_hour = v.dx_per_hour;
    e.dy_per_hour = v.dy_per_hour;
    e.star_dec_rad = v.star_dec_of_date_rad;
    e.star_ra_minus_gst = v.star_ra_minus_gst;
    e.sun_ra_minus_gst = v.sun_ra_minus_gst;
    e.sun_dec = v.sun_dec;
    return e;
}

float asin_degrees(float x) { return std::atan(x / std::sqrt(1 - x * x)) * kDegreesPerRadian6FiguresF; }

ObserverTerms observer_terms(float latitude_deg) {
    // Worked in double, as the constant's precision makes it: a latitude of exactly 90 then
    // stays on its own side of the pole.
    const auto u = static_cast<float>(std::atan(kEarthAxisRatio * std::tan(latitude_deg / kDegreesPerRadian)));
    return {std::cos(u), kEarthAxisRatio * std::sin(u)};
}

AxisOffset axis_offset(const PathElements& e, float longitude_rad, ObserverTerms o, float t) {
    AxisOffset r;
    r.h = static_cast<float>(longitude_rad - e.star_ra_minus_gst / kDegreesPerRadian + kEarthRotation * t);
    const float sin_h = std::sin(r.h);
    const float cos_h = std::cos(r.h);
    const float sin_d = std::sin(e.star_dec_rad);
    const float cos_d = std::cos(e.star_dec_rad);
    r.a = e.x0 + e.dx_per_hour * t - o.p * sin_h;
    r.b = e.y0 + e.dy_per_hour * t - o.q * cos_d + o.p * sin_d * cos_h;
    r.da = e.dx_per_hour - kEarthRotation * o.p * cos_h;
    r.db = e.dy_per_hour - kEarthRotation * o.p * sin_d * sin_h;
    r.n2 = r.da * r.da + r.db * r.db;
    return r;
}

std::string_view no_solution_text(NoSolution why) {
    switch (why) {
        case NoSolution::none: return "";
        case NoSolution::time_bound: return "no solution: the time does not settle";
        case NoSolution::no_motion: return "no solution: the shadow stands still here";
        case NoSolution::not_finite: return "no solution: the values run away";
    }
    return "";
}

namespace {

// The Newton steps as they stand. time_bound when they keep on moving.
Approach plain_approach(const PathElements& e, float longitude_rad, ObserverTerms o, float t_start) {
    Approach r;
    r.t = t_start;
    for (int pass = 1;; ++pass) {
        r.last = axis_offset(e, longitude_rad, o, r.t);
        if (!finite(r.last)) {
            r.no_solution = NoSolution::not_finite;
            return r;
        }
        if (!(r.last.n2 > 0)) {
            r.no_solution = NoSolution::no_motion;
            return r;
        }
        const float tau = (r.last.a * r.last.da + r.last.b * r.last.db) / r.last.n2;
        r.t = r.t - tau;
        if (!std::isfinite(r.t)) {
            r.no_solution = NoSolution::not_finite;
            return r;
        }
        if (!(std::fabs(tau) > kTimeTolerance)) return r;
        if (pass == kMaxTimePasses) {
            r.no_solution = NoSolution::time_bound;
            return r;
        }
    }
}

float distance_squared(const AxisOffset& o) { return o.a * o.a + o.b * o.b; }

// The same steps, each cut by halves until it brings the place nearer the axis: they cannot
// circle round a point the plain steps overshoot (a place whose circle about the Earth's axis
// is small against its distance from the shadow's axis).
Approach damped_approach(const PathElements& e, float longitude_rad, ObserverTerms o, float t_start) {
    Approach r;
    r.t = t_start;
    r.last = axis_offset(e, longitude_rad, o, r.t);
    for (int pass = 1; pass <= kMaxTimePasses; ++pass) {
        if (!finite(r.last) || !(r.last.n2 > 0)) break;
        float tau = (r.last.a * r.last.da + r.last.b * r.last.db) / r.last.n2;
        if (!std::isfinite(tau)) break;
        if (!(std::fabs(tau) > kTimeTolerance)) {
            r.t = r.t - tau;  // settled: the values of the last pass are those before its step
            return r;
        }
        const float d2 = distance_squared(r.last);
        AxisOffset next = axis_offset(e, longitude_rad, o, r.t - tau);
        for (int halving = 0; halving < 40 && !(distance_squared(next) < d2); ++halving) {
            tau /= 2;
            next = axis_offset(e, longitude_rad, o, r.t - tau);
        }
        if (!(distance_squared(next) < d2)) break;  // no step brings it nearer: a stationary point
        r.t = r.t - tau;
        r.last = next;
    }
    r.no_solution = NoSolution::time_bound;
    return r;
}

}  // namespace

Approach closest_approach(const PathElements& e, float longitude_rad, ObserverTerms o, float t_start) {
    const Approach plain = plain_approach(e, longitude_rad, o, t_start);
    if (plain.no_solution != NoSolution::time_bound) return plain;
    // Where the plain steps never settle, the cut steps may still find the closest approach.
    return damped_approach(e, longitude_rad, o, t_start);
}

float star_altitude_sine(const PathElements& e, const AxisOffset& last, ObserverTerms o) {
    return std::sin(e.star_dec_rad) * o.q + std::cos(last.h) * std::cos(e.star_dec_rad) * o.p;
}

float sun_altitude_sine(const PathElements& e, const AxisOffset& last, ObserverTerms o) {
    const auto sun_dec = static_cast<float>(e.sun_dec / kDegreesPerRadian5Figures);
    const auto hour_angle = static_cast<float>((e.star_ra_minus_gst - e.sun_ra_minus_gst) / kDegreesPerRadian5Figures + last.h);
    return std::sin(sun_dec) * o.q + std::cos(hour_angle) * std::cos(sun_dec) * o.p;
}

float star_azimuth(const PathElements& e, const AxisOffset& last, float latitude_deg) {
    const double phi = latitude_deg / kDegreesPerRadian;
    const double h = last.h;
    const double d = e.star_dec_rad;
    // From the south, westwards; turned to from the north, eastwards.
    double az = std::atan2(std::sin(h), std::cos(h) * std::sin(phi) - std::tan(d) * std::cos(phi)) * kDegreesPerRadian + 180;
    if (az >= 360) az -= 360;
    return static_cast<float>(az);
}

PathPoint path_point(const PathElements& e, float longitude_deg, float offset) {
    PathPoint r;
    r.longitude = longitude_deg;
    const auto longitude_rad = static_cast<float>(longitude_deg / kDegreesPerRadian);
    float phi = 0;
    float t = 0;
    int k = 0;
    float phi_prev = 0;
    float miss_prev = 0;
    ObserverTerms o;
    AxisOffset last;
    for (;;) {
        if (!normalise_latitude(phi)) {
            r.no_solution = NoSolution::not_finite;
            break;
        }
        o = observer_terms(phi);
        const Approach approach = closest_approach(e, longitude_rad, o, t);
        t = approach.t;
        last = approach.last;
        if (approach.no_solution != NoSolution::none) {
            r.no_solution = approach.no_solution;
            break;
        }
        // Signed distance of the place from the line, Earth radii.
        const float miss = (last.a * last.db - last.b * last.da) / std::sqrt(last.n2) - offset;
        if (k == 0) {
            k = 1;
            phi_prev = phi;
            miss_prev = miss;
            phi = phi + kFirstLatitudeStep;
            continue;
        }
        ++k;
        if (miss == miss_prev) break;
        if (k < kMaxEvaluations) {
            const float s = (phi - phi_prev) * miss / (miss_prev - miss);
            phi_prev = phi;
            miss_prev = miss;
            phi = phi + s;
            if (std::fabs(s) < kLatitudeTolerance) {
                r.converged = std::isfinite(phi);
                if (!r.converged) r.no_solution = NoSolution::not_finite;
                break;
            }
        }
        if (k >= kMaxEvaluations) break;
    }
    r.latitude = phi;
    r.t = t;
    r.ut = t + e.t0_hours;
    if (r.no_solution != NoSolution::none) return r;
    r.star_sine = star_altitude_sine(e, last, o);
    r.sun_sine = sun_altitude_sine(e, last, o);
    if (r.listed()) {
        r.star_altitude = asin_degrees(r.star_sine);
        r.sun_altitude = asin_degrees(r.sun_sine);
        r.star_azimuth = star_azimuth(e, last, r.latitude);
    }
    return r;
}

std::vector<float> path_longitudes(const PathElements& e) {
    const float l0 = std::floor(e.star_ra_minus_gst);
    std::vector<float> out;
    for (int i = 0; i <= 180; ++i) out.push_back(l0 - 180 + static_cast<float>(2 * i));
    return out;
}

PathLine path_line(const PathElements& e, float offset) {
    PathLine line;
    line.offset = offset;
    for (float longitude : path_longitudes(e)) line.points.push_back(path_point(e, longitude, offset));
    return line;
}

float cross_track_sigma(const PathElements& e, float sigma_x, float sigma_y) {
    const float v = std::hypot(e.dx_per_hour, e.dy_per_hour);
    if (!(v > 0)) return 0;
    return std::hypot(sigma_x * e.dy_per_hour, sigma_y * e.dx_per_hour) / v;
}

EventPath event_path(const PathElements& e, float diameter_km, float sigma_x, float sigma_y) {
    EventPath path;
    path.elements = e;
    path.centre = path_line(e, 0);
    const float half_width = diameter_km / 6378 / 2;
    path.left_edge = path_line(e, half_width);
    path.right_edge = path_line(e, -half_width);
    const float sigma = cross_track_sigma(e, sigma_x, sigma_y);
    path.has_sigma = sigma > 0;
    if (path.has_sigma) {
        path.left_sigma = path_line(e, sigma);
        path.right_sigma = path_line(e, -sigma);
    }
    return path;
}

}  // namespace zelmar::paths
