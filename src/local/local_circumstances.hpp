#pragma once
// What happens at one site: when the site passes closest to the shadow's axis, whether it is
// inside the shadow, how far along the ground it is from the centre line and from the nearer
// limit, how long the star is hidden there, how high the star and the Sun stand, and how sure
// it is when the path shift has an uncertainty. Worked from the event's fundamental-plane
// elements (the path shift added) with the site on the WGS84 ellipsoid at its height, in
// double precision; the shadow's axis moves linearly across the plane while the site turns
// with the Earth, as in the path listing.
#include <optional>
#include <string>
#include <vector>

#include "local/companions.hpp"
#include "local/site.hpp"
#include "events/event_view.hpp"

namespace zelmar::local {

constexpr double kEarthRadiusKm = 6378;  // the fundamental plane's kilometres, as the review's

struct LocalCircumstances {
    // The site's closest approach to the axis.
    double site_jd = 0;           // U.T., Julian day
    double site_hours = 0;        // hours from 0 h U.T. of the event's date (may leave 0..24)
    bool settled = false;         // false: the time did not settle; what follows is unreliable

    // Distances. The fundamental-plane one is signed as the path listing's lines: positive to
    // the left of the shadow's motion against the site.
    double miss_er = 0;                          // at the closest approach, Earth radii
    double distance_km = 0;                      // |miss_er| x 6378
    double half_width_er = 0;                    // the shadow's, Earth radii
    bool inside = false;                         // |miss_er| < half_width_er
    std::optional<double> ground_distance_km;    // along the ground, + north (or east), - south (west)
    std::string side;                            // "north", "south", "east", "west" of the centre line
    std::optional<double> limit_distance_km;     // along the ground to the nearer limit
    double duration_s = 0;                       // the star hidden at the site, 0 outside

    // With an uncertain path shift: the cross-track standard deviation on the ground, and the
    // chance that the star goes out at the site.
    std::optional<double> sigma_km;
    std::optional<double> probability;

    // The sky at the site's time.
    double star_altitude_deg = 0;
    double star_azimuth_deg = 0;   // from north through east
    double sun_altitude_deg = 0;
    double moon_distance_deg = 0;
    double moon_illuminated_percent = 0;

    // A planet event: disappearance and reappearance at the site, hours from 0 h of the date.
    std::optional<double> disappearance_hours, reappearance_hours;
};

// sigma_x, sigma_y: the path shift's uncertainties as the path correction gives them, 95%
// half-widths in Earth radii (0, 0 for none); taken as 1.96 standard deviations.
LocalCircumstances local_circumstances(const events::EventView& event, const Site& site, float sigma_x,
                                       float sigma_y);

// The normal distribution's share within [lo, hi] standard deviations.
double normal_share(double lo, double hi);

}  // namespace zelmar::local
