#pragma once
// The exact ephemeris of an asteroid as the search and the review call it: the elements of a
// record of the asteroid position file (or of the elements file), their 10-day rates, an
// instant, an observatory code (500 for the Earth's centre) and the precision of the
// planetary theory for the Earth.
#include "catalogue/apparent_place.hpp"
#include "elements/asteroid_record.hpp"
#include "ephemeris/tree_ephemeris.hpp"

namespace zelmar::catalogue {

// The numbers of a record: the epoch's date fields (whole day only) made a Julian Day, the
// angles, e, a, q and the magnitude constants read as numbers.
EphemerisElements ephemeris_elements(const elements::AsteroidRecord& record);

// The rates from two consecutive records (later minus earlier, with the turns taken out).
ElementRates element_rates(const elements::AsteroidRecord& earlier, const elements::AsteroidRecord& later);

// The apparent place at jd (dynamical time). The Earth comes from the planetary theory at
// jd with the given amplitude threshold (0: every term); any code but 500 reads its record
// of observty.iau (a code past the end of the file reads as the Earth's centre). Computed
// from the tree's files alone: nothing is drawn.
ApparentPlace asteroid_ephemeris(ephemeris::TreeEphemeris& files, const elements::AsteroidRecord& base,
                                 const ElementRates& rates, double jd, int observatory_code, float precision);

// The same from the record's numbers and the Earth's place at jd, for a caller that keeps
// them (the planetary theory gives the Earth's place).
ApparentPlace asteroid_ephemeris(platform::Files& files, const EphemerisElements& base, const ElementRates& rates,
                                 double jd, int observatory_code, const EarthPlace& earth);

}  // namespace zelmar::catalogue
