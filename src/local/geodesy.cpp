/*
 * Solves the two geodesic problems on the WGS84 ellipsoid and places a site against the Earth's
 * axis. ground_point_at goes from a start, azimuth and distance to the end point; ground_line goes
 * from two points to distance and azimuth. Both work on an auxiliary sphere with reduced
 * latitudes, repeat a correction until it stops changing, and share coefficients and delta_sigma
 * for the step between arc and ground length. They return nothing if kMaxSteps passes do not
 * settle it, so callers must test the result.
 */
#include "local/geodesy.hpp"

#include <cmath>

#include "time/angle_constants.hpp"

namespace zelmar::local {

using time::kDegreesPerRadian;

namespace {

// The polar radius, about 6356.752 km.
constexpr double kWgs84B_km = kWgs84A_km * (1 - kWgs84F);
constexpr int kMaxSteps = 200;
// About 6 micrometres on the ground.
constexpr double kSettled = 1e-12;  // radians

// Vincenty's series in the geodesic's u^2: the coefficients A and B, and the length of arc
// on the auxiliary sphere that the ellipsoid adds, from sigma and 2 sigma_m.
struct Coefficients {
    double a, b;
};
Coefficients coefficients(double cos2_alpha) {
    // Zero for a geodesic along the equator, where cos2_alpha is 0; then a is 1 and b is 0, and
    // delta_sigma adds nothing.
    const double u2 = cos2_alpha * (kWgs84A_km * kWgs84A_km - kWgs84B_km * kWgs84B_km) / (kWgs84B_km * kWgs84B_km);
    return {1 + u2 / 16384 * (4096 + u2 * (-768 + u2 * (320 - 175 * u2))),
            u2 / 1024 * (256 + u2 * (-128 + u2 * (74 - 47 * u2)))};
}
// ground_point_at adds this to the arc and ground_line subtracts it, because they run the same
// relation in opposite directions.
double delta_sigma(double big_b, double sin_sigma, double cos_sigma, double cos_2sigma_m) {
    return big_b * sin_sigma *
           (cos_2sigma_m + big_b / 4 *
                               (cos_sigma * (-1 + 2 * cos_2sigma_m * cos_2sigma_m) -
                                big_b / 6 * cos_2sigma_m * (-3 + 4 * sin_sigma * sin_sigma) *
                                    (-3 + 4 * cos_2sigma_m * cos_2sigma_m)));
}

}  // namespace

SiteTerms site_terms(double latitude_deg, double height_m) {
    const double phi = latitude_deg / kDegreesPerRadian;
    const double e2 = kWgs84F * (2 - kWgs84F);
    // The radius of curvature across the meridian. At sea level the equator gives p = 1, q = 0,
    // and a pole gives p near 0 and q = 1 - f, about 0.99665.
    const double n = kWgs84A_km / std::sqrt(1 - e2 * std::sin(phi) * std::sin(phi));
    const double h = height_m / 1000;
    return {(n + h) * std::cos(phi) / kWgs84A_km, (n * (1 - e2) + h) * std::sin(phi) / kWgs84A_km};
}

std::optional<GroundPoint> ground_point_at(GroundPoint from, double azimuth_deg, double distance_km) {
    const double b = kWgs84B_km, f = kWgs84F;
    const double alpha1 = azimuth_deg / kDegreesPerRadian;
    const double sin_alpha1 = std::sin(alpha1), cos_alpha1 = std::cos(alpha1);
    // Reduced latitude, which puts the point on the auxiliary sphere; the factor (1 - f) is undone
    // when phi2 is formed.
    const double tan_u1 = (1 - f) * std::tan(from.latitude / kDegreesPerRadian);
    const double cos_u1 = 1 / std::sqrt(1 + tan_u1 * tan_u1), sin_u1 = tan_u1 * cos_u1;
    const double sigma1 = std::atan2(tan_u1, cos_alpha1);
    const double sin_alpha = cos_u1 * sin_alpha1;
    const double cos2_alpha = 1 - sin_alpha * sin_alpha;
    const auto [big_a, big_b] = coefficients(cos2_alpha);
    // First guess without the correction. big_b stays below 0.002, so each pass changes sigma far
    // less than the one before. A distance of 0 settles at once and gives back the starting point.
    double sigma = distance_km / (b * big_a);
    double sin_sigma = 0, cos_sigma = 0, cos_2sigma_m = 0;
    bool settled = false;
    for (int step = 0; step < kMaxSteps; ++step) {
        cos_2sigma_m = std::cos(2 * sigma1 + sigma);
        sin_sigma = std::sin(sigma);
        cos_sigma = std::cos(sigma);
        const double next = distance_km / (b * big_a) + delta_sigma(big_b, sin_sigma, cos_sigma, cos_2sigma_m);
        const bool done = std::fabs(next - sigma) < kSettled;
        sigma = next;
        if (done) {
            settled = true;
            break;
        }
    }
    // A distance that is not a number also ends here, since its comparison with kSettled is false
    // on each pass.
    if (!settled) return std::nullopt;
    // The last pass changed sigma after these were computed, so they are taken again from the
    // final value.
    cos_2sigma_m = std::cos(2 * sigma1 + sigma);
    sin_sigma = std::sin(sigma);
    cos_sigma = std::cos(sigma);
    const double x = sin_u1 * sin_sigma - cos_u1 * cos_sigma * cos_alpha1;
    const double phi2 = std::atan2(sin_u1 * cos_sigma + cos_u1 * sin_sigma * cos_alpha1,
                                   (1 - f) * std::sqrt(sin_alpha * sin_alpha + x * x));
    const double lambda = std::atan2(sin_sigma * sin_alpha1, cos_u1 * cos_sigma - sin_u1 * sin_sigma * cos_alpha1);
    const double c = f / 16 * cos2_alpha * (4 + f * (4 - 3 * cos2_alpha));
    // Takes the longitude difference on the sphere back to the ellipsoid.
    const double l = lambda - (1 - c) * f * sin_alpha *
                                  (sigma + c * sin_sigma *
                                               (cos_2sigma_m + c * cos_sigma * (-1 + 2 * cos_2sigma_m * cos_2sigma_m)));
    double longitude = from.longitude + l * kDegreesPerRadian;
    // Brings the result into -180 to 180: 179.9 plus 0.2 becomes -179.9, and a start given as 200
    // comes back as about -160.
    longitude = std::remainder(longitude, 360.0);
    if (!std::isfinite(phi2) || !std::isfinite(longitude)) return std::nullopt;
    return GroundPoint{longitude, phi2 * kDegreesPerRadian};
}

std::optional<GroundLine> ground_line(GroundPoint from, GroundPoint to) {
    const double b = kWgs84B_km, f = kWgs84F;
    // The shorter way round: from 179 to -179 is 2 degrees, not -358.
    const double l = std::remainder(to.longitude - from.longitude, 360.0) / kDegreesPerRadian;
    const double u1 = std::atan((1 - f) * std::tan(from.latitude / kDegreesPerRadian));
    const double u2 = std::atan((1 - f) * std::tan(to.latitude / kDegreesPerRadian));
    const double sin_u1 = std::sin(u1), cos_u1 = std::cos(u1), sin_u2 = std::sin(u2), cos_u2 = std::cos(u2);
    // The longitude difference on the sphere starts as that on the ellipsoid and is corrected
    // until it holds still.
    double lambda = l;
    double sin_sigma = 0, cos_sigma = 0, sigma = 0, cos2_alpha = 0, cos_2sigma_m = 0, sin_lambda = 0, cos_lambda = 0;
    bool settled = false;
    for (int step = 0; step < kMaxSteps; ++step) {
        sin_lambda = std::sin(lambda);
        cos_lambda = std::cos(lambda);
        sin_sigma = std::hypot(cos_u2 * sin_lambda, cos_u1 * sin_u2 - sin_u1 * cos_u2 * cos_lambda);
        // Must come before the division by sin_sigma below.
        if (sin_sigma == 0) return GroundLine{0, 0};  // the same point
        cos_sigma = sin_u1 * sin_u2 + cos_u1 * cos_u2 * cos_lambda;
        sigma = std::atan2(sin_sigma, cos_sigma);
        const double sin_alpha = cos_u1 * cos_u2 * sin_lambda / sin_sigma;
        cos2_alpha = 1 - sin_alpha * sin_alpha;
        // The 0 only avoids dividing by zero: with cos2_alpha at 0, c and big_b are 0 too, so the
        // value has no effect.
        cos_2sigma_m = cos2_alpha != 0 ? cos_sigma - 2 * sin_u1 * sin_u2 / cos2_alpha : 0;  // on the equator
        const double c = f / 16 * cos2_alpha * (4 + f * (4 - 3 * cos2_alpha));
        const double next =
            l + (1 - c) * f * sin_alpha *
                    (sigma + c * sin_sigma * (cos_2sigma_m + c * cos_sigma * (-1 + 2 * cos_2sigma_m * cos_2sigma_m)));
        const bool done = std::fabs(next - lambda) < kSettled;
        lambda = next;
        if (done) {
            settled = true;
            break;
        }
    }
    if (!settled) return std::nullopt;
    const auto [big_a, big_b] = coefficients(cos2_alpha);
    GroundLine line;
    line.distance_km = b * big_a * (sigma - delta_sigma(big_b, sin_sigma, cos_sigma, cos_2sigma_m));
    line.azimuth_deg =
        std::atan2(cos_u2 * std::sin(lambda), cos_u1 * sin_u2 - sin_u1 * cos_u2 * std::cos(lambda)) * kDegreesPerRadian;
    // atan2 gives -180 to 180; due west, -90, becomes 270.
    if (line.azimuth_deg < 0) line.azimuth_deg += 360;
    return line;
}

}  // namespace zelmar::local
