#pragma once
// The fundamental plane: through the Earth's centre, perpendicular to the direction of the
// star, X towards the east and Y towards the north, in Earth equatorial radii.
namespace zelmar::search {

constexpr double kEarthRadiusAu = 4.26345e-5;

// Where the body's shadow axis crosses the fundamental plane. Angles in radians; distance_au
// is the body's geocentric distance.
struct ShadowPoint {
    float x = 0;
    float y = 0;
};
ShadowPoint shadow_coordinates(double ra_body, double ra_star, double dec_body, double dec_star, float distance_au);

// The straight track of the shadow over a time bracket from a to b.
struct Track {
    float u = 0, v = 0;  // motion over the bracket
    float n = 0;         // its length
    float p = 0;         // a . (u, v)
    float d = 0;         // signed distance of the track from the Earth's centre, Earth radii
    float f = 0;         // fraction of the bracket from its start to the closest approach
};
Track track_between(ShadowPoint a, ShadowPoint b);

}  // namespace zelmar::search
