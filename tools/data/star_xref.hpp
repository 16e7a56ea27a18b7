#pragma once
// ppmxref.txt beside the zone files: one line for each catalogue number, so that a star
// the program names "PPM 123456" can be found again in other catalogues (by its place, or
// its Hipparcos number where it has one). The numbers are the zone files' own.
#include <string>

#include "data/star_zones.hpp"

namespace zelmar::data {

std::string xref_heading();

// "   123 ppm80   00 01 02.345 +81 02 03.45   9.8  12345A k", CR LF at the end. The note
// is "k" for a J2000 position taken from the kstars list, "=n" for a ppm400 entry that
// repeats PPM n.
std::string xref_line(const PlannedZone& zone, const ZonePlacement& placement, const CatalogueStar& star);

}  // namespace zelmar::data
