/*
 * Projects a body's position relative to a star onto the fundamental plane, and describes the
 * straight line between two such points.
 */
#include "search/shadow.hpp"

#include <cmath>

namespace zelmar::search {

ShadowPoint shadow_coordinates(double ra_body, double ra_star, double dec_body, double dec_star, float distance_au) {
    const double s = kEarthRadiusAu / distance_au;
    const double dra = ra_body - ra_star;
    return {static_cast<float>(std::cos(dec_body) * std::sin(dra) / s),
            static_cast<float>((std::sin(dec_body) * std::cos(dec_star) -
                                std::cos(dec_body) * std::sin(dec_star) * std::cos(dra)) /
                               s)};
}

Track track_between(ShadowPoint a, ShadowPoint b) {
    Track t;
    t.u = b.x - a.x;
    t.v = b.y - a.y;
    t.n = std::sqrt(t.u * t.u + t.v * t.v);
    t.p = a.x * t.u + a.y * t.v;
    // From (-1, 0.5) to (1, 0.5): n = 2, p = -2, d = -0.5 and f = 0.5, closest halfway.
    t.d = (a.x * t.v - a.y * t.u) / t.n;
    t.f = -t.p / (t.n * t.n);
    return t;
}

}  // namespace zelmar::search
