/*
 * Rotates a place on the Earth into the frame of a chosen centre, by way of geocentric latitude
 * and radians, and scales the three coordinates of the result.
 */
#include "events/projection.hpp"

#include <cmath>

#include "time/angle_constants.hpp"

namespace zelmar::events {

ProjectedPoint project_point(float longitude, float latitude, float centre_longitude, float centre_latitude,
                             float scale) {
    // Single precision throughout.
    using time::kDegreesPerRadianF;
    // At latitude 45 the sine is 1, so the angle used below is about 44.808 degrees.
    const float lat_rad = latitude / kDegreesPerRadianF;
    // Geocentric latitude, degrees: the flattening's correction to first order.
    const float geocentric_lat = latitude - 0.1924278f * std::sin(2 * lat_rad);
    const float phi = geocentric_lat / kDegreesPerRadianF;
    // Needs no wrapping to one turn, since only its sine and cosine are used.
    const float dlambda = (longitude - centre_longitude) / kDegreesPerRadianF;
    const float phi0 = centre_latitude / kDegreesPerRadianF;
    ProjectedPoint p;
    p.x = scale * std::sin(dlambda) * std::cos(phi);
    p.y = scale * (std::sin(phi) * std::cos(phi0) - std::cos(phi) * std::sin(phi0) * std::cos(dlambda));
    p.z = scale * (std::sin(phi) * std::sin(phi0) + std::cos(phi) * std::cos(phi0) * std::cos(dlambda));
    return p;
}

}  // namespace zelmar::events
