/*
 * Formats the text of the cross-reference: a fixed heading and one line per zone placement, built
 * from the integer units the zone record stores, so the printed place is the stored one.
 */
#include "data/star_xref.hpp"

#include <cstdio>
#include <cstdlib>

namespace zelmar::data {

std::string xref_heading() {
    return "# Catalogue numbers of the star zones in \\zelmar\\starcats\\ (ppm*.dat), one line each.\r\n"
           "# Built from the star catalogues of stellarium-data (Hipparcos and Tycho-2), equinox\r\n"
           "# and epoch J2000. Notes: k = J2000 position from kstars-data's stars.dat (the source\r\n"
           "# still gave its 1991.25 position); =n = bright-star entry of ppm400 repeating PPM n,\r\n"
           "# passed over by the search. Rebuilding from the same sources gives the same numbers.\r\n"
           "#   PPM zone    RA (J2000)   Dec (J2000)      V    HIP  note\r\n";
}

std::string xref_line(const PlannedZone& zone, const ZonePlacement& placement, const CatalogueStar& star) {
    const PpmStar& p = star.ppm;
    const long ms = p.ra_ms;
    // The sign is printed separately from the raw value; taken from the degrees it would be lost
    // for -00 30.
    const long a = std::labs(p.dec_centi);
    // Seven blanks, the width of "%6ld%c", keep the note column aligned for stars without a
    // Hipparcos number.
    char hip[32] = "       ";
    if (star.hip > 0) std::snprintf(hip, sizeof hip, "%6ld%c", star.hip, star.component);
    std::string note;
    if (star.position_from_reference) note += " k";
    if (placement.duplicate_of) note += " =" + std::to_string(placement.duplicate_of);
    char line[160];
    // ra_ms 3723004 prints as 01 02 03.004, dec_centi -180050 as -00 30 00.50, and magnitude code
    // 160 as 6.0.
    std::snprintf(line, sizeof line, "%6ld %-7s %02ld %02ld %02ld.%03ld %c%02ld %02ld %02ld.%02ld %5.1f %s%s",
                  placement.number, zone.name.c_str(), ms / 3600000, ms / 60000 % 60, ms / 1000 % 60, ms % 1000,
                  p.dec_centi < 0 ? '-' : '+', a / 360000, a / 6000 % 60, a / 100 % 60, a % 100,
                  p.magnitude_code / 10.0 - 10, hip, note.c_str());
    // Drops the padding left when number, component or note is blank.
    std::string text = line;
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text + "\r\n";
}

}  // namespace zelmar::data
