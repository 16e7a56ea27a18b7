#include "time/angle_constants.hpp"
#include "time/universal_time.hpp"

#include <cmath>

namespace zelmar::time {

UniversalTime universal_time(double jd_i, float t_hours, float delta_t_hours) {
    UniversalTime ut{jd_i, t_hours - delta_t_hours};
    if (!std::isfinite(ut.t0)) return ut;
    // Whole days at once when they are many (a typed Delta T of years): the loops below then
    // turn at most twice, and a 32-bit hour that 24 no longer changes cannot hold them.
    if (std::fabs(ut.t0) >= 48) {
        const double days = std::floor(static_cast<double>(ut.t0) / 24);
        ut.jd0 += days;
        ut.t0 = static_cast<float>(static_cast<double>(ut.t0) - 24 * days);
        if (!(ut.t0 >= 0 && ut.t0 < 24)) ut.t0 = 0;
    }
    while (ut.t0 >= 24) {
        ut.jd0 += 1;
        ut.t0 -= 24;
    }
    while (ut.t0 < 0) {
        ut.jd0 -= 1;
        ut.t0 += 24;
    }
    return ut;
}

double greenwich_sidereal_degrees(double jd0, float t0) {
    double g = ((jd0 - 2415020) * 628.331951 / 36525 + 1.73993589 + t0 * 6.30038867 / 24) * kDegreesPerRadian;
    g -= 360 * std::floor(g / 360);
    return g;
}

}  // namespace zelmar::time
