// The apparent place against the Swiss Ephemeris (DE431) for the first four asteroids. The
// elements are osculating elements every 10 days, as a position file holds them; here they
// are formed from the reference's own heliocentric states, and the Earth is the reference's,
// so what is measured is this module alone: the carry of the elements, the light time and
// the frames. (The search's own chain, integrator and planetary theory, is measured where
// those run on a real data tree.)
#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <iostream>

#include "catalogue/apparent_place.hpp"
#include "catalogue/reference_orbits.hpp"

namespace zelmar::catalogue {
namespace {

using test_support::SwissReference;
using namespace reference_orbits;

struct Worst {
    double arcsec = 0;
    double jd = 0;
    double distance_error_au = 0;
};

// The places at every instant of the year from the records (base k, rates k -> k + 1).
Worst compare(const std::vector<EphemerisElements>& records, const std::vector<EarthPlace>& earth,
              const std::vector<std::vector<double>>& reference, const std::optional<ObservatoryRecord>& observatory) {
    Worst worst;
    for (size_t i = 0; i < reference.size() && i < earth.size(); ++i) {
        const double jd = kStartJd + kInstantStep * static_cast<double>(i);
        const size_t k = static_cast<size_t>(std::floor((jd - kStartJd) / 10));
        if (k + 1 >= records.size()) break;
        const ElementRates rates = element_rates(records[k], records[k + 1]);
        const ApparentPlace p = apparent_place(records[k], rates, jd, observatory, earth[i]);
        const auto& ref = reference[i];  // JD, RA degrees, Dec degrees, distance
        const double sep = separation_arcsec(p.ra_hours, p.dec_degrees, ref[1] / 15, ref[2]);
        if (sep > worst.arcsec) worst = {sep, jd, p.distance_au - ref[3]};
    }
    return worst;
}

TEST(ApparentPlaceReference, GeocentricFirstFourAsteroidsWithinHalfAnArcSecond) {
    if (const std::string why = SwissReference::missing(); !why.empty()) GTEST_SKIP() << why;
    const auto earth = earth_places(instant_count());
    ASSERT_GT(earth.size(), 900u);
    for (const Body& body : kBodies) {
        const auto records = position_records(body.letter);
        ASSERT_EQ(records.size(), static_cast<size_t>(kSteps + 1)) << body.name;
        const auto reference = reference_places(body.letter);
        ASSERT_EQ(reference.size(), earth.size()) << body.name;
        const Worst worst = compare(records, earth, reference, std::nullopt);
        std::cout << std::fixed << std::setprecision(3) << "  " << body.name << ": worst " << worst.arcsec << " arcsec at JD " << worst.jd
                  << " (distance off by " << std::scientific << worst.distance_error_au << " AU)\n";
        RecordProperty(std::string(body.name) + " worst arcsec", std::to_string(worst.arcsec));
        EXPECT_LT(worst.arcsec, 0.5) << body.name;
        EXPECT_LT(std::abs(worst.distance_error_au), 1e-6) << body.name;
    }
}

TEST(ApparentPlaceReference, TopocentricFromMaunaKea) {
    if (const std::string why = SwissReference::missing(); !why.empty()) GTEST_SKIP() << why;
    const ObservatoryRecord site = mauna_kea();
    const auto earth = earth_places(instant_count());
    const auto records = position_records('I');  // Vesta: 1.2 AU at its nearest this year, the parallax is large
    ASSERT_EQ(records.size(), static_cast<size_t>(kSteps + 1));
    const auto reference = reference_places('I', topo_option(site));
    ASSERT_EQ(reference.size(), earth.size());
    const Worst topocentric = compare(records, earth, reference, site);
    // The same instants seen from the Earth's centre differ by the parallax, up to 7 arc
    // seconds: the topocentric correction must take nearly all of it away.
    const Worst geocentric_vs_topocentric = compare(records, earth, reference, std::nullopt);
    std::cout << std::fixed << std::setprecision(3) << "  (4) Vesta from 568: worst " << topocentric.arcsec << " arcsec at JD " << topocentric.jd
              << " (geocentric place differs by up to " << geocentric_vs_topocentric.arcsec << ")\n";
    EXPECT_GT(geocentric_vs_topocentric.arcsec, 3.0);
    EXPECT_LT(topocentric.arcsec, 0.5);
}

}  // namespace
}  // namespace zelmar::catalogue
