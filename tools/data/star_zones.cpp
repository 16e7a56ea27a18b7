/*
 * Decides which zone each star is stored in and which catalogue number it gets. plan_zones() lays
 * out the empty zones, drops star indices into them by zone_of(), then sorts and numbers each zone
 * in turn. Placements refer to the caller's vector by index, so that vector must keep its order
 * while the plan is in use.
 */
#include "data/star_zones.hpp"

#include <algorithm>
#include <map>
#include <stdexcept>
#include <tuple>

namespace zelmar::data {
namespace {

// The zone names stop short of the poles: a star at exactly +-90 belongs to ppm80/ppm-80.
constexpr double kLastDegreeBelowPole = 89.999999;

// Catalogue and record settle ties between stars of equal place and magnitude; std::sort is not
// stable and could otherwise order them differently.
bool file_order(const CatalogueStar& a, const CatalogueStar& b) {
    return std::tie(a.ppm.ra_ms, a.ppm.dec_centi, a.ppm.magnitude_code, a.catalogue, a.record) <
           std::tie(b.ppm.ra_ms, b.ppm.dec_centi, b.ppm.magnitude_code, b.catalogue, b.record);
}

}  // namespace

std::vector<std::string> zone_names(ZoneRole role) {
    std::vector<std::string> names;
    switch (role) {
        case ZoneRole::main:
            for (int d = 8; d >= 0; --d) names.push_back("ppm" + std::to_string(d) + "0");
            names.push_back("ppm-00N");
            names.push_back("ppm-00S");
            for (int d = 1; d <= 8; ++d) names.push_back("ppm-" + std::to_string(d) + "0");
            break;
        case ZoneRole::bright:
            names.push_back("ppm400");
            break;
        case ZoneRole::supplement:
            names.push_back("ppm700");
            for (int d = 0; d <= 8; ++d) names.push_back("ppm7-" + std::to_string(d) + "0");
            break;
    }
    return names;
}

std::string zone_of(double dec_deg, bool faint_tycho) {
    const double d = std::clamp(dec_deg, -kLastDegreeBelowPole, kLastDegreeBelowPole);
    if (faint_tycho) {
        // An empty name means the declination has no supplement zone, and the star falls through
        // to the main zones.
        std::string supplement = supplement_zone_of(d);
        if (!supplement.empty()) return supplement;
    }
    return primary_zone_of(d);
}

std::vector<PlannedZone> plan_zones(const std::vector<CatalogueStar>& stars) {
    std::vector<PlannedZone> zones;
    std::map<std::string, std::size_t> by_name;
    for (ZoneRole role : {ZoneRole::main, ZoneRole::bright, ZoneRole::supplement})
        for (const auto& name : zone_names(role)) {
            by_name[name] = zones.size();
            zones.push_back({name, role, 0, {}});
        }
    const std::size_t bright = by_name.at("ppm400");

    for (std::size_t i = 0; i < stars.size(); ++i) {
        const std::string name = zone_of(ppm_dec_degrees(stars[i].ppm), stars[i].faint_tycho);
        zones[by_name.at(name)].stars.push_back({i, 0, 0});
        // Smaller codes are brighter. The star is added to ppm400 on top of the zone it was just
        // given.
        if (stars[i].ppm.magnitude_code <= kBrightMagnitudeCode) zones[bright].stars.push_back({i, 0, 0});
    }

    std::vector<long> number_of(stars.size(), 0);
    // Both arrays are indexed by the ZoneRole value: main 0, bright 1, supplement 2.
    long next[3] = {kMainFirstNumber, kBrightFirstNumber, kSupplementFirstNumber};
    const long limit[3] = {kBrightFirstNumber, kSupplementFirstNumber, 1000000};
    // Bright comes last because duplicate_of reads number_of, which the main and supplement passes
    // fill in.
    for (ZoneRole role : {ZoneRole::main, ZoneRole::supplement, ZoneRole::bright}) {
        for (PlannedZone& zone : zones) {
            if (zone.role != role) continue;
            if (zone.stars.empty()) throw std::runtime_error("zone " + zone.name + " would hold no star");
            std::sort(zone.stars.begin(), zone.stars.end(), [&](const ZonePlacement& a, const ZonePlacement& b) {
                return file_order(stars[a.star], stars[b.star]);
            });
            long& n = next[static_cast<int>(role)];
            zone.first_number = n;
            for (ZonePlacement& p : zone.stars) {
                p.number = n++;
                if (role == ZoneRole::bright) p.duplicate_of = number_of[p.star];
                else number_of[p.star] = p.number;
            }
            // n is already one past the last number given, so reaching the limit is allowed: a
            // main catalogue ending at 400000 leaves n at 400001.
            if (n > limit[static_cast<int>(role)])
                throw std::runtime_error("too many stars for the numbers of " + zone.name);
        }
    }
    return zones;
}

}  // namespace zelmar::data
