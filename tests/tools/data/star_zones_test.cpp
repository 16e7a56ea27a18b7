/*
 * Feeds made-up stars to plan_zones and checks which zone each one lands in, what number it gets
 * and whether the program's readers then find it. Most tests start from two_per_zone, which fills
 * every band so that planning succeeds, and turn the plan round with where_each_star_went to look
 * up a star by its index in the input. The last test lays a dense grid of stars over the sky and
 * compares the plan with the zones that catalogue::zones_between picks for a search.
 */
#include "data/star_zones.hpp"

#include "catalogue/zone_files.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <random>
#include <set>

namespace zelmar::data {
namespace {

// The sign comes from the degrees alone, so an angle between 0 and -1 degree has to be written
// with the minus outside, as in -centi(0, 0, 0, 1). centi(-10) is -(10 * 3600 * 100) = -3600000.
long centi(int degrees, int minutes = 0, int seconds = 0, int hundredths = 0) {
    const long a = ((std::abs(degrees) * 60L + minutes) * 60 + seconds) * 100 + hundredths;
    return degrees < 0 ? -a : a;
}

// The catalogue number and the record together identify a star in its source, so a test that
// compares stars by source must give each one its own record.
CatalogueStar star_at(long dec_centi, bool faint, int magnitude_code, long ra_ms, long record) {
    CatalogueStar s;
    s.ppm.dec_centi = dec_centi;
    s.ppm.ra_ms = ra_ms;
    s.ppm.magnitude_code = magnitude_code;
    s.faint_tycho = faint;
    s.catalogue = faint ? 3 : 1;
    s.record = record;
    return s;
}

struct Placed {
    std::string zone;
    long number;
    long duplicate_of;
};

// The places of a star follow the order of the zones, so its home zone comes first and its ppm400
// copy second. A star that was placed nowhere has no entry, and at() then throws instead of
// passing unnoticed.
std::map<std::size_t, std::vector<Placed>> where_each_star_went(const std::vector<PlannedZone>& zones) {
    std::map<std::size_t, std::vector<Placed>> out;
    for (const auto& z : zones)
        for (const auto& p : z.stars) out[p.star].push_back({z.name, p.number, p.duplicate_of});
    return out;
}

// Two stars in every zone, at the edges of its band; the first of each main zone is bright.
std::vector<std::pair<CatalogueStar, std::string>> two_per_zone() {
    // Column a is the edge nearer the equator and b the far one, a hundredth of an arcsecond short
    // of the next band except at the poles. There are 19 main and 10 supplement bands; ppm400
    // makes the 30 zones of the plan.
    const struct { long a, b; bool faint; const char* zone; } bands[] = {
        {centi(80), centi(89, 59, 59, 99), false, "ppm80"},
        {centi(70), centi(79, 59, 59, 99), false, "ppm70"},
        {centi(60), centi(69, 59, 59, 99), false, "ppm60"},
        {centi(50), centi(59, 59, 59, 99), false, "ppm50"},
        {centi(40), centi(49, 59, 59, 99), false, "ppm40"},
        {centi(30), centi(39, 59, 59, 99), false, "ppm30"},
        {centi(20), centi(29, 59, 59, 99), false, "ppm20"},
        {centi(10), centi(19, 59, 59, 99), false, "ppm10"},
        {centi(0, 0, 0, 1), centi(9, 59, 59, 99), false, "ppm00"},
        {0, -centi(2, 11, 59, 99), false, "ppm-00N"},
        {-centi(2, 12), -centi(9, 59, 59, 99), false, "ppm-00S"},
        {centi(-10), centi(-19, 59, 59, 99), false, "ppm-10"},
        {centi(-20), centi(-29, 59, 59, 99), false, "ppm-20"},
        {centi(-30), centi(-39, 59, 59, 99), false, "ppm-30"},
        {centi(-40), centi(-49, 59, 59, 99), false, "ppm-40"},
        {centi(-50), centi(-59, 59, 59, 99), false, "ppm-50"},
        {centi(-60), centi(-69, 59, 59, 99), false, "ppm-60"},
        {centi(-70), centi(-79, 59, 59, 99), false, "ppm-70"},
        {centi(-80), centi(-90), false, "ppm-80"},
        {centi(0, 0, 0, 1), centi(9, 59, 59, 99), true, "ppm700"},
        {-centi(0, 0, 0, 1), -centi(9, 59, 59, 99), true, "ppm7-00"},
        {centi(-10), centi(-19, 59, 59, 99), true, "ppm7-10"},
        {centi(-20), centi(-29, 59, 59, 99), true, "ppm7-20"},
        {centi(-30), centi(-39, 59, 59, 99), true, "ppm7-30"},
        {centi(-40), centi(-49, 59, 59, 99), true, "ppm7-40"},
        {centi(-50), centi(-59, 59, 59, 99), true, "ppm7-50"},
        {centi(-60), centi(-69, 59, 59, 99), true, "ppm7-60"},
        {centi(-70), centi(-79, 59, 59, 99), true, "ppm7-70"},
        {centi(-80), centi(-90), true, "ppm7-80"},
    };
    // The right ascensions all differ, which lets the test below demand a strictly rising order
    // even in ppm400, where stars of many bands meet. Code 150 counts as bright and 190 and 195 do
    // not, so ppm400 receives one star from each main zone.
    std::vector<std::pair<CatalogueStar, std::string>> out;
    long record = 0;
    for (const auto& band : bands) {
        // The second star comes first in right ascension, so the zone must sort them.
        out.push_back({star_at(band.a, band.faint, band.faint ? 195 : 150, 50000000 - record, record), band.zone});
        ++record;
        out.push_back({star_at(band.b, band.faint, 190, 1000 + record, record), band.zone});
        ++record;
    }
    return out;
}

TEST(StarZones, TwoStarsInEveryZoneLandAtTheEdgesOfTheirBands) {
    const auto cases = two_per_zone();
    std::vector<CatalogueStar> stars;
    for (const auto& c : cases) stars.push_back(c.first);
    const auto zones = plan_zones(stars);
    ASSERT_EQ(zones.size(), 30u);
    const auto placed = where_each_star_went(zones);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto& at = placed.at(i);
        ASSERT_FALSE(at.empty());
        EXPECT_EQ(at[0].zone, cases[i].second) << "star " << i << " at " << stars[i].ppm.dec_centi;
        // The bright ones are repeated in ppm400 and point back to their number.
        if (stars[i].ppm.magnitude_code <= kBrightMagnitudeCode) {
            ASSERT_EQ(at.size(), 2u);
            EXPECT_EQ(at[1].zone, "ppm400");
            EXPECT_EQ(at[1].duplicate_of, at[0].number);
        } else {
            EXPECT_EQ(at.size(), 1u);
        }
    }
    // Indexed by ZoneRole, so the order must follow the enum: main, bright, supplement. Numbers
    // run on from zone to zone within a role: ppm80 takes 1 and 2, and the next main zone starts
    // at 3.
    long expected_first[] = {1, 400001, 700001};
    for (const auto& z : zones) {
        const std::size_t expected = z.name == "ppm400" ? 19 : 2;
        ASSERT_EQ(z.stars.size(), expected) << z.name;
        // A reference, so that the count carries over to the next zone of the same role.
        long& next = expected_first[static_cast<int>(z.role)];
        EXPECT_EQ(z.first_number, next) << z.name;
        for (std::size_t k = 0; k < z.stars.size(); ++k) {
            EXPECT_EQ(z.stars[k].number, next++) << z.name;
            if (k) {
                EXPECT_LT(stars[z.stars[k - 1].star].ppm.ra_ms, stars[z.stars[k].star].ppm.ra_ms) << z.name;
            }
        }
    }
    EXPECT_EQ(zones.front().name, "ppm80");
    EXPECT_EQ(zones.back().name, "ppm7-80");
}

TEST(StarZones, FaintStarsWithoutASupplementBandStayInTheMainZones) {
    auto cases = two_per_zone();
    std::vector<CatalogueStar> stars;
    for (const auto& c : cases) stars.push_back(c.first);
    // Index of the first star added below; the three new ones are looked up from here. The
    // northern supplement covers only declinations above 0 and below 10 degrees, so 0, 10 and 45
    // all fall outside it.
    const std::size_t at_zero = stars.size();
    stars.push_back(star_at(0, true, 200, 5, 1000));
    stars.push_back(star_at(centi(10), true, 200, 6, 1001));
    stars.push_back(star_at(centi(45), true, 200, 7, 1002));
    const auto placed = where_each_star_went(plan_zones(stars));
    EXPECT_EQ(placed.at(at_zero)[0].zone, "ppm-00N");
    EXPECT_EQ(placed.at(at_zero + 1)[0].zone, "ppm10");
    EXPECT_EQ(placed.at(at_zero + 2)[0].zone, "ppm40");
}

// A zone without stars could not be indexed either: build_zone_index throws on an empty list.
TEST(StarZones, RefusesAnEmptyZone) {
    std::vector<CatalogueStar> stars;
    for (const auto& c : two_per_zone())
        if (c.second != std::string("ppm7-40")) stars.push_back(c.first);
    EXPECT_THROW(plan_zones(stars), std::runtime_error);
}

TEST(StarZones, NumbersDependOnTheStarsNotOnTheOrderTheyArrive) {
    std::vector<CatalogueStar> stars;
    for (const auto& c : two_per_zone()) stars.push_back(c.first);
    // Stars that share a right ascension and declination are told apart by magnitude and
    // then by their place in the source files.
    for (long r = 0; r < 20; ++r) stars.push_back(star_at(centi(33), r % 2 == 0, 150 + static_cast<int>(r % 3), 777, 2000 + r));
    // Keys each number by source, because the indices in the plan change with the shuffle. The
    // ppm400 copies are left out, as they share the key of their main entry and would overwrite
    // its number.
    auto numbers = [](const std::vector<CatalogueStar>& list) {
        std::map<std::pair<int, long>, long> by_source;
        for (const auto& z : plan_zones(list))
            for (const auto& p : z.stars)
                if (z.role != ZoneRole::bright) by_source[{list[p.star].catalogue, list[p.star].record}] = p.number;
        return by_source;
    };
    const auto before = numbers(stars);
    std::mt19937 shuffle_with(12345);
    std::shuffle(stars.begin(), stars.end(), shuffle_with);
    EXPECT_EQ(numbers(stars), before);
}

// The zone choice of the program's readers for a declination band (degrees), by the file
// names the builder writes.
std::vector<std::string> readers_zones(double low, double high) {
    std::vector<std::string> names;
    // Keeps what follows the last backslash; a name without one stays whole, since npos + 1 is 0.
    for (const auto& zone : catalogue::zones_between(low, high)) names.push_back(zone.substr(zone.find_last_of('\\') + 1));
    return names;
}

TEST(StarZones, EveryReaderMeetsEveryStarOnce) {
    // A star every 0.005 degrees from pole to pole, of each kind, some bright.
    std::vector<CatalogueStar> stars;
    long record = 0;
    // 1800 hundredths of an arcsecond are 0.005 degrees. The grid includes 0 and -2.2 degrees
    // exactly, where zones meet, and its rising order is what the binary searches below rely on.
    for (long c = -centi(90) + 1800; c < centi(90); c += 1800)
        for (bool faint : {false, true}) {
            stars.push_back(star_at(c, faint, faint ? 195 : (record % 7 == 0 ? 120 : 180), record, record));
            ++record;
        }
    const auto by_star = where_each_star_went(plan_zones(stars));
    std::vector<std::vector<Placed>> placed(stars.size());
    for (const auto& [i, at] : by_star) placed[i] = at;
    std::vector<double> dec(stars.size());
    for (std::size_t i = 0; i < stars.size(); ++i) dec[i] = ppm_dec_degrees(stars[i].ppm);

    // How often a reader that reads `sources` meets star i; every ppm400 entry carries the
    // skip flag, so the asteroid search, which reads ppm400 last, passes them over.
    auto times_met = [&](std::size_t i, const std::vector<std::string>& sources) {
        int n = 0;
        for (const auto& p : placed[i])
            if (p.zone != "ppm400" && std::find(sources.begin(), sources.end(), p.zone) != sources.end()) ++n;
        return n;
    };
    const double star_margin = 0.002 * 180 / std::numbers::pi;  // the searches' 0.002 radians
    // The step is no multiple of the star spacing, so the band edges fall at changing distances
    // from the stars. The limits keep even the widest search, 88.5 + 0.79 + 0.7 = 89.99 degrees,
    // short of the pole.
    for (double lo = -88.5 + 0.0137; lo < 88.5; lo += 0.1313)
        for (double width : {0.0, 0.33, 0.79}) {
            const double hi = lo + width;
            // The asteroid search: 0.7 degrees, then ppm400.
            auto sources = readers_zones(lo - 0.7, hi + 0.7);
            sources.push_back("ppm400");
            // The planet search: 0.1 degrees; the finder chart: 1 degree about its centre.
            const auto planet = readers_zones(lo - 0.1, hi + 0.1);
            const auto chart = readers_zones(lo - 1, lo + 1);
            // Narrows the loop to stars that a check could concern; 1.2 degrees exceeds the widest
            // reach tested, the chart's 1 degree.
            const auto first = std::lower_bound(dec.begin(), dec.end(), lo - 1.2) - dec.begin();
            const auto last = std::upper_bound(dec.begin(), dec.end(), hi + 1.2) - dec.begin();
            for (auto i = static_cast<std::size_t>(first); i < static_cast<std::size_t>(last); ++i) {
                if (dec[i] > lo - star_margin && dec[i] < hi + star_margin) {
                    // A count of 0 means a zone the search failed to open, and 2 a star it would
                    // meet twice.
                    ASSERT_EQ(times_met(i, sources), 1) << "asteroid band " << lo << " + " << width << ", star " << dec[i];
                }
                if (dec[i] > lo - 0.1 && dec[i] < hi + 0.1) {
                    ASSERT_EQ(times_met(i, planet), 1) << "planet band " << lo << " + " << width << ", star " << dec[i];
                }
                // The chart is centred on lo, so the width plays no part here.
                if (std::fabs(dec[i] - lo) < 1) {
                    ASSERT_EQ(times_met(i, chart), 1) << "chart at " << lo << ", star " << dec[i];
                }
            }
        }
}

}  // namespace
}  // namespace zelmar::data
