// What happens at a site against the real sky: events of 2026 found by the program's own
// search on the real data tree. Sites taken from the program's own centre line must be found on
// it, at the time the path listing gives; sites moved across the track must be found as far
// from it as they were moved; and the site's time and distance of (1) to (4) are checked
// against the Swiss Ephemeris' topocentric places (JPL DE431) against the star. The calendar
// is read back by Debian's python3-icalendar. Skipped without the real tree or the reference.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include "cli/local_command.hpp"
#include "cli/path_command.hpp"
#include "catalogue/zone_files.hpp"
#include "local/companions.hpp"
#include "local/geodesy.hpp"
#include "review/review_fixture.hpp"
#include "events/occelmnt.hpp"
#include "test_support/real_tree.hpp"
#include "test_support/run_binary.hpp"
#include "test_support/topocentric_reference.hpp"
#include "time/calendar.hpp"

namespace zelmar::local {
namespace {

namespace fs = std::filesystem;

std::vector<std::map<std::string, std::string>> csv_rows(const fs::path& file) {
    std::ifstream in(file);
    std::vector<std::map<std::string, std::string>> rows;
    std::vector<std::string> names;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::string> fields;
        // No field of these files holds a comma inside quotes except companions, which is last
        // but a few: split on commas outside quotes.
        std::string field;
        bool quoted = false;
        for (char c : line) {
            if (c == '"') quoted = !quoted;
            else if (c == ',' && !quoted) fields.push_back(std::exchange(field, {}));
            else field += c;
        }
        fields.push_back(field);
        if (names.empty()) {
            names = fields;
            continue;
        }
        std::map<std::string, std::string> row;
        for (size_t i = 0; i < names.size() && i < fields.size(); ++i) row[names[i]] = fields[i];
        rows.push_back(row);
    }
    return rows;
}

double hours_of(const std::string& hh_mm_ss) {
    return std::stod(hh_mm_ss.substr(0, 2)) + std::stod(hh_mm_ss.substr(3, 2)) / 60 + std::stod(hh_mm_ss.substr(6)) / 3600;
}

class LocalRealSkyTest : public test_support::RealSkyTest {
protected:
    test_support::BinaryResult zelmar3(std::vector<std::string> args) {
        args.insert(args.begin(), {"--root", view_->root().string()});
        return test_support::run_binary(ZELMAR3_BINARY, args);
    }
    fs::path file(const std::string& name) const { return scratch_.path() / name; }
    void write_sites(const std::string& name, const std::vector<std::pair<double, double>>& places) {
        std::ofstream out(file(name));
        out << "name,longitude,latitude,height_m\n";
        for (size_t i = 0; i < places.size(); ++i)
            out << "s" << i << "," << std::setprecision(12) << places[i].first << "," << places[i].second << ",0\n";
    }
    test_support::TempDir scratch_;
};

TEST_F(LocalRealSkyTest, PallasOf2026Dec13FromItsOwnCentreLine) {
    ASSERT_EQ(zelmar3({"search", "--from", "2026-12-01", "--to", "2026-12-31", "--asteroids", "1-10", "--ext", "p26"}).status, 0);
    const auto path = zelmar3({"path", "--ext", "p26", "--name", "pallas", "--csv", file("path.csv").string()});
    ASSERT_EQ(path.status, 0) << path.output;
    const auto points = csv_rows(file("path.csv"));
    ASSERT_GT(points.size(), 10u);
    // T0 of the event, from the review's row.
    const auto review = zelmar3({"review", "--ext", "p26", "--name", "pallas", "--site", "", "--csv", file("t0.csv").string()});
    ASSERT_EQ(review.status, 0) << review.output;
    const auto t0_rows = csv_rows(file("t0.csv"));
    ASSERT_EQ(t0_rows.size(), 1u);
    const double t0 = hours_of(t0_rows[0].at("ut"));

    // Five points of the centre line from T0 to 14 minutes after it.
    std::vector<std::map<std::string, std::string>> chosen;
    for (const auto& p : points) {
        const double minutes = (std::stod(p.at("ut_hours")) - t0) * 60;
        if (minutes >= 0 && minutes <= 14) chosen.push_back(p);
    }
    ASSERT_GE(chosen.size(), 5u);
    std::vector<std::map<std::string, std::string>> five;
    for (size_t k = 0; k < 5; ++k) five.push_back(chosen[k * (chosen.size() - 1) / 4]);
    std::vector<std::pair<double, double>> places;
    for (const auto& p : five) {
        places.emplace_back(std::stod(p.at("longitude")), std::stod(p.at("latitude")));
        // The review lists the event for the site and puts it on the centre line.
        char site[64];
        std::snprintf(site, sizeof site, "%.6f,%.6f", places.back().first, places.back().second);
        ASSERT_EQ(zelmar3({"review", "--ext", "p26", "--name", "pallas", "--site", site, "--distance", "1.5", "--csv",
                           file("r.csv").string()})
                      .status,
                  0);
        const auto listed = csv_rows(file("r.csv"));
        ASSERT_EQ(listed.size(), 1u) << site;
        std::printf("[ measured ] review at %s (%s U.T. on the path): %s km\n", site, p.at("ut").c_str(),
                    listed[0].at("distance_km").c_str());
        EXPECT_LE(std::stod(listed[0].at("distance_km")), 10) << site;
    }
    write_sites("line.csv", places);
    const auto local = zelmar3({"local", "--ext", "p26", "--name", "pallas", "--sites", file("line.csv").string(), "--csv",
                                file("local.csv").string()});
    ASSERT_EQ(local.status, 0) << local.output;
    const auto rows = csv_rows(file("local.csv"));
    ASSERT_EQ(rows.size(), 5u) << local.output;
    for (size_t k = 0; k < 5; ++k) {
        const double listing = std::stod(five[k].at("ut_hours")), site = hours_of(rows[k].at("site_ut"));
        std::printf("[ measured ] local at %s: %s U.T. (path %s), %s km from the centre line, inside %s\n",
                    rows[k].at("site").c_str(), rows[k].at("site_ut").c_str(), five[k].at("ut").c_str(),
                    rows[k].at("ground_distance_km").c_str(), rows[k].at("inside").c_str());
        EXPECT_NEAR(site, listing, 2.0 / 3600) << k;
        EXPECT_LE(std::fabs(std::stod(rows[k].at("ground_distance_km"))), 5) << k;
        EXPECT_EQ(rows[k].at("inside"), "true");
    }

    // The middle point moved 50 km either way across the track, and 500 km: the track's direction
    // from the points either side of it on the listing.
    const auto it = std::find(points.begin(), points.end(), five[2]);
    ASSERT_TRUE(it != points.begin() && it + 1 != points.end());
    const GroundPoint before{std::stod((it - 1)->at("longitude")), std::stod((it - 1)->at("latitude"))};
    const GroundPoint after{std::stod((it + 1)->at("longitude")), std::stod((it + 1)->at("latitude"))};
    const GroundPoint middle{places[2].first, places[2].second};
    const double track = ground_line(before, after)->azimuth_deg;
    std::vector<std::pair<double, double>> moved;
    for (double offset : {50.0, -50.0, 500.0}) {
        const GroundPoint g = *ground_point_at(middle, track + (offset > 0 ? -90 : 90), std::fabs(offset));
        moved.emplace_back(g.longitude, g.latitude);
    }
    write_sites("moved.csv", moved);
    ASSERT_EQ(zelmar3({"local", "--ext", "p26", "--name", "pallas", "--sites", file("moved.csv").string(), "--distance",
                       "", "--csv", file("moved_local.csv").string()})
                  .status,
              0);
    const auto off = csv_rows(file("moved_local.csv"));
    ASSERT_EQ(off.size(), 3u);
    for (const auto& r : off)
        std::printf("[ measured ] moved: %s %s km %s, %s km from the nearer limit, inside %s\n", r.at("site").c_str(),
                    r.at("ground_distance_km").c_str(), r.at("side").c_str(), r.at("limit_distance_km").c_str(),
                    r.at("inside").c_str());
    EXPECT_NEAR(std::fabs(std::stod(off[0].at("ground_distance_km"))), 50, 3);
    EXPECT_NEAR(std::fabs(std::stod(off[1].at("ground_distance_km"))), 50, 3);
    // The two lie on opposite sides, each named by the word and the sign.
    EXPECT_LT(std::stod(off[0].at("ground_distance_km")) * std::stod(off[1].at("ground_distance_km")), 0);
    EXPECT_NE(off[0].at("side"), off[1].at("side"));
    EXPECT_EQ(off[0].at("side"), std::stod(off[0].at("ground_distance_km")) > 0
                                     ? (off[0].at("side") == "north" ? "north" : "east")
                                     : (off[0].at("side") == "south" ? "south" : "west"));
    // Pallas is 512 km across: 50 km off is well inside, 500 km off is outside, beyond the limit
    // by 500 km less the half width on the ground.
    EXPECT_EQ(off[0].at("inside"), "true");
    EXPECT_EQ(off[1].at("inside"), "true");
    EXPECT_EQ(off[2].at("inside"), "false");
    const double half_width_on_ground = 50 + std::stod(off[0].at("limit_distance_km"));
    EXPECT_NEAR(std::stod(off[2].at("limit_distance_km")), 500 - half_width_on_ground, 5);
    EXPECT_NEAR(std::fabs(std::stod(off[2].at("ground_distance_km"))), 500, 15);
}

// Each event of (1) to (4) in 2026 is given the reference's own shadow axis at T0 (its
// geocentric place against the star, with its rates), so that what is compared is the site's
// geometry alone: the Earth turning under the shadow, the ellipsoid, the site's height. The
// reference finds the instant of least topocentric separation of the body from the star and the
// distance then; the program's time and fundamental-plane distance of the same site must agree:
// measured within 0.91 s and 3.1 km, most of it the sidereal time's rounding in the record
// (A* to 0.01 degree, 2.4 s of the Earth's turning), the rest the mean pole and sidereal time
// the record stands on (no nutation).
TEST_F(LocalRealSkyTest, TheSitesTimeAndDistanceForTheFirstFourAgainstDE431) {
    ASSERT_EQ(zelmar3({"search", "--from", "2026-01-01", "--to", "2026-12-31", "--asteroids", "1-4", "--ext", "f26"}).status, 0);
    std::ifstream in(view_->root() / "asteroid" / "occelmnt.f26", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    events::OccelmntReader reader{platform::TextInput(text.str())};
    events::EventRecord record;
    const char kBody[] = {'F', 'G', 'H', 'I'};
    int checked = 0;
    double worst_time_s = 0, worst_km = 0;
    while (reader.next(record) == events::OccelmntReader::Result::event) {
        const int number = std::atoi(record.object_text.c_str());
        ASSERT_GE(number, 1);
        ASSERT_LE(number, 4);
        test_support::FoundEvent ev;
        ev.view = events::load_event_view(reader.lines(), record, events::ReviewValues{});
        const events::EventDate d = events::parse_event_date(record.date_text);
        ev.date_jd = time::julian_day(static_cast<float>(d.year), static_cast<float>(d.month), static_cast<float>(d.day));
        {
            std::ofstream out(view_->root() / "asteroid" / "occelmnt.r26", std::ios::binary);
            for (const std::string& line : test_support::on_reference_axis(kBody[number - 1], ev).lines) out << line << "\r\n";
        }
        // Two sites where the star is up and the sky dark: a point of the centre line at sea
        // level, and a place 3 degrees off it along the meridian, 2,500 m up.
        const auto path = zelmar3({"path", "--ext", "r26", "--mag-drop", "0", "--csv", file("p.csv").string()});
        ASSERT_EQ(path.status, 0) << path.output;
        std::vector<std::map<std::string, std::string>> points;
        for (const auto& p : csv_rows(file("p.csv")))
            if (std::stod(p.at("star_altitude")) > 15 && std::stod(p.at("sun_altitude")) < -8) points.push_back(p);
        if (points.empty()) continue;
        const auto& p = points[points.size() / 2];
        const double lon = std::stod(p.at("longitude")), lat = std::stod(p.at("latitude"));
        const struct {
            double longitude, latitude, height;
        } sites[] = {{lon, lat, 0}, {lon, lat + (lat > 0 ? -3 : 3), 2500}};
        {
            std::ofstream out(file("four.csv"));
            out << "name,longitude,latitude,height_m\n" << std::setprecision(12);
            for (size_t k = 0; k < 2; ++k) out << "s" << k << "," << sites[k].longitude << "," << sites[k].latitude << "," << sites[k].height << "\n";
        }
        const auto local = zelmar3({"local", "--ext", "r26", "--distance", "", "--duration", "0", "--mag-drop", "0",
                                    "--sites", file("four.csv").string(), "--csv", file("four_local.csv").string()});
        ASSERT_EQ(local.status, 0) << local.output;
        const auto rows = csv_rows(file("four_local.csv"));
        ASSERT_EQ(rows.size(), 2u) << local.output;
        char date[16];
        std::snprintf(date, sizeof date, "%04d-%02d-%02d", static_cast<int>(d.year), d.month, static_cast<int>(d.day));
        for (size_t k = 0; k < 2; ++k) {
            const double site_ut = hours_of(rows[k].at("site_ut"));
            const double hours = site_ut + std::round((ev.view.t0_hours - site_ut) / 24) * 24;
            const test_support::Closest ref = test_support::closest_approach_from(
                kBody[number - 1], ev, hours, sites[k].longitude, sites[k].latitude, sites[k].height);
            const double ref_km = std::fabs(ref.miss_arcsec) / 3600 / test_support::kDeg * ref.distance_au * test_support::kAuKm;
            const double dt_s = (hours - ref.ut_hours) * 3600, dkm = std::stod(rows[k].at("distance_km")) - ref_km;
            std::printf("[ measured ] (%d) %s %s at %.3f %.3f %.0f m: site %s U.T. (DE431 %+.2f s), %s km (DE431 %.2f km)\n",
                        number, date, record.star_name.c_str(), sites[k].longitude, sites[k].latitude, sites[k].height,
                        rows[k].at("site_ut").c_str(), -dt_s, rows[k].at("distance_km").c_str(), ref_km);
            worst_time_s = std::max(worst_time_s, std::fabs(dt_s));
            worst_km = std::max(worst_km, std::fabs(dkm));
            EXPECT_NEAR(dt_s, 0, 1.5) << number << " " << date;
            EXPECT_NEAR(dkm, 0, 4.0) << number << " " << date;
            ++checked;
        }
    }
    std::printf("[ measured ] %d sites of (1)-(4) in 2026: times within %.2f s, distances within %.2f km of DE431\n", checked,
                worst_time_s, worst_km);
    EXPECT_GE(checked, 4);
}

TEST_F(LocalRealSkyTest, CompanionsOfAStarAreFoundInTheCatalogue) {
    // The nearest pair of stars of a zone (not nearer than a star listed twice), found here by
    // brute force over the zone's records;
    // an event on the first (at the catalogue's epoch: no proper motion to add) must name the
    // second at their separation, and its merged drop must be the smaller.
    platform::Files files(view_->root());
    const std::string zone = "\\zelmar\\starcats\\ppm00";
    const catalogue::ZoneIndex index = catalogue::load_zone_index(files, zone);
    ASSERT_TRUE(index.complete) << index.fault;
    const std::vector<catalogue::StarRecord> stars = catalogue::read_star_run(files, zone, 2, index.line(361));
    ASSERT_GT(stars.size(), 1000u);
    const auto unit = [](const catalogue::StarRecord& s) {
        return std::array<double, 3>{std::cos(s.dec_rad) * std::cos(s.ra_rad), std::cos(s.dec_rad) * std::sin(s.ra_rad),
                                     std::sin(s.dec_rad)};
    };
    double best = 1e9;
    size_t a = 0, b = 0;
    for (size_t i = 0; i < stars.size(); ++i)
        for (size_t j = i + 1; j < stars.size() && stars[j].ra_rad - stars[i].ra_rad < 1e-4; ++j) {
            if (stars[i].skip || stars[j].skip) continue;
            const auto u = unit(stars[i]), v = unit(stars[j]);
            const double chord = std::sqrt(std::pow(u[0] - v[0], 2) + std::pow(u[1] - v[1], 2) + std::pow(u[2] - v[2], 2));
            const double arcsec = 2 * std::asin(chord / 2) * test_support::kDeg * 3600;
            if (arcsec >= 2 * kSameStarArcsec && arcsec < best) best = arcsec, a = i, b = j;
        }
    ASSERT_LT(best, kCompanionRadiusArcsec) << "no pair within 10\" in the zone";
    auto r = review::test::at_j2000(review::test::asteroid_event());
    r.star_name = "PPM " + std::to_string(stars[a].number);
    r.star_ra_hours = stars[a].ra_rad * test_support::kDeg / 15;
    r.star_dec_degrees = stars[a].dec_rad * test_support::kDeg;
    r.star_mag = stars[a].magnitude;
    const events::EventView e = review::test::view_of(r);
    const Companions found = find_companions(files, e);
    std::printf("[ measured ] PPM %ld and PPM %ld: %.2f\" apart; found %s\n", stars[a].number, stars[b].number, best,
                companions_text(found).c_str());
    ASSERT_FALSE(found.stars.empty());
    EXPECT_EQ(found.stars[0].number, stars[b].number);
    // The star's place in the record is written to 0.001 s and 0.01".
    EXPECT_NEAR(found.stars[0].separation_arcsec, best, 0.03);
    for (const Companion& c : found.stars) EXPECT_GE(c.separation_arcsec, kSameStarArcsec);
    EXPECT_LT(found.merged_mag_drop, e.mag_drop);
}

TEST_F(LocalRealSkyTest, TheCalendarReadBackByPythonIcalendar) {
    if (!fs::exists("/usr/lib/python3/dist-packages/icalendar")) GTEST_SKIP() << "python3-icalendar is not installed";
    ASSERT_EQ(zelmar3({"search", "--from", "2026-12-01", "--to", "2026-12-31", "--asteroids", "1-10", "--ext", "c26"}).status, 0);
    std::ofstream(file("stations.csv")) << "name,longitude,latitude,height_m\nMadrid,-3.70,40.42,650\nHonolulu,-157.86,21.31,5\n";
    for (const char* name : {"one.ics", "two.ics"})
        ASSERT_EQ(zelmar3({"local", "--ext", "c26", "--sites", file("stations.csv").string(), "--distance", "", "--ics",
                           file(name).string(), "--csv", file("c.csv").string()})
                      .status,
                  0);
    const auto rows = csv_rows(file("c.csv"));
    ASSERT_GE(rows.size(), 2u);
    const std::string script =
        "import sys, icalendar\n"
        "for name in sys.argv[1:]:\n"
        "    cal = icalendar.Calendar.from_ical(open(name, 'rb').read())\n"
        "    for e in cal.walk('VEVENT'):\n"
        "        print(name[-7:], e['UID'], e.decoded('DTSTART').strftime('%Y-%m-%d %H:%M:%S'),\n"
        "              int((e.decoded('DTEND') - e.decoded('DTSTART')).total_seconds()), e['LOCATION'], e['SUMMARY'], sep='|')\n";
    std::ofstream(file("read.py")) << script;
    const auto read = test_support::run_binary("/usr/bin/python3", {file("read.py").string(), file("one.ics").string(),
                                                                     file("two.ics").string()});
    ASSERT_EQ(read.status, 0) << read.output;
    std::map<std::string, std::vector<std::string>> uids;
    std::istringstream lines(read.output);
    size_t n = 0;
    for (std::string line; std::getline(lines, line); ++n) {
        std::vector<std::string> f;
        std::stringstream fields(line);
        for (std::string x; std::getline(fields, x, '|');) f.push_back(x);
        ASSERT_EQ(f.size(), 6u) << line;
        uids[f[0]].push_back(f[1]);
        EXPECT_EQ(f[3], "240");
        const auto& row = rows[n % rows.size()];
        EXPECT_EQ(f[4], row.at("site"));
        // Two minutes before the site's time, to the second.
        const double start = hours_of(f[2].substr(11)) + 2.0 / 60, site = hours_of(row.at("site_ut"));
        EXPECT_NEAR(std::remainder(start - site, 24.0) * 3600, 0, 0.51) << line;
        EXPECT_EQ(f[2].substr(0, 10), row.at("date"));
        EXPECT_NE(f[5].find(" occults " + row.at("star") + " ("), std::string::npos) << line;
    }
    EXPECT_EQ(n, 2 * rows.size());
    EXPECT_EQ(uids["one.ics"], uids["two.ics"]);
    EXPECT_EQ(std::set<std::string>(uids["one.ics"].begin(), uids["one.ics"].end()).size(), rows.size());
}

}  // namespace
}  // namespace zelmar::local
