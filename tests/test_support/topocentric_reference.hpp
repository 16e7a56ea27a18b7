#pragma once
// The Swiss Ephemeris (JPL DE431) seen from a site, as an independent reference for what the
// program works out at a place on the ground: the body's topocentric places against the star,
// and the instant and distance of the site's least separation from it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include <memory>

#include "events/event_view.hpp"
#include "test_support/real_tree.hpp"
#include "events/occelmnt.hpp"
#include "test_support/swiss_reference.hpp"
#include "time/angle_constants.hpp"

namespace zelmar::test_support {

constexpr double kDeg = time::kDegreesPerRadian;
constexpr double kAuKm = 149597870.7;

// One event of a search on a view of the real tree, with the lines it was read from.
struct FoundEvent {
    events::EventView view;
    double date_jd = 0;  // 0 h U.T. of the event's date
};

// The body's astrometric J2000 place from a site on the WGS 84 ellipsoid (at sea level unless
// a height is given), every `step_s` seconds of U.T. from jd_ut: RA and Dec in degrees,
// distance in AU.
struct Place {
    double ra, dec, distance;
};
inline std::vector<Place> topocentric_places(char body, double jd_ut, double step_s, int count, double lon, double lat,
                                              double height_m = 0) {
    char options[256];
    std::snprintf(options, sizeof options, "-p%c -j2000 -noaberr -nodefl -fJadR -bj%.8f -ut -s%.10f -n%d -topo%.6f,%.6f,%.0f",
                  body, jd_ut, step_s / 86400, count, lon, lat, height_m);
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
inline Offset offset_from_star(const Place& p, double star_ra_deg, double star_dec_deg) {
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
inline Closest closest_approach_from(char body, const FoundEvent& ev, double ut_guess, double lon, double lat,
                                     double height_m = 0) {
    const double half_window_s = 150, step_s = 1;
    const int count = static_cast<int>(2 * half_window_s / step_s) + 1;
    const double jd0 = ev.date_jd + ut_guess / 24 - half_window_s / 86400;
    const auto places = topocentric_places(body, jd0, step_s, count, lon, lat, height_m);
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

// The event with the reference's own shadow axis at the elements' time in place of the
// program's: the body's geocentric offset from the star (arc seconds east and north, J2000, as
// the search writes it) times its distance over 8.794", with its hourly rates; loaded as the
// review loads an event.
inline events::EventView on_reference_axis(char body, const FoundEvent& ev) {
    char options[256];
    const double step_s = 60;
    std::snprintf(options, sizeof options, "-p%c -j2000 -noaberr -nodefl -fJadR -bj%.8f -ut -s%.10f -n3", body,
                  ev.date_jd + ev.view.record.t0_hours / 24 - step_s / 86400, step_s / 86400);
    const auto rows = test_support::SwissReference::rows(options);
    EXPECT_EQ(rows.size(), 3u);
    if (rows.size() != 3) return ev.view;
    const double sra = ev.view.record.star_ra_hours * 15, sdec = ev.view.record.star_dec_degrees;
    const auto axis = [&](const std::vector<double>& r) {
        const Offset o = offset_from_star({r[1], r[2], r[3]}, sra, sdec);
        return Offset{o.xi * r[3] / 8.794, o.eta * r[3] / 8.794};
    };
    const Offset before = axis(rows[0]), at = axis(rows[1]), after = axis(rows[2]);
    events::EventRecord record = ev.view.record;
    record.x0 = at.xi;
    record.y0 = at.eta;
    record.dx_per_hour = (after.xi - before.xi) / (2 * step_s / 3600);
    record.dy_per_hour = (after.eta - before.eta) / (2 * step_s / 3600);
    const std::array<std::string, 9> lines = events::event_lines(record);
    return events::load_event_view(lines, events::parse_event(lines), events::ReviewValues{});
}

// A test on a view of the real tree against the reference: skipped when either is missing.
class RealSkyTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why_not;
        const std::filesystem::path real = real_tree(why_not);
        if (real.empty()) GTEST_SKIP() << why_not;
        if (const std::string missing = SwissReference::missing(); !missing.empty()) GTEST_SKIP() << missing;
        view_ = std::make_unique<RealTreeView>(real);
    }
    std::unique_ptr<RealTreeView> view_;
};

}  // namespace zelmar::test_support
