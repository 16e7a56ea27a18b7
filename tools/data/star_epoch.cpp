#include "data/star_epoch.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "data/sky_grid.hpp"
#include "time/angle_constants.hpp"

namespace zelmar::data {
namespace {

constexpr double kArcsecPerRad = time::kArcsecondsPerRadian;
constexpr double kBrightest = 9.6;          // the reference list ends at V 8.99; allow for other bands
constexpr double kMagnitudeAgreement = 0.6;
constexpr double kAgreeArcsec = 1.0;        // as-is counterparts lie within this
constexpr double kMinLagArcsec = 0.3;       // smaller lags are lost in the list's rounding
constexpr double kLagYearsMin = 6, kLagYearsMax = 11;

struct Offset {
    double x, y;  // arc seconds, east and north, from the reference to the catalogue star
};

Offset offset_of(const StellariumStar& s, const ReferenceStar& r) {
    double dra = s.ra_rad - r.ra_rad;
    if (dra > std::numbers::pi) dra -= 2 * std::numbers::pi;
    if (dra < -std::numbers::pi) dra += 2 * std::numbers::pi;
    return {dra * std::cos(r.dec_rad) * kArcsecPerRad, (s.dec_rad - r.dec_rad) * kArcsecPerRad};
}

}  // namespace

EpochCheck bring_to_j2000(std::vector<StellariumStar>& stars, const std::vector<ReferenceStar>& reference,
                          std::vector<bool>& corrected) {
    // Reach: Barnard's star moves 10.4" a year, 120" in the lag we look for.
    constexpr double kReachRad = 0.1 * std::numbers::pi / 180;
    SkyGrid grid(kReachRad);
    for (std::uint32_t i = 0; i < reference.size(); ++i)
        grid.add(unit_vector(reference[i].ra_rad, reference[i].dec_rad), i);

    EpochCheck check;
    corrected.assign(stars.size(), false);
    for (std::size_t i = 0; i < stars.size(); ++i) {
        StellariumStar& s = stars[i];
        if (s.v_mag > kBrightest) continue;
        ++check.checked;
        const double pm = std::hypot(s.pm_ra_mas, s.pm_dec_mas) / 1000;  // arc seconds a year
        const double radius = std::min(kReachRad, (2 + 12 * pm) / kArcsecPerRad);
        double nearest = 1e9;  // arc seconds to the nearest counterpart as the star is
        const ReferenceStar* lagged_from = nullptr;
        double best_residual = 1e9;
        for (std::uint32_t id : grid.within(unit_vector(s.ra_rad, s.dec_rad), radius)) {
            const ReferenceStar& r = reference[id];
            if (std::fabs(r.v_mag - s.v_mag) > kMagnitudeAgreement) continue;
            const Offset d = offset_of(s, r);
            const double distance = std::hypot(d.x, d.y);
            nearest = std::min(nearest, distance);
            if (distance < kMinLagArcsec || pm == 0) continue;
            // The star's place minus the reference's should be -pm * lag.
            const double ux = s.pm_ra_mas / 1000, uy = s.pm_dec_mas / 1000;
            const double lag_years = -(d.x * ux + d.y * uy) / (pm * pm);
            const double residual = std::hypot(d.x + ux * lag_years, d.y + uy * lag_years);
            const double pm_disagreement =
                std::hypot(r.pm_ra_mas - s.pm_ra_mas, r.pm_dec_mas - s.pm_dec_mas) / 1000;
            if (lag_years < kLagYearsMin || lag_years > kLagYearsMax) continue;
            if (residual > 0.25 + 0.05 * distance) continue;
            // A reference without a motion of its own is itself an old position: keep ours.
            if (pm_disagreement > 0.1 * pm + 0.010) continue;
            if (residual < best_residual) {
                best_residual = residual;
                lagged_from = &r;
            }
        }
        // A star with a counterpart as it is, within the list's rounding, stays as it is.
        if (lagged_from && nearest > kMinLagArcsec) {
            s.ra_rad = lagged_from->ra_rad;
            s.dec_rad = lagged_from->dec_rad;
            corrected[i] = true;
            ++check.corrected;
        } else if (nearest <= kAgreeArcsec) {
            ++check.matched;
        }
    }
    return check;
}

}  // namespace zelmar::data
