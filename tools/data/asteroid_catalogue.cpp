/*
 * Gathers two lists of asteroids in a map keyed by number, then walks the map in ascending order,
 * counts what it finds and moves the entries whose number fits the record's field into the result.
 */
#include "data/asteroid_catalogue.hpp"

#include <map>

#include "elements/asteroid_number.hpp"

namespace zelmar::data {

MergedAsteroids merge_asteroids(const std::vector<AsteroidElements>& jpl,
                                const std::vector<AsteroidElements>& mpcorb) {
    MergedAsteroids out;
    std::map<long, AsteroidElements> by_number;
    std::map<long, bool> orbit_from_mpcorb;
    for (const auto& el : jpl) by_number[el.number] = el;
    for (const auto& el : mpcorb) {
        // try_emplace leaves an entry that is already there untouched, so a number seen before, in
        // the JPL list or earlier in this one, goes on to the merge, where its old G and diameter
        // can still be read.
        auto [it, fresh] = by_number.try_emplace(el.number, el);
        orbit_from_mpcorb[el.number] = true;
        if (fresh) continue;
        AsteroidElements merged = el;
        if (!merged.slope_g) merged.slope_g = it->second.slope_g;
        if (!merged.diameter_km) merged.diameter_km = it->second.diameter_km;
        if (merged.name.empty()) merged.name = it->second.name;
        it->second = std::move(merged);
    }
    for (auto& [number, el] : by_number) {
        if (number < 1 || number > elements::kLargestAsteroidNumber) {
            ++out.too_large;
            continue;
        }
        if (orbit_from_mpcorb.count(number)) ++out.from_mpcorb;
        if (el.diameter_km && *el.diameter_km > 0) ++out.measured_diameters;
        out.asteroids.push_back(std::move(el));
    }
    return out;
}

}  // namespace zelmar::data
