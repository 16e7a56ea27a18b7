#pragma once
// The Earth as the WGS84 ellipsoid, for what happens at one site: the site's place against the
// Earth's axis, and distances and directions along the ground (geodesics by Vincenty's
// formulae). Angles in degrees, lengths in kilometres unless a name says otherwise.
#include <optional>

namespace zelmar::local {

constexpr double kWgs84A_km = 6378.137;
constexpr double kWgs84F = 1 / 298.257223563;

// rho cos phi' and rho sin phi' of a site: its distance from the Earth's axis and from the
// equator's plane, Earth equatorial radii.
struct SiteTerms {
    double p = 1;
    double q = 0;
};
SiteTerms site_terms(double latitude_deg, double height_m);

struct GroundPoint {
    double longitude = 0;  // degrees east
    double latitude = 0;   // geodetic, degrees
};

// The point distance_km along the ground from `from`, setting out at azimuth_deg (from north
// through east). Nothing when the formulae do not settle.
std::optional<GroundPoint> ground_point_at(GroundPoint from, double azimuth_deg, double distance_km);

// The length of the geodesic between two points, km, and its azimuth at `from`. Nothing when
// the formulae do not settle (points nearly opposite each other on the Earth).
struct GroundLine {
    double distance_km = 0;
    double azimuth_deg = 0;
};
std::optional<GroundLine> ground_line(GroundPoint from, GroundPoint to);

}  // namespace zelmar::local
