#pragma once
// The observer's place seen along a direction in the sky: the orthographic projection of a
// point of the Earth onto the plane perpendicular to the star (or the Sun) through the Earth's
// centre. The selection of events and the globes of the plots share it.
namespace zelmar::events {

// x towards the east of the plane, y towards its north, z towards the direction projected
// along, all in the unit of `scale` (Earth radii with scale 1, pixels on a globe). z > 0: the
// place sees the direction above its horizon; with scale 1, z is the sine of its altitude.
struct ProjectedPoint {
    float x = 0;
    float y = 0;
    float z = 0;
};

// longitude east and geodetic latitude of the place, degrees; the centre is the sub-point of
// the direction (its right ascension minus Greenwich sidereal time, and its declination),
// degrees. The place is taken on a sphere of radius 1: only its latitude is made geocentric.
ProjectedPoint project_point(float longitude, float latitude, float centre_longitude, float centre_latitude,
                             float scale);

}  // namespace zelmar::events
