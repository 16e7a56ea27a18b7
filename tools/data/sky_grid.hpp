#pragma once
// Finds the points of a list that lie within a small angle of a direction: a hash of cubes
// of the unit-vector space, so right ascension's wrap at 0h and the poles need no care.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "data/stellarium_stars.hpp"

namespace zelmar::data {

Vec3 unit_vector(double ra_rad, double dec_rad);

// Angle between two unit vectors, radians (from the chord, exact for small angles too).
double separation_rad(const Vec3& a, const Vec3& b);

class SkyGrid {
public:
    // Queries reach at least `reach_rad` (about a tenth of a degree is the intended use).
    explicit SkyGrid(double reach_rad);
    void add(const Vec3& direction, std::uint32_t id);
    // The ids of the points within `radius_rad` (at most the reach) of the direction.
    std::vector<std::uint32_t> within(const Vec3& direction, double radius_rad) const;

private:
    struct Point {
        Vec3 direction;
        std::uint32_t id;
    };
    std::uint64_t key(long ix, long iy, long iz) const;
    long cell(double coordinate) const;
    double cell_size_;
    std::unordered_map<std::uint64_t, std::vector<Point>> cells_;
};

}  // namespace zelmar::data
