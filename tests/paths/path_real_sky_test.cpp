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

#include "paths/asteroid_path.hpp"
#include "planets/planet_contacts.hpp"
#include "events/occelmnt.hpp"
#include "test_support/real_tree.hpp"
#include "test_support/run_binary.hpp"
#include "test_support/swiss_reference.hpp"
#include "test_support/topocentric_reference.hpp"
#include "time/calendar.hpp"

namespace zelmar::paths {
namespace {

namespace fs = std::filesystem;
using test_support::Closest;
using test_support::closest_approach_from;
using test_support::FoundEvent;
using test_support::Offset;
using test_support::topocentric_places;
using test_support::offset_from_star;
using test_support::kAuKm;
using test_support::kDeg;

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
    events::OccelmntReader reader{platform::TextInput(text.str())};
    events::EventRecord record;
    while (reader.next(record) == events::OccelmntReader::Result::event) {
        const events::EventDate d = events::parse_event_date(record.date_text);
        if (record.object_text.rfind(object, 0) != 0 || d.year != 2023 || d.month != month || d.day != day ||
            record.star_name != star)
            continue;
        FoundEvent found;
        found.view = events::load_event_view(reader.lines(), record, events::ReviewValues{});
        found.date_jd = time::julian_day(static_cast<float>(d.year), static_cast<float>(d.month), static_cast<float>(d.day));
        return found;
    }
    return std::nullopt;
}

class PathRealSkyTest : public test_support::RealSkyTest {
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

TEST_F(PathRealSkyTest, VestasCentralLineOf2023Oct15AtThreeLongitudes) {
    const auto found = search_and_find(view_->root(), {"--from", "2023-10-01", "--to", "2023-10-31", "--asteroids", "4-4"},
                                       "23", "4 Vesta", 10, 15, "PPM 209861");
    ASSERT_TRUE(found) << "the search no longer finds the event";
    const PathElements e = path_elements(found->view);
    // The same path from the reference's own shadow axis: what is left is the path geometry's.
    const PathElements r = path_elements(test_support::on_reference_axis('I', *found));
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
        // With the Earth turned about the pole of the date (measured: 0.0001 Earth radius and
        // 0.2 s; about the J2000 pole it was 0.0026 and 4.4 s); A* stands in the record to 0.01
        // degree, 2.4 s of the Earth's turning.
        EXPECT_LT(geometry_er, 0.0005) << p->longitude;
        EXPECT_NEAR(q.ut, ref.ut, 1.5 / 3600) << p->longitude;
    }
}

TEST_F(PathRealSkyTest, MarsContactsOf2023May2AtTwoSites) {
    const auto found = search_and_find(view_->root(), {"--from", "2023-04-25", "--to", "2023-05-05", "--planets", "4-4"},
                                       "p23", "Mars", 5, 2, "PPM 170836");
    ASSERT_TRUE(found) << "the search no longer finds the event";
    const planets::ContactGeometry g = planets::contact_geometry(found->view);
    ASSERT_EQ(g.outline.flattening, 0);  // a round limb: the reference needs only its radius
    const double radius_km = g.outline.radius * 6378.0;
    for (const auto& site : {std::pair{-20.0f, 20.0f}, std::pair{-30.0f, 30.0f}}) {
        const std::vector<planets::Contact> c = planets::planet_contacts(g, site.first, site.second);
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
}  // namespace zelmar::paths
