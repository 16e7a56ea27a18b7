#pragma once
// The asteroids of the elements file: the JPL orbits of kstars-data, and, when the user
// supplies one, the Minor Planet Center's MPCORB.DAT, merged by asteroid number.
#include <vector>

#include "data/asteroid_record.hpp"

namespace zelmar::data {

struct MergedAsteroids {
    std::vector<AsteroidElements> asteroids;  // ascending number, one per number, all writable
    long from_mpcorb = 0;                     // orbits taken from MPCORB
    long too_large = 0;                       // numbers the record's field cannot hold, even packed
    long measured_diameters = 0;              // the rest get a diameter estimated from H
};

// Where both lists hold a number, MPCORB's orbit (epoch, elements, H, G when given, name)
// replaces the JPL one and the JPL diameter and G are kept, since MPCORB has no diameter and
// may lack G. Within one list the last entry of a number wins.
MergedAsteroids merge_asteroids(const std::vector<AsteroidElements>& jpl,
                                const std::vector<AsteroidElements>& mpcorb);

}  // namespace zelmar::data
