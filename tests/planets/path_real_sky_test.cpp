// The ground path and the planet contacts against the real sky: events of 2023 found by the
// program's own searches on the real data tree, checked against places of the Swiss
// Ephemeris (JPL DE431) seen from the ground. The reference finds, for a site, the instant of
// least topocentric separation between the body and the star, and the site's latitude where
// that separation is nil (the centre line), or the instants where it equals the planet's
// angular radius (the contacts). Skipped without the real tree or the reference.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>

#include "planets/asteroid_path.hpp"
#include "planets/planet_contacts.hpp"
#include "search/occelmnt.hpp"
#include "test_support/real_tree.hpp"
#include "test_support/run_binary.hpp"
#include "test_support/swiss_reference.hpp"
#include "time/calendar.hpp"

namespace zelmar::planets {
namespace {

namespace fs = std::filesystem;
constexpr double kDeg = 57.29577951308238;
constexpr double kAuKm = 149597870.7;

// One event of a search on a view of the real tree, with the lines it was read from.
struct FoundEvent {
    review::EventView view;
    double date_jd = 0;  // 0 h U.T. of the event's date
};

std::optional<FoundEvent> search_and_find(const fs::path& root, const std::vector<std::string>& search_args,
                                          const std::string& ext, const std::string& object, int month, int day,
                                          const std::string& star) {
    std::vector<std::string> args = {"--root", root.string(), "search"};
    args.insert(args.end(), search_args.begin(), search_args.end());
    args.insert(args.end(), {"--ext", ext});
    const auto run = test_support::run_binary(ZELMAR3_BINARY, args);
    EXPECT_EQ(run.status, 0) << run.output;
    std::ifstream in(root / "asteroid" / ("occelmnt." + ext), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    search::OccelmntReader reader{platform::TextInput(text.str())};
    search::EventRecord record;
    while (reader.next(record) == search::OccelmntReader::Result::event) {
        const search::EventDate d = search::parse_event_date(record.date_text);
        if (record.object_text.rfind(object, 0) != 0 || d.year != 2023 || d.month != month || d.day != day ||
            record.star_name != star)
            continue;
        FoundEvent found;
        found.view = review::load_event_view(reader.lines(), record, review::ReviewValues{});
        found.date_jd = time::julian_day(static_cast<float>(d.year), static_cast<float>(d.month), static_cast<float>(d.day));
        return found;
    }
    return std::nullopt;
}

// The body's astrometric J2000 place from a site at sea level (WGS 84), every `step_s` seconds
// of U.T. from jd_ut: RA and Dec in degrees, distance in AU.
struct Place {
    double ra, dec, distance;
};
std::vector<Place> topocentric_places(char body, double jd_ut, double step_s, int count, double lon, double lat) {
    char options[256];
    std::snprintf(options, sizeof options, "-p%c -j2000 -noaberr -nodefl -fJadR -bj%.8f -ut -s%.10f -n%d -topo%.6f,%.6f,0",
                  body, jd_ut, step_s / 86400, count, lon, lat);
    std::vector<Place> out;
    for (const auto& row : test_support::SwissReference::rows(options))
        if (row.size() >= 4) out.push_back({row[1], row[2], row[3]});
    EXPECT_EQ(static_cast<int>(out.size()), count) << options;
    return out;
}

// The body against the star on the plane of the sky: offsets east and north, arc seconds.
struct Offset {
    double xi, eta;
};
Offset offset_from_star(const Place& p, double star_ra_deg, double star_dec_deg) {
    const double a = p.ra / kDeg, d = p.dec / kDeg, a0 = star_ra_deg / kDeg, d0 = star_dec_deg / kDeg;
    const double cosc = std::sin(d0) * std::sin(d) + std::cos(d0) * std::cos(d) * std::cos(a - a0);
    const double xi = std::cos(d) * std::sin(a - a0) / cosc;
    const double eta = (std::cos(d0) * std::sin(d) - std::sin(d0) * std::cos(d) * std::cos(a - a0)) / cosc;
    return {xi * kDeg * 3600, eta * kDeg * 3600};
}

// The site's closest approach over a window: U.T. (hours of the date), the signed least
// separation (arc seconds, positive with the star left of the body's motion) and the distance.
struct Closest {
    double ut_hours, miss_arcsec, distance_au;
};
Closest closest_approach_from(char body, const FoundEvent& ev, double ut_guess, double lon, double lat) {
    const double half_window_s = 150, step_s = 1;
    const int count = static_cast<int>(2 * half_window_s / step_s) + 1;
    const double jd0 = ev.date_jd + ut_guess / 24 - half_window_s / 86400;
    const auto places = topocentric_places(body, jd0, step_s, count, lon, lat);
    const double sra = ev.view.record.star_ra_hours * 15, sdec = ev.view.record.star_dec_degrees;
    std::vector<Offset> o;
    for (const auto& p : places) o.push_back(offset_from_star(p, sra, sdec));
    size_t best = 1;
    for (size_t i = 1; i + 1 < o.size(); ++i)
        if (std::hypot(o[i].xi, o[i].eta) < std::hypot(o[best].xi, o[best].eta)) best = i;
    // The motion is straight over a second or two: the least distance from the chord.
    const Offset v{o[best + 1].xi - o[best - 1].xi, o[best + 1].eta - o[best - 1].eta};
    const double vn = std::hypot(v.xi, v.eta);
    const double along = (o[best].xi * v.xi + o[best].eta * v.eta) / vn;  // arc seconds past the least
    const double miss = (o[best].xi * v.eta - o[best].eta * v.xi) / vn;
    const double t_s = static_cast<double>(best) * step_s - along / (vn / (2 * step_s));
    return {ut_guess - half_window_s / 3600 + t_s / 3600, miss, places[best].distance};
}

class PathRealSkyTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why_not;
        const fs::path real = test_support::real_tree(why_not);
        if (real.empty()) GTEST_SKIP() << why_not;
        if (const std::string missing = test_support::SwissReference::missing(); !missing.empty()) GTEST_SKIP() << missing;
        view_ = std::make_unique<test_support::RealTreeView>(real);
    }
    std::unique_ptr<test_support::RealTreeView> view_;
};

// The reference's centre line on a meridian: the latitude of nil miss by secants from a first
// guess, with the U.T. there.
struct CentrePoint {
    double latitude, ut;
};
CentrePoint reference_centre_point(char body, const FoundEvent& ev, double longitude, double lat_guess, double ut_guess) {
    double lat0 = lat_guess - 0.5, lat1 = lat_guess + 0.5;
    Closest c0 = closest_approach_from(body, ev, ut_guess, longitude, lat0);
    Closest c1 = closest_approach_from(body, ev, ut_guess, longitude, lat1);
    for (int i = 0; i < 8 && std::fabs(lat1 - lat0) > 1e-6; ++i) {
        const double lat2 = lat1 - c1.miss_arcsec * (lat1 - lat0) / (c1.miss_arcsec - c0.miss_arcsec);
        lat0 = lat1;
        c0 = c1;
        lat1 = lat2;
        c1 = closest_approach_from(body, ev, c0.ut_hours, longitude, lat1);
    }
    return {lat1, c1.ut_hours};
}

// The reference's shadow axis at the elements' time: the body's geocentric offset from the star
// (arc seconds east and north) times its distance over 8.794", with its hourly rates.
PathElements reference_elements(char body, const FoundEvent& ev, PathElements e) {
    char options[256];
    const double step_s = 60;
    std::snprintf(options, sizeof options, "-p%c -j2000 -noaberr -nodefl -fJadR -bj%.8f -ut -s%.10f -n3", body,
                  ev.date_jd + e.t0_hours / 24 - step_s / 86400, step_s / 86400);
    const auto rows = test_support::SwissReference::rows(options);
    EXPECT_EQ(rows.size(), 3u);
    if (rows.size() != 3) return e;
    const double sra = ev.view.record.star_ra_hours * 15, sdec = ev.view.record.star_dec_degrees;
    const auto axis = [&](const std::vector<double>& r) {
        const Offset o = offset_from_star({r[1], r[2], r[3]}, sra, sdec);
        return Offset{o.xi * r[3] / 8.794, o.eta * r[3] / 8.794};
    };
    const Offset before = axis(rows[0]), at = axis(rows[1]), after = axis(rows[2]);
    e.x0 = static_cast<float>(at.xi);
    e.y0 = static_cast<float>(at.eta);
    e.dx_per_hour = static_cast<float>((after.xi - before.xi) / (2 * step_s / 3600));
    e.dy_per_hour = static_cast<float>((after.eta - before.eta) / (2 * step_s / 3600));
    return e;
}

TEST_F(PathRealSkyTest, VestasCentralLineOf2023Oct15AtThreeLongitudes) {
    const auto found = search_and_find(view_->root(), {"--from", "2023-10-01", "--to", "2023-10-31", "--asteroids", "4-4"},
                                       "23", "4 Vesta", 10, 15, "PPM 209861");
    ASSERT_TRUE(found) << "the search no longer finds the event";
    const PathElements e = path_elements(found->view);
    // The same path from the reference's own shadow axis: what is left is the path geometry's.
    const PathElements r = reference_elements('I', *found, e);
    std::printf("Vesta 2023 Oct 15 at %.4f h: X %.4f Y %.4f X' %.3f Y' %.3f (program), X %.4f Y %.4f X' %.3f Y' %.3f "
                "(reference)\n",
                e.t0_hours, e.x0, e.y0, e.dx_per_hour, e.dy_per_hour, r.x0, r.y0, r.dx_per_hour, r.dy_per_hour);
    const PathLine centre = path_line(e, 0);
    std::vector<const PathPoint*> listed;
    for (const PathPoint& p : centre.points)
        if (p.listed()) listed.push_back(&p);
    ASSERT_GE(listed.size(), 20u);
    for (const PathPoint* p : {listed[2], listed[listed.size() / 2], listed[listed.size() - 3]}) {
        const CentrePoint ref = reference_centre_point('I', *found, p->longitude, p->latitude, p->ut);
        const PathPoint q = path_point(r, p->longitude);
        ASSERT_TRUE(q.converged);
        // Apart on the ground along the meridian, in Earth radii (the distance across the path
        // is no more than that).
        const double apart_er = std::fabs(ref.latitude - p->latitude) / kDeg;
        const double geometry_er = std::fabs(ref.latitude - q.latitude) / kDeg;
        std::printf("  longitude %+.0f: latitude %.4f (program) %.4f (reference) %.4f (program on the reference's "
                    "axis); apart %.4f and %.4f Earth radii; U.T. %.1f s and %.1f s from the reference\n",
                    p->longitude, p->latitude, ref.latitude, q.latitude, apart_er, geometry_er,
                    (p->ut - ref.ut) * 3600, (q.ut - ref.ut) * 3600);
        EXPECT_LT(apart_er, 0.02) << p->longitude;
        EXPECT_NEAR(p->ut, ref.ut, 60.0 / 3600) << p->longitude;
        EXPECT_LT(geometry_er, 0.002) << p->longitude;
        // A* stands in the record to 0.01 degree, 2.4 s of the Earth's turning.
        EXPECT_NEAR(q.ut, ref.ut, 6.0 / 3600) << p->longitude;
    }
}

TEST_F(PathRealSkyTest, MarsContactsOf2023May2AtTwoSites) {
    const auto found = search_and_find(view_->root(), {"--from", "2023-04-25", "--to", "2023-05-05", "--planets", "4-4"},
                                       "p23", "Mars", 5, 2, "PPM 170836");
    ASSERT_TRUE(found) << "the search no longer finds the event";
    const ContactGeometry g = contact_geometry(found->view);
    ASSERT_EQ(g.outline.flattening, 0);  // a round limb: the reference needs only its radius
    const double radius_km = g.outline.radius * 6378.0;
    for (const auto& site : {std::pair{-20.0f, 20.0f}, std::pair{-30.0f, 30.0f}}) {
        const std::vector<Contact> c = planet_contacts(g, site.first, site.second);
        ASSERT_EQ(c.size(), 2u);
        ASSERT_TRUE(c[0].listed() && c[1].listed()) << site.first << "," << site.second;
        // The reference: the instants, a second apart, where the star's distance from the
        // centre of the disc crosses its angular radius, interpolated.
        const double start = c[0].ut - 0.05, span_h = c[1].ut - c[0].ut + 0.1;
        const int count = static_cast<int>(span_h * 3600) + 1;
        const auto places = topocentric_places('4', found->date_jd + start / 24, 1, count, site.first, site.second);
        const double sra = found->view.record.star_ra_hours * 15, sdec = found->view.record.star_dec_degrees;
        std::vector<double> inside;  // separation minus radius, arc seconds
        for (const auto& p : places) {
            const Offset o = offset_from_star(p, sra, sdec);
            inside.push_back(std::hypot(o.xi, o.eta) - std::asin(radius_km / (p.distance * kAuKm)) * kDeg * 3600);
        }
        std::vector<double> crossings;
        for (size_t i = 1; i < inside.size(); ++i)
            if ((inside[i - 1] > 0) != (inside[i] > 0))
                crossings.push_back(start + (static_cast<double>(i - 1) + inside[i - 1] / (inside[i - 1] - inside[i])) / 3600);
        ASSERT_EQ(crossings.size(), 2u);
        std::printf("Mars 2023 May 2 at %+.0f,%+.0f: D %.5f h (program) %.5f h (reference), %.1f s; R %.5f h %.5f h, %.1f s\n",
                    site.first, site.second, c[0].ut, crossings[0], (c[0].ut - crossings[0]) * 3600, c[1].ut,
                    crossings[1], (c[1].ut - crossings[1]) * 3600);
        EXPECT_NEAR(c[0].ut, crossings[0], 5.0 / 3600);
        EXPECT_NEAR(c[1].ut, crossings[1], 5.0 / 3600);
    }
}

}  // namespace
}  // namespace zelmar::planets
