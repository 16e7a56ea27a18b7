/*
 * Files unit vectors in a hash of cubes whose edge is the reach given to the constructor. add()
 * and within() turn a direction into a cube through the same cell() and key(), so a query looks up
 * its own cube and the 26 around it, then tests the true angle of each point found there.
 */
#include "data/sky_grid.hpp"

#include <algorithm>
#include <cmath>

namespace zelmar::data {

Vec3 unit_vector(double ra_rad, double dec_rad) {
    return {std::cos(dec_rad) * std::cos(ra_rad), std::cos(dec_rad) * std::sin(ra_rad), std::sin(dec_rad)};
}

double separation_rad(const Vec3& a, const Vec3& b) {
    const double dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    // A chord c subtends 2 asin(c/2). For opposite vectors rounding can push c/2 just above 1,
    // where asin gives NaN, hence the cap.
    return 2 * std::asin(std::min(1.0, std::sqrt(dx * dx + dy * dy + dz * dz) / 2));
}

SkyGrid::SkyGrid(double reach_rad) : cell_size_(reach_rad) {}

// floor, not a plain cast: a cast would put -0.5 and 0.5 both in cell 0 and make that cell twice
// as wide.
long SkyGrid::cell(double coordinate) const { return static_cast<long>(std::floor(coordinate / cell_size_)); }

std::uint64_t SkyGrid::key(long ix, long iy, long iz) const {
    // Cells run from -1/cell_size to +1/cell_size on each axis: 21 bits each are plenty.
    constexpr long kBias = 1 << 20;
    return std::uint64_t(ix + kBias) << 42 | std::uint64_t(iy + kBias) << 21 | std::uint64_t(iz + kBias);
}

void SkyGrid::add(const Vec3& direction, std::uint32_t id) {
    cells_[key(cell(direction[0]), cell(direction[1]), cell(direction[2]))].push_back({direction, id});
}

// The radius must not exceed the cell size: a chord is no longer than its angle, so a match is
// then at most one cell away on each axis. The ids come in cell order, not by distance.
std::vector<std::uint32_t> SkyGrid::within(const Vec3& direction, double radius_rad) const {
    std::vector<std::uint32_t> ids;
    const long cx = cell(direction[0]), cy = cell(direction[1]), cz = cell(direction[2]);
    for (long ix = cx - 1; ix <= cx + 1; ++ix)
        for (long iy = cy - 1; iy <= cy + 1; ++iy)
            for (long iz = cz - 1; iz <= cz + 1; ++iz) {
                const auto it = cells_.find(key(ix, iy, iz));
                if (it == cells_.end()) continue;
                for (const Point& p : it->second)
                    if (separation_rad(p.direction, direction) <= radius_rad) ids.push_back(p.id);
            }
    return ids;
}

}  // namespace zelmar::data
