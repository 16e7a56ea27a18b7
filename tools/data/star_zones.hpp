#pragma once
// How the catalogue's stars are split into the zone files and numbered.
//
// Who reads which files: the asteroid search reads, for a day's declination band widened
// by 0.7 degrees, the main zones of the band's two ends, the supplement zones of its two
// ends, and always ppm400 last, passing over the ppm400 stars that carry the skip flag. The
// planet search and the finder chart read the main and supplement zones only, never ppm400.
//
// So that each of them meets every star exactly once:
// - Every star is in exactly one main or supplement zone, the one whose declination band
//   holds it. The asteroid search widens its band by 0.7 degrees, more than the 0.002
//   radians (0.11 degrees) its star test allows, so the zone of every star that can pass
//   the test is among the zones it names; the finder chart widens by 1 degree for a chart
//   of 1 degree. (The planet search widens by 0.1 degrees only: a star 0.10 to 0.11 degrees
//   past a zone edge may be missed there, but it is far outside any planet's shadow.)
// - A star goes to a supplement zone only when it is one of the faint Tycho-2 stars (the
//   stellarium file of V 9 to 10.5) and its declination has a supplement zone: below +10
//   and not exactly 0. Everything else, the Hipparcos-based files (the whole sky to V 9 and
//   the fainter Hipparcos stars) and the faint stars north of +10 and at 0, is in the main
//   zones. This keeps the main catalogue's numbers below
//   400001 and the supplement's below 1000000, the six digits the program shows.
// - ppm400, the bright-star supplement, repeats the stars of V 6.0 and brighter, every
//   entry with the skip flag set: the asteroid search reads it and passes them all over
//   (they are found in their zones), the other readers never open it. A star in ppm400
//   without the flag would be found twice by the asteroid search, or, if it were left out
//   of its zone, never by the planet search and the finder chart.
// The readers' zone choice takes every zone the widened band touches (also ppm-00N when a
// fast body crosses all of it in a day), and a band reaching past a pole takes the polar
// zone ppm80 / ppm-80, which runs to the pole.
//
// Numbers: main zones from 1, north to south (ppm80 first); ppm400 from 400001; supplement
// zones from 700001, north to south (ppm700 first). Within a zone the stars are in order of
// right ascension as stored (then declination, magnitude and their place in the source
// files), so the same sources always give the same numbers.
#include <string>
#include <vector>

#include "data/ppm_record.hpp"

namespace zelmar::data {

enum class ZoneRole { main, bright, supplement };

// One star on its way into the zone files.
struct CatalogueStar {
    PpmStar ppm;                 // as it will be stored
    long hip = 0;                // Hipparcos number, 0 when none
    char component = ' ';        // Hipparcos component letter, ' ' when single
    bool faint_tycho = false;    // from the faint Tycho-2 file: may go to a supplement zone
    bool position_from_reference = false;  // J2000 position taken from the reference list
    int catalogue = 0;           // source file and record there: the last sort key
    long record = 0;
};

struct ZonePlacement {
    std::size_t star = 0;        // index into the stars given to plan_zones
    long number = 0;             // catalogue number
    long duplicate_of = 0;       // ppm400: the number of the same star in its zone
};

struct PlannedZone {
    std::string name;            // base name, "ppm00"
    ZoneRole role = ZoneRole::main;
    long first_number = 0;
    std::vector<ZonePlacement> stars;  // in file order
};

// The zones in the order of their numbers: the 19 main zones, ppm400, the 10 supplement
// zones.
std::vector<std::string> zone_names(ZoneRole role);

constexpr long kMainFirstNumber = 1;
constexpr long kBrightFirstNumber = 400001;
constexpr long kSupplementFirstNumber = 700001;
constexpr int kBrightMagnitudeCode = 160;  // V 6.0: (6.0 + 10) * 10

// Where a star of this declination (degrees) and kind is stored.
std::string zone_of(double dec_deg, bool faint_tycho);

// Splits and numbers the stars; every zone must receive at least one star, and the numbers
// must fit their ranges (a zone file with no star would make its index point at the
// header). Throws std::runtime_error otherwise.
std::vector<PlannedZone> plan_zones(const std::vector<CatalogueStar>& stars);

}  // namespace zelmar::data
