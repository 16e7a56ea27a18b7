#include "local/local_circumstances.hpp"

#include <algorithm>
#include <cmath>

#include "ephemeris/moon.hpp"
#include "local/geodesy.hpp"
#include "paths/path_geometry.hpp"
#include "planets/planet_contacts.hpp"
#include "events/occelmnt.hpp"
#include "time/angle_constants.hpp"
#include "time/calendar.hpp"

namespace zelmar::local {

using time::kDegreesPerRadian;

namespace {

constexpr double kRotation = 0.2625161;       // the Earth's sidereal rotation, radians an hour
constexpr double kTimeSettled = 1e-8;         // hours: 36 microseconds
constexpr int kMaxTimeSteps = 100;
constexpr double kGradientStepKm = 1;         // the cross-track direction from places 1 km off
constexpr double kLevelSettledEr = 1e-8;      // 0.06 m
constexpr int kMaxLevelSteps = 40;
constexpr double kMaxGroundKm = 20000;        // no line of the ground lies further

// The event's elements in double precision, in the frame of the date (as the event view gives them).
struct Elements {
    double x0, y0, dx, dy;    // the axis at T0 (the path shift added) and its hourly rates, Earth radii
    double star_dec;          // radians
    double star_ra_minus_gst; // degrees, at T0
    double sun_ra_minus_gst;  // degrees
    double sun_dec;           // degrees
};

Elements elements_of(const events::EventView& e) {
    return {e.x, e.y, e.dx_per_hour, e.dy_per_hour, e.star_dec_of_date_rad, e.star_ra_minus_gst, e.sun_ra_minus_gst,
            e.sun_dec};
}

// The axis minus the site on the fundamental plane at t hours from T0, and its rates.
struct Offset {
    double h = 0;          // the star's hour angle at the site, radians
    double a = 0, b = 0;
    double da = 0, db = 0;
};

Offset offset_at(const Elements& el, double longitude_deg, SiteTerms s, double t) {
    Offset o;
    o.h = (longitude_deg - el.star_ra_minus_gst) / kDegreesPerRadian + kRotation * t;
    const double sin_h = std::sin(o.h), cos_h = std::cos(o.h);
    const double sin_d = std::sin(el.star_dec), cos_d = std::cos(el.star_dec);
    o.a = el.x0 + el.dx * t - s.p * sin_h;
    o.b = el.y0 + el.dy * t - s.q * cos_d + s.p * sin_d * cos_h;
    o.da = el.dx - kRotation * s.p * cos_h;
    o.db = el.dy - kRotation * s.p * sin_d * sin_h;
    return o;
}

// The site's closest approach to the axis by Newton steps from t (hours from T0); each step
// is cut by halves until it brings the site nearer.
struct Approach {
    double t = 0;
    Offset at;
    double miss = 0;  // signed, Earth radii
    bool settled = false;
};

Approach approach_from(const Elements& el, double longitude_deg, SiteTerms s, double t) {
    Approach r;
    r.t = t;
    r.at = offset_at(el, longitude_deg, s, t);
    for (int step = 0; step < kMaxTimeSteps; ++step) {
        const double n2 = r.at.da * r.at.da + r.at.db * r.at.db;
        if (!(n2 > 0)) break;
        double tau = (r.at.a * r.at.da + r.at.b * r.at.db) / n2;
        if (!std::isfinite(tau)) break;
        if (std::fabs(tau) < kTimeSettled) {
            r.settled = true;
            break;
        }
        const double d2 = r.at.a * r.at.a + r.at.b * r.at.b;
        Offset next = offset_at(el, longitude_deg, s, r.t - tau);
        for (int halving = 0; halving < 40 && !(next.a * next.a + next.b * next.b <= d2); ++halving) {
            tau /= 2;
            next = offset_at(el, longitude_deg, s, r.t - tau);
        }
        r.t -= tau;
        r.at = next;
    }
    const double n = std::hypot(r.at.da, r.at.db);
    r.miss = n > 0 ? (r.at.a * r.at.db - r.at.b * r.at.da) / n : std::hypot(r.at.a, r.at.b);
    return r;
}

double altitude_deg(double latitude_deg, double hour_angle_rad, double dec_rad) {
    const double phi = latitude_deg / kDegreesPerRadian;
    const double s = std::sin(phi) * std::sin(dec_rad) + std::cos(phi) * std::cos(dec_rad) * std::cos(hour_angle_rad);
    return std::asin(std::fmax(-1.0, std::fmin(1.0, s))) * kDegreesPerRadian;
}

double azimuth_deg(double latitude_deg, double hour_angle_rad, double dec_rad) {
    const double phi = latitude_deg / kDegreesPerRadian;
    const double az = std::atan2(-std::cos(dec_rad) * std::sin(hour_angle_rad),
                                 std::sin(dec_rad) * std::cos(phi) -
                                     std::cos(dec_rad) * std::sin(phi) * std::cos(hour_angle_rad)) *
                      kDegreesPerRadian;
    return az < 0 ? az + 360 : az;
}

// The miss distance of places about the site, each at its own closest approach: the level
// lines of this function on the ground are the centre line (0) and the limits (+-half width).
class MissField {
public:
    MissField(const Elements& el, const Site& site, double t) : el_(el), site_(site), t_(t) {}

    std::optional<double> at(GroundPoint g) const {
        const Approach a = approach_from(el_, g.longitude, site_terms(g.latitude, site_.height_m), t_);
        if (!a.settled) return std::nullopt;
        return a.miss;
    }

    // The change of the miss distance along the ground, Earth radii a km, east and north.
    std::optional<std::pair<double, double>> gradient() const {
        const GroundPoint here{site_.longitude, site_.latitude};
        double g[2];
        for (int k = 0; k < 2; ++k) {
            const double azimuth = k == 0 ? 90 : 0;
            const auto ahead = ground_point_at(here, azimuth, kGradientStepKm);
            const auto behind = ground_point_at(here, azimuth + 180, kGradientStepKm);
            if (!ahead || !behind) return std::nullopt;
            const auto m1 = at(*ahead), m0 = at(*behind);
            if (!m1 || !m0) return std::nullopt;
            g[k] = (*m1 - *m0) / (2 * kGradientStepKm);
        }
        if (!(std::hypot(g[0], g[1]) > 0)) return std::nullopt;
        return std::make_pair(g[0], g[1]);
    }

    // How far along the ground from the site the miss distance reaches `level`, setting out
    // across the track (along the gradient, towards the level): secant steps on the distance.
    // Also the azimuth set out on.
    std::optional<GroundLine> distance_to(double level, double miss_here, std::pair<double, double> gradient) const {
        const double sense = level >= miss_here ? 1 : -1;
        const double azimuth = std::atan2(sense * gradient.first, sense * gradient.second) * kDegreesPerRadian;
        const GroundPoint here{site_.longitude, site_.latitude};
        double d0 = 0, f0 = miss_here - level;
        if (f0 == 0) return GroundLine{0, azimuth};
        double d1 = std::fabs(f0) / std::hypot(gradient.first, gradient.second);
        for (int step = 0; step < kMaxLevelSteps; ++step) {
            if (!(d1 >= 0 && d1 < kMaxGroundKm)) return std::nullopt;
            const auto point = ground_point_at(here, azimuth, d1);
            if (!point) return std::nullopt;
            const auto m = at(*point);
            if (!m) return std::nullopt;
            const double f1 = *m - level;
            if (std::fabs(f1) < kLevelSettledEr) return GroundLine{d1, azimuth < 0 ? azimuth + 360 : azimuth};
            if (f1 == f0) return std::nullopt;
            const double d2 = d1 - f1 * (d1 - d0) / (f1 - f0);
            d0 = d1;
            f0 = f1;
            d1 = d2;
        }
        return std::nullopt;
    }

private:
    Elements el_;
    Site site_;
    double t_;
};

// north / south when the line from the centre line to the site runs more north-south than
// east-west, else east / west; and the sign of the ground distance that goes with it.
std::pair<std::string, double> side_of(double azimuth_from_line_deg) {
    const double a = azimuth_from_line_deg / kDegreesPerRadian;
    if (std::fabs(std::cos(a)) >= std::fabs(std::sin(a))) return std::cos(a) > 0 ? std::pair{"north", 1.0} : std::pair{"south", -1.0};
    return std::sin(a) > 0 ? std::pair{"east", 1.0} : std::pair{"west", -1.0};
}

}  // namespace

double normal_share(double lo, double hi) {
    return 0.5 * (std::erfc(-hi / std::sqrt(2.0)) - std::erfc(-lo / std::sqrt(2.0)));
}

LocalCircumstances local_circumstances(const events::EventView& e, const Site& site, float sigma_x, float sigma_y) {
    LocalCircumstances c;
    const Elements el = elements_of(e);
    const SiteTerms terms = site_terms(site.latitude, site.height_m);

    // From the review's time of the site, held on the sphere, to the site's own on the ellipsoid.
    events::EventView seen = e;
    events::observer_geometry(seen, static_cast<float>(site.longitude), static_cast<float>(site.latitude));
    const Approach a = approach_from(el, site.longitude, terms, seen.closest_approach_shift / 15.0);
    c.settled = a.settled;
    c.miss_er = a.miss;
    c.distance_km = std::fabs(a.miss) * kEarthRadiusKm;
    c.half_width_er = e.object_diameter_km / 2 / kEarthRadiusKm;
    c.inside = std::fabs(a.miss) < c.half_width_er;
    const double speed = std::hypot(a.at.da, a.at.db);  // Earth radii an hour, against the site
    if (c.inside && speed > 0)
        c.duration_s = 2 * std::sqrt(c.half_width_er * c.half_width_er - a.miss * a.miss) / speed * 3600;

    const events::EventDate date = events::parse_event_date(e.date_text);
    const double jd0 = time::julian_day(static_cast<float>(date.year), static_cast<float>(date.month),
                                        static_cast<float>(date.day));
    c.site_hours = e.t0_hours + a.t;
    c.site_jd = jd0 + c.site_hours / 24;

    c.star_altitude_deg = altitude_deg(site.latitude, a.at.h, el.star_dec);
    c.star_azimuth_deg = azimuth_deg(site.latitude, a.at.h, el.star_dec);
    const double sun_h = (site.longitude - el.sun_ra_minus_gst) / kDegreesPerRadian + kRotation * a.t;
    c.sun_altitude_deg = altitude_deg(site.latitude, sun_h, el.sun_dec / kDegreesPerRadian);
    const ephemeris::MoonSeparation moon = ephemeris::moon_separation_and_phase(c.site_jd, e.star_ra_rad, e.star_dec_rad);
    c.moon_distance_deg = moon.distance_deg;
    c.moon_illuminated_percent = moon.illuminated_percent;

    // Along the ground: from the site across the track to the centre line and to the nearer limit.
    if (a.settled) {
        const MissField field(el, site, a.t);
        if (const auto gradient = field.gradient()) {
            if (const auto line = field.distance_to(0, a.miss, *gradient)) {
                const auto [side, sign] = side_of(line->azimuth_deg + 180);
                c.side = side;
                c.ground_distance_km = sign * line->distance_km;
            }
            const double limit = a.miss >= 0 ? c.half_width_er : -c.half_width_er;
            if (const auto line = field.distance_to(limit, a.miss, *gradient)) c.limit_distance_km = line->distance_km;
            const double sigma_er =
                paths::cross_track_sigma(paths::path_elements(e), sigma_x, sigma_y) / 1.96;
            // A record of no width (or a damaged one) gives no chance to work out.
            if (sigma_er > 0 && c.half_width_er >= 0) {
                c.sigma_km = sigma_er / std::hypot(gradient->first, gradient->second);
                const double p =
                    normal_share((-c.half_width_er - a.miss) / sigma_er, (c.half_width_er - a.miss) / sigma_er);
                if (std::isfinite(p)) c.probability = std::clamp(p, 0.0, 1.0);
            }
        }
    }

    if (e.is_planet) {
        const auto t = site_terms(site.latitude, site.height_m);
        const paths::ObserverTerms o{static_cast<float>(t.p), static_cast<float>(t.q)};
        for (const planets::Contact& k :
             planets::planet_contacts(planets::contact_geometry(e), static_cast<float>(site.longitude), o)) {
            if (k.abandoned || k.no_solution != paths::NoSolution::none || !(std::fabs(k.miss) < k.limb_radius))
                continue;
            (k.k < 0 ? c.disappearance_hours : c.reappearance_hours) = e.t0_hours + k.t;
        }
    }
    return c;
}

}  // namespace zelmar::local
