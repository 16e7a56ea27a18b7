#include "events/projection.hpp"

#include <cmath>

namespace zelmar::events {

ProjectedPoint project_point(float longitude, float latitude, float centre_longitude, float centre_latitude,
                             float scale) {
    // Single precision throughout, with this projection's own degree-per-radian factor.
    constexpr float kDegPerRad = 57.295779f;
    const float lat_rad = latitude / kDegPerRad;
    // Geocentric latitude, degrees: the flattening's correction to first order.
    const float geocentric_lat = latitude - 0.1924278f * std::sin(2 * lat_rad);
    const float phi = geocentric_lat / kDegPerRad;
    const float dlambda = (longitude - centre_longitude) / kDegPerRad;
    const float phi0 = centre_latitude / kDegPerRad;
    ProjectedPoint p;
    p.x = scale * std::sin(dlambda) * std::cos(phi);
    p.y = scale * (std::sin(phi) * std::cos(phi0) - std::cos(phi) * std::sin(phi0) * std::cos(dlambda));
    p.z = scale * (std::sin(phi) * std::sin(phi0) + std::cos(phi) * std::cos(phi0) * std::cos(dlambda));
    return p;
}

}  // namespace zelmar::events
