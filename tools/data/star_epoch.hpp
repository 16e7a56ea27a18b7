#pragma once
// Some Hipparcos entries of the stellarium catalogues still carry the position of the
// Hipparcos epoch, 1991.25, though the catalogue is meant to be J2000: such a star sits
// about 8.75 years of its proper motion behind its J2000 place (34" for omicron-2 Eridani).
// Nothing in the record marks them, so we find them against the J2000 list of kstars-data:
// a star whose offset from its counterpart there lies along its own proper motion, about
// 8 years' worth of it, takes the counterpart's J2000 position. Fainter stars than that list
// holds (V 9) cannot be checked and keep the catalogue's position.
#include <vector>

#include "data/kstars_stars.hpp"
#include "data/stellarium_stars.hpp"

namespace zelmar::data {

struct EpochCheck {
    long checked = 0;     // catalogue stars bright enough to be in the reference list
    long matched = 0;     // of those, found there within 1" as they are
    long corrected = 0;   // found there a proper-motion lag away, and moved to J2000
};

// Checks every star of V 9.6 and brighter; sets corrected[i] for the stars it moved (the
// vector is resized to the stars' count).
EpochCheck bring_to_j2000(std::vector<StellariumStar>& stars, const std::vector<ReferenceStar>& reference,
                          std::vector<bool>& corrected);

}  // namespace zelmar::data
