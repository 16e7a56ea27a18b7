#pragma once
// A low-precision Sun and Moon, enough to tell an observer how far the Moon stands from an
// occulted star and how much of it is lit.
namespace zelmar::ephemeris {

struct MoonSeparation {
    float distance_deg;          // Moon to star, 0 to 180 degrees
    float illuminated_percent;   // illuminated fraction of the Moon, 0 to 100
};

// Equatorial places of the Moon and the Sun (radians, equinox of date) at jd.
struct SunMoonPlaces {
    float moon_ra, moon_dec;
    float sun_ra, sun_dec;
};
SunMoonPlaces sun_and_moon_places(double jd);

// jd: Julian date (dynamical time); the star's right ascension and declination in radians.
MoonSeparation moon_separation_and_phase(double jd, float star_ra_rad, float star_dec_rad);

}  // namespace zelmar::ephemeris
