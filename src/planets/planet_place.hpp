#pragma once
// Where a major planet stands in the sky and how it looks: the apparent place for the planet
// search (right ascension and declination referred to the equator and equinox of J2000.0,
// the frame of the catalogue stars, corrected for light time) and the aspect written with
// each planet event (bright limb, phase, magnitude, pole).
#include <string_view>

#include "ephemeris/tree_ephemeris.hpp"

namespace zelmar::planets {

// The fixed data of a planet. Radius in Earth equatorial radii; pole of rotation in degrees.
struct PlanetData {
    std::string_view name;  // 7 characters
    float radius_er = 0;
    bool has_pole = false;
    double pole_ra_deg = 0;
    double pole_dec_deg = 0;
};

// Planets 1, 2 and 4 to 9; the Earth (3) and any other number give a nameless planet of
// radius 0.
const PlanetData& planet_data(int planet);

// The values of an apparent-place computation that its physical data need.
struct LastPlace {
    float sun_ra = 0;           // the Sun seen from the Earth, radians
    float sun_dec = 0;
    double earth_sun_au = 0;    // R
    double planet_sun_au = 0;   // r
    double distance_au = 0;     // Delta, planet to Earth
    float ra = 0;               // the planet's place, radians
    float dec = 0;
};

struct PlanetPlace {
    double ra_rad = 0;       // [0, 2 pi)
    double dec_rad = 0;
    double distance_au = 0;  // geocentric
    LastPlace last;
};

// The place of planet 1 to 8 (not 3) at jd, dynamical time. threshold is that of the series
// for the Earth and the light-time-corrected planet; the light-time distance itself comes from
// a coarse position (0.0001). A missing coefficient file goes to the error trap, as every
// evaluation of the series does. Computed from the tree's files alone: nothing is drawn.
PlanetPlace planet_apparent_position(ephemeris::TreeEphemeris& files, int planet, double jd, float threshold);

// The aspect of the planet at the place last computed. Degrees, except the magnitude.
struct PhysicalData {
    double sun_position_angle = 0;   // of the bright limb, [0, 360)
    double phase_angle = 0;          // [0, 180]
    double magnitude = 0;            // visual
    double pole_position_angle = 0;  // of the north pole, -90 to 270
    double earth_latitude_b = 0;     // planetocentric latitude of the Earth
};
PhysicalData planet_physical_data(int planet, const LastPlace& last);

// The visual magnitude law of a planet: r and delta in AU, phase angle i and the Earth's
// planetocentric latitude b in degrees (b only counts for Saturn's rings).
double planet_magnitude(int planet, double r_au, double delta_au, double phase_deg, double b_deg);

}  // namespace zelmar::planets
