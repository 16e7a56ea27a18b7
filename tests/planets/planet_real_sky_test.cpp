// The planet search against the real sky: occultations of catalogue stars by planets that
// were observed and published, predicted from the real coefficient files and the real star
// catalogue, each cross-checked against an independent ephemeris. Skipped without the real
// data tree.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "catalogue/one_off_star.hpp"
#include "catalogue/zone_files.hpp"
#include "data/ppm_record.hpp"
#include "ephemeris/tree_ephemeris.hpp"
#include "planets/planet_place.hpp"
#include "planets/planet_search.hpp"
#include "events/occelmnt.hpp"
#include "search/shadow.hpp"
#include "test_support/occelmnt_events.hpp"
#include "test_support/real_tree.hpp"
#include "test_support/scripted_platform.hpp"
#include "test_support/swiss_reference.hpp"
#include "test_support/temp_dir.hpp"
#include "test_support/test_catalogue.hpp"
#include "time/angle_constants.hpp"
#include "time/calendar.hpp"
#include "time/delta_t.hpp"
#include "ui/number_text.hpp"

namespace zelmar::planets {
namespace {

namespace fs = std::filesystem;
constexpr double kDeg = time::kDegreesPerRadian;
constexpr double kPi = time::kPi;

// A tree for the test: the real planets and star zones, an asteroid/ and a starcats/ of its own
// for OCCELMNT and the one-off star.
class RealSkyTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why_not;
        real_ = test_support::real_tree(why_not);
        if (real_.empty()) GTEST_SKIP() << why_not;
        fs::create_directory_symlink(real_ / "planets", root_.path() / "planets");
        fs::create_directories(root_.path() / "asteroid");
        fs::create_directories(root_.path() / "starcats");
        p_ = test_support::scripted_platform(root_.path(), "");
        eph_ = std::make_unique<ephemeris::TreeEphemeris>(p_->files);
    }

    // Links the real star zones into the test's starcats/ (the one-off star stays its own).
    void link_real_zones() {
        for (const auto& entry : fs::directory_iterator(real_ / "starcats"))
            if (entry.path().filename() != "special.dat")
                fs::create_symlink(entry.path(), root_.path() / "starcats" / entry.path().filename());
    }

    // The catalogue record of the brightest star within 20" of a J2000 place, read from the
    // real zone files.
    catalogue::StarBytes real_star(double ra_deg, double dec_deg, long& number) {
        platform::Files files(real_);
        const std::string zone = catalogue::primary_zone_name(dec_deg);
        const std::string data = catalogue::read_zone_data(files, zone);
        const long n0 = catalogue::zone_header_number(data.substr(0, 14));
        const int line = static_cast<int>(std::floor(ra_deg)) + 1;
        const long first = catalogue::read_zone_index(files, zone, line);
        const long last = catalogue::read_zone_index(files, zone, line + 1);
        float best_mag = 99;
        catalogue::StarBytes best{};
        for (long r = std::max(first, 2L); r <= last; ++r) {
            const catalogue::StarRecord s = catalogue::decode_star(catalogue::zone_record(data, r));
            const double d_ra = (s.ra_rad * kDeg - ra_deg) * std::cos(dec_deg / kDeg);
            const double d_dec = s.dec_rad * kDeg - dec_deg;
            if (std::hypot(d_ra, d_dec) * 3600 < 20 && s.magnitude < best_mag) {
                best_mag = s.magnitude;
                best = catalogue::zone_record(data, r);
                number = r - 2 + n0;
            }
        }
        return best;
    }

    float delta_t_hours(double start_jd, double end_jd) {
        std::ifstream in(real_ / "deltat.dat", std::ios::binary);
        const std::string text(std::istreambuf_iterator<char>(in), {});
        const double year = 2000 + ((start_jd + end_jd) / 2 - 2451545) / 365.25;
        return time::lookup_delta_t(text, static_cast<float>(std::floor(year))).delta_t_s / 3600.0f;
    }

    std::vector<events::EventRecord> events() { return test_support::events_in(p_->files, "\\zelmar\\asteroid\\occelmnt"); }

    fs::path real_;
    test_support::TempDir root_;
    std::unique_ptr<platform::Platform> p_;
    std::unique_ptr<ephemeris::TreeEphemeris> eph_;
};

// Occultations by planets that were observed, with the circumstances as published.
struct Observed {
    int planet;
    const char* star;             // as the one-off star is named
    double ra_deg, dec_deg;       // the star, J2000
    float magnitude;              // V
    const char* date;             // U.T. date of the event
    double ut_from, ut_to;        // hours U.T. within which it was observed
    const char* what;
};

const Observed kObserved[] = {
    {2, "Regulus", 152.0930, 11.9672, 1.4, " 1959 Jul 7 ", 14.0, 15.0,
     "Venus occulted Regulus in daylight on 1959 July 7, about 14h 30m U.T."},
    {5, "beta1 Sco", 241.3593, -19.8054, 2.6, " 1971 May 13 ", 16.0, 22.0,
     "Jupiter occulted beta Scorpii on the evening of 1971 May 13 U.T."},
    {4, "eps Gem", 100.9830, 25.1311, 3.0, " 1976 Apr 8 ", 0.0, 2.5,
     "Mars occulted epsilon Geminorum on 1976 April 8, about 1h U.T. (April 7 in the Americas)"},
    {7, "SAO158687", 219.5491, -14.9548, 8.8, " 1977 Mar 10 ", 19.5, 23.0,
     "Uranus occulted SAO 158687 on 1977 March 10, seen over the Indian Ocean: the rings were found"},
    {6, "28 Sgr", 281.5858, -22.3922, 5.4, " 1989 Jul 3 ", 3.0, 11.0,
     "Saturn and its rings occulted 28 Sagittarii on 1989 July 3, observed from the Americas"},
};

// The reference's closest approach of the planet's centre to the star's direction on the
// fundamental plane: dynamical time (JD) and distance in Earth radii, from places a minute apart.
struct Approach {
    double jd = 0;
    double distance = 1e9;
};
Approach reference_approach(int planet, double jd_guess, double ra_star, double dec_star) {
    const int swiss = planet == 1 ? 2 : planet == 2 ? 3 : planet;
    char options[160];
    std::snprintf(options, sizeof options, "-p%d -j2000 -noaberr -nodefl -fJadR -bj%.6f -s0.000694444444 -n121", swiss,
                  jd_guess - 1.0 / 24);
    Approach best;
    std::vector<std::array<double, 3>> xyt;
    for (const auto& row : test_support::SwissReference::rows(options)) {
        const double s = search::kEarthRadiusAu / row[3];
        const double ra = row[1] / kDeg, dec = row[2] / kDeg;
        const double x = std::cos(dec) * std::sin(ra - ra_star) / s;
        const double y = (std::sin(dec) * std::cos(dec_star) - std::cos(dec) * std::sin(dec_star) * std::cos(ra - ra_star)) / s;
        xyt.push_back({x, y, row[0]});
    }
    // The closest minute, then the straight track through its neighbours.
    size_t k = 0;
    for (size_t i = 0; i < xyt.size(); ++i)
        if (std::hypot(xyt[i][0], xyt[i][1]) < std::hypot(xyt[k][0], xyt[k][1])) k = i;
    if (k == 0 || k + 1 >= xyt.size()) return best;
    const auto& a = xyt[k - 1];
    const auto& b = xyt[k + 1];
    const double u = b[0] - a[0], v = b[1] - a[1];
    const double f = -(a[0] * u + a[1] * v) / (u * u + v * v);
    best.jd = a[2] + f * (b[2] - a[2]);
    best.distance = std::fabs(a[0] * v - a[1] * u) / std::hypot(u, v);
    return best;
}

TEST_F(RealSkyTest, ObservedOccultationsArePredictedForTheirDayAndHour) {
    const bool reference = test_support::SwissReference::missing().empty();
    for (const Observed& o : kObserved) {
        long number = 0;
        const catalogue::StarBytes bytes = real_star(o.ra_deg, o.dec_deg, number);
        ASSERT_GT(number, 0) << "the catalogue has no star at the place of " << o.star;
        EXPECT_FALSE(catalogue::write_one_off_star(p_->files, bytes, o.star));
        const catalogue::StarRecord star = catalogue::decode_star(bytes);
        EXPECT_NEAR(star.magnitude, o.magnitude, 0.25) << o.star;

        // The days around the event, as the menu would search them.
        const double day = time::julian_day(static_cast<float>(std::stoi(std::string(o.date).substr(1, 4))), 1, 1);
        PlanetSearch s;
        s.first_planet = s.last_planet = o.planet;
        s.use_one_off_catalogue = true;
        const events::EventRecord* found = nullptr;
        // Find the date's Julian day by stepping the year's days.
        double event_day = 0;
        for (double jd = day; jd < day + 366; jd += 1)
            if (time::calendar_date(jd).text == o.date) event_day = jd;
        ASSERT_GT(event_day, 0) << o.date;
        s.start_jd = event_day - 5;
        s.end_jd = event_day + 5;
        s.delta_t_hours = delta_t_hours(s.start_jd, s.end_jd);
        const PlanetSearchResult r = search_planet_occultations(*p_, *eph_, s);
        EXPECT_EQ(r.problem, "");
        const auto all = events();
        ASSERT_EQ(all.size(), 1u) << o.what;
        found = &all[0];
        EXPECT_EQ(found->date_text, o.date) << o.what;
        EXPECT_EQ(found->star_name, (std::string(o.star) + "          ").substr(0, 10));
        EXPECT_GE(found->t0_hours, o.ut_from) << o.what;
        EXPECT_LE(found->t0_hours, o.ut_to) << o.what;
        // The planet's shadow reaches the Earth.
        EXPECT_LT(std::hypot(found->x0, found->y0), planet_data(o.planet).radius_er + 1) << o.what;
        std::printf("  %-10s %s %2.0fh %4.1fm U.T., shadow axis %.3f Earth radii from the centre\n", o.star, o.date,
                    found->hour, found->minutes, std::hypot(found->x0, found->y0));

        if (!reference) continue;
        // The same approach from the independent ephemeris, in dynamical time.
        const double years = (event_day - 2451545) / 365.25;
        const double ra = star.ra_rad + star.pm_ra * years * 15 / time::kTenThousandthArcsecondsPerRadian;
        const double dec = star.dec_rad + star.pm_dec * years / time::kMilliarcsecondsPerRadian;
        const double tc = event_day + (found->t0_hours + s.delta_t_hours) / 24;
        const Approach ref = reference_approach(o.planet, tc, ra, dec);
        // The two agree to within what the series themselves differ from the reference on the
        // sky (a tenth of an arc second for the inner planets, more for the giants), which
        // along the shadow's track is a time.
        const double limit_arcsec = o.planet <= 4 ? 0.1 : o.planet <= 6 ? 0.3 : 0.5;
        const double er_per_arcsec = 1 / 206264.8 * found->distance_au / search::kEarthRadiusAu;
        const double speed = std::hypot(found->dx_per_hour, found->dy_per_hour);  // Earth radii an hour
        const double along_arcsec = std::fabs(tc - ref.jd) * 24 * speed / er_per_arcsec;
        const double across_arcsec = std::fabs(std::hypot(found->x0, found->y0) - ref.distance) / er_per_arcsec;
        std::printf("             reference: %+.2f min, %.3f Earth radii: %.3f\" along the track, %.3f\" across\n",
                    (tc - ref.jd) * 1440, ref.distance, along_arcsec, across_arcsec);
        EXPECT_LT(along_arcsec, limit_arcsec) << o.what;
        EXPECT_LT(across_arcsec, limit_arcsec) << o.what;
    }
}

TEST_F(RealSkyTest, TheCatalogueSearchFindsTheRingDiscoveryStar) {
    link_real_zones();
    long number = 0;
    real_star(219.5491, -14.9548, number);
    PlanetSearch s;
    s.first_planet = 6;
    s.last_planet = 8;
    s.start_jd = 2443210.5;  // 1977 Mar 8 to Mar 12
    s.end_jd = 2443214.5;
    s.delta_t_hours = delta_t_hours(s.start_jd, s.end_jd);
    const PlanetSearchResult r = search_planet_occultations(*p_, *eph_, s);
    EXPECT_EQ(r.problem, "");
    bool uranus = false;
    for (const auto& e : events())
        if (e.object_text == "Uranus ") {
            EXPECT_EQ(e.star_name, ui::apply_template("PPM ######", static_cast<double>(number)));
            EXPECT_EQ(e.date_text, " 1977 Mar 10 ");
            uranus = true;
        }
    EXPECT_TRUE(uranus);
}

TEST_F(RealSkyTest, StarsOnBothSidesOf0hAreFoundWhenMarsCrossesItDuringADay) {
    // The first day of 2025 onwards on which Mars passes 0h of right ascension.
    auto ra = [&](double jd) { return planet_apparent_position(*eph_, 4, jd, 0.00001f).ra_rad; };
    double crossing_day = 0;
    for (double jd = 2460676.5; jd < 2460676.5 + 800 && crossing_day == 0; jd += 1)
        if (ra(jd) > kPi && ra(jd + 1) < kPi) crossing_day = jd;
    ASSERT_GT(crossing_day, 0);
    // Stars on Mars's track, four hours before and after it crossed (a tenth of a degree or more).
    double lo = crossing_day, hi = crossing_day + 1;
    while (hi - lo > 1e-5) (ra((lo + hi) / 2) > kPi ? lo : hi) = (lo + hi) / 2;
    const double crossing = lo;
    const PlanetPlace before = planet_apparent_position(*eph_, 4, crossing - 4.0 / 24, 0);
    const PlanetPlace after = planet_apparent_position(*eph_, 4, crossing + 4.0 / 24, 0);
    ASSERT_GT(before.ra_rad, 2 * kPi - 0.01);
    ASSERT_LT(after.ra_rad, 0.01);
    const auto numbers = test_support::write_test_catalogue(root_.path() / "starcats",
                                                            {{before.ra_rad, before.dec_rad}, {after.ra_rad, after.dec_rad}});
    PlanetSearch s;
    s.first_planet = s.last_planet = 4;
    s.start_jd = crossing_day - 3;
    s.end_jd = crossing_day + 3;
    const PlanetSearchResult r = search_planet_occultations(*p_, *eph_, s);
    EXPECT_EQ(r.problem, "");
    const auto found = events();
    ASSERT_EQ(found.size(), 2u);
    // Each once, the stars after 0h read first (the first degree of the zone comes before its
    // last), and each within 0h to 24h in the record, whichever side of 0h it stands.
    for (size_t i = 0; i < 2; ++i) {
        const size_t star = 1 - i;
        EXPECT_EQ(found[i].star_name, ui::apply_template("PPM ######", static_cast<double>(numbers[star])));
        EXPECT_LT(std::hypot(found[i].x0, found[i].y0), 0.1);
    }
    EXPECT_LT(found[0].star_ra_hours, 0.1);
    EXPECT_GE(found[0].star_ra_hours, 0);
    EXPECT_GT(found[1].star_ra_hours, 23.9);
    EXPECT_LT(found[1].star_ra_hours, 24);

    // Each of them as the one-off star: found once as well.
    s.use_one_off_catalogue = true;
    for (const PlanetPlace* place : {&before, &after}) {
        const auto record = data::encode_ppm_record(data::ppm_star_from(place->ra_rad, place->dec_rad, 0, 0, 9, 'K').star);
        catalogue::StarBytes bytes{};
        std::copy(record.begin(), record.end(), bytes.begin());
        EXPECT_FALSE(catalogue::write_one_off_star(p_->files, bytes, "near 0h"));
        search_planet_occultations(*p_, *eph_, s);
        const auto one = events();
        ASSERT_EQ(one.size(), 1u);
        EXPECT_EQ(one[0].star_name, "near 0h   ");
        EXPECT_LT(std::hypot(one[0].x0, one[0].y0), 0.1);
    }
}

}  // namespace
}  // namespace zelmar::planets
