// The review on the real sky: a year's search of asteroids 1 to 100 and of the planets on the
// real tree, reviewed for an observer in Madrid. The observer's distance from the centre line
// that the summary gives is checked against independent computations: for (3) Juno from the
// Swiss Ephemeris' topocentric place of the asteroid on DE431 against the star's place, for
// other asteroids from the event's fundamental-plane elements with the Earth turning under the
// shadow and the observer on the WGS84 ellipsoid. Needs the real tree and swetest.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <map>
#include <sstream>

#include "cli/batch_search.hpp"
#include "cli/review_command.hpp"
#include "planets/planet_search.hpp"
#include "events/occelmnt.hpp"
#include "search/search_jobs.hpp"
#include "test_support/real_tree.hpp"
#include "test_support/scripted_platform.hpp"
#include "test_support/swiss_reference.hpp"
#include "time/angle_constants.hpp"
#include "time/calendar.hpp"

namespace zelmar::review {
namespace {

namespace fs = std::filesystem;
constexpr double kDeg = time::kDegreesPerRadian;
constexpr double kSiteLongitude = -3.70, kSiteLatitude = 40.42;  // Madrid

struct CsvEvent {
    std::string date, ut, object, star;
    double distance_arcsec = 0;
};

std::vector<std::string> split(const std::string& line) {
    std::vector<std::string> fields;
    std::stringstream in(line);
    for (std::string f; std::getline(in, f, ',');) fields.push_back(f);
    return fields;
}

// The observer's least distance from the shadow axis, arc seconds, from the event's elements:
// the axis moves as X0 + X' t, Y0 + Y' t while the observer turns with the Earth.
double fundamental_plane_distance(const events::EventRecord& e) {
    const double lat = kSiteLatitude / kDeg;
    const double u = std::atan(0.99664719 * std::tan(lat));
    const double rho_sin = 0.99664719 * std::sin(u), rho_cos = std::cos(u);
    const double dec = e.star_dec_deg / kDeg;
    double best = 1e9;
    for (double t = -1; t <= 1; t += 1.0 / 36000) {  // hours from T0, in 0.1 s
        const double h = (kSiteLongitude - e.star_ra_minus_gst + 15.0410686 * t) / kDeg;
        const double xi = rho_cos * std::sin(h);
        const double eta = rho_sin * std::cos(dec) - rho_cos * std::sin(dec) * std::cos(h);
        best = std::min(best, std::hypot(e.x0 + e.dx_per_hour * t - xi, e.y0 + e.dy_per_hour * t - eta));
    }
    return best * 8.794 / e.distance_au;
}

// The least topocentric separation of the asteroid (swetest's body letter) from the star, arc
// seconds, over 20 minutes about T0 (dynamical time).
double topocentric_distance(char body, const events::EventRecord& e, double jd_tt) {
    std::ostringstream options;
    options << std::fixed << std::setprecision(6) << "-p" << body << " -j2000 -noaberr -nodefl -fJad -topo"
            << kSiteLongitude << "," << kSiteLatitude << ",650 -bj" << jd_tt - 10.0 / 1440 << " -s" << 1.0 / 86400
            << " -n1200";
    const double ra = e.star_ra_hours * 15 / kDeg, dec = e.star_dec_degrees / kDeg;
    double best = 1e9;
    for (const auto& row : test_support::SwissReference::rows(options.str())) {
        const double a = row[1] / kDeg, d = row[2] / kDeg;
        // Small angles: the tangent-plane offsets are exact enough for arc seconds.
        const double dx = (a - ra) * std::cos(dec), dy = d - dec;
        best = std::min(best, std::hypot(dx, dy) * kDeg * 3600);
    }
    return best;
}

// The asteroid search of 2026 for the asteroids numbered in the range, into occelmnt.ext; the
// plan's error says what kept it from running.
cli::BatchPlan search_2026(platform::Files& files, const std::string& asteroids, const std::string& ext) {
    const cli::ParsedBatchSearch parsed =
        cli::parse_batch_search({"--from", "2026-01-01", "--to", "2026-12-31", "--asteroids", asteroids, "--ext", ext});
    if (!parsed.error.empty()) return {{}, 0, parsed.error};
    cli::BatchPlan plan = cli::plan_batch_search(files, parsed.options);
    if (!plan.error.empty()) return plan;
    const test_support::TempDir scratch;
    search::run_search_jobs(files, plan.run, 4, scratch.path());
    return plan;
}

TEST(ReviewOnTheRealSky, SummaryForMadridAgainstIndependentDistances) {
    std::string why_not;
    const fs::path tree = test_support::real_tree(why_not);
    if (tree.empty()) GTEST_SKIP() << why_not;
    if (const std::string why = test_support::SwissReference::missing(); !why.empty()) GTEST_SKIP() << why;

    const test_support::RealTreeView view(tree);
    platform::Files files(view.root());
    const cli::BatchPlan plan = search_2026(files, "1-100", "rev");
    ASSERT_EQ(plan.error, "");
    const test_support::TempDir scratch;

    std::ostringstream out, err;
    const fs::path csv = scratch.path() / "madrid.csv";
    ASSERT_EQ(cli::run_review_command(view.root().string(),
                                      {"--ext", "rev", "--site", "-3.70,40.42", "--distance", "30", "--summary", "--csv",
                                       csv.string()},
                                      out, err),
              0)
        << err.str();
    std::cout << "[ measured ] " << out.str();

    // The events of the file, by object and date text.
    std::map<std::string, events::EventRecord> records;
    {
        platform::TextInput input;
        ASSERT_EQ(files.open_input(events::occelmnt_path("rev"), input).code(), 0);
        events::OccelmntReader reader(std::move(input));
        events::EventRecord e;
        while (reader.next(e) == events::OccelmntReader::Result::event) records[e.object_text + "|" + e.date_text] = e;
    }
    std::vector<CsvEvent> listed;
    std::ifstream in(csv);
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const auto f = split(line);
        ASSERT_EQ(f.size(), 14u) << line;
        listed.push_back({f[0], f[1], f[2], f[3], std::stod(f[8])});
        EXPECT_LT(listed.back().distance_arcsec, 30) << line;
    }
    ASSERT_GE(listed.size(), 3u);

    // Juno's event, and the two asteroid events (not of 1-4) nearest to Madrid.
    int checked_topocentric = 0, checked_plane = 0;
    std::vector<std::pair<double, const CsvEvent*>> others;
    for (const CsvEvent& c : listed) {
        const int number = std::atoi(c.object.c_str());
        if (number == 0) continue;  // a planet
        if (number > 4) others.emplace_back(c.distance_arcsec, &c);
    }
    std::sort(others.begin(), others.end());
    for (const CsvEvent& c : listed) {
        const int number = std::atoi(c.object.c_str());
        if (number < 1 || number > 4) continue;
        const auto year = c.date.substr(0, 4), month = c.date.substr(5, 2), day = c.date.substr(8, 2);
        const std::string date_text = " " + year + " " + std::string(time::month_name(std::stoi(month))) + " " +
                                      std::to_string(std::stoi(day)) + " ";
        const auto it = records.find(c.object + "|" + date_text);
        ASSERT_NE(it, records.end()) << c.object << date_text;
        const events::EventRecord& e = it->second;
        const double jd_tt = time::julian_day(std::stof(year), std::stof(month), std::stof(day)) +
                             (e.t0_hours + plan.run.delta_t_hours) / 24;
        const char kBody[] = {'F', 'G', 'H', 'I'};
        const double reference = topocentric_distance(kBody[number - 1], e, jd_tt);
        std::cout << "[ measured ] " << c.object << " " << c.date << " " << c.ut << " " << c.star << ": summary "
                  << c.distance_arcsec << "\", DE431 topocentric " << std::setprecision(3) << reference
                  << "\", fundamental plane with rotation " << fundamental_plane_distance(e) << "\"\n";
        EXPECT_NEAR(c.distance_arcsec, reference, 0.1 + 0.1 * reference) << c.object << " " << c.date;
        ++checked_topocentric;
    }
    for (size_t i = 0; i < others.size() && i < 2; ++i) {
        const CsvEvent& c = *others[i].second;
        for (const auto& [key, e] : records) {
            if (key.rfind(c.object + "|", 0) != 0) continue;
            const events::EventDate d = events::parse_event_date(e.date_text);
            char iso[16];
            std::snprintf(iso, sizeof iso, "%04d-%02d-%02d", static_cast<int>(d.year), d.month, static_cast<int>(d.day));
            if (c.date != iso) continue;
            const double reference = fundamental_plane_distance(e);
            std::cout << "[ measured ] " << c.object << " " << c.date << " " << c.ut << " " << c.star << ": summary "
                      << c.distance_arcsec << "\", fundamental plane with rotation " << std::setprecision(3)
                      << reference << "\"\n";
            EXPECT_NEAR(c.distance_arcsec, reference, 0.1 + 0.1 * reference) << c.object << " " << c.date;
            ++checked_plane;
        }
    }
    EXPECT_EQ(checked_plane, 2);
    EXPECT_GE(checked_topocentric + checked_plane, 3);
}

// The six-day ephemeris of the KXR blocks of (1) to (4) for 2026, from the elements and rates
// each event carries, against DE431's astrometric geocentric places at the same instants.
TEST(ReviewOnTheRealSky, KxrEphemerisOfTheFirstFourAsteroidsAgainstDE431) {
    std::string why_not;
    const fs::path tree = test_support::real_tree(why_not);
    if (tree.empty()) GTEST_SKIP() << why_not;
    if (const std::string why = test_support::SwissReference::missing(); !why.empty()) GTEST_SKIP() << why;
    const test_support::RealTreeView view(tree);
    platform::Files files(view.root());
    ASSERT_EQ(search_2026(files, "1-4", "k").error, "");
    std::ostringstream out, err;
    ASSERT_EQ(cli::run_review_command(view.root().string(), {"--ext", "k", "--kxr"}, out, err), 0) << err.str();

    platform::TextInput kxr;
    ASSERT_EQ(files.open_input("\\zelmar\\asteroid\\kxrfile.k", kxr).code(), 0);
    std::vector<std::string> lines;
    for (std::string line; kxr.read_line(line);) lines.push_back(line);
    ASSERT_GT(lines.size(), 0u);
    ASSERT_EQ(lines.size() % 9, 0u);
    const char kBody[] = {'F', 'G', 'H', 'I'};
    double worst = 0;
    for (size_t b = 0; b < lines.size(); b += 9) {
        const int number = std::atoi(lines[b].c_str());
        ASSERT_GE(number, 1);
        ASSERT_LE(number, 4);
        for (size_t i = 3; i < 9; ++i) {
            const std::string& l = lines[b + i];
            // "#######.#  " JD, then hh mm ss.sss, a blank, sdd mm ss.ss.
            const double jd = std::stod(l.substr(0, 9));
            const double ra = std::stod(l.substr(11, 2)) + std::stod(l.substr(14, 2)) / 60 + std::stod(l.substr(17, 6)) / 3600;
            const double dec_abs = std::stod(l.substr(25, 2)) + std::stod(l.substr(28, 2)) / 60 + std::stod(l.substr(31, 5)) / 3600;
            const double dec = l[24] == '-' ? -dec_abs : dec_abs;
            std::ostringstream options;
            options << std::fixed << std::setprecision(6) << "-p" << kBody[number - 1]
                    << " -j2000 -noaberr -nodefl -fJad -bj" << jd;
            const auto rows = test_support::SwissReference::rows(options.str());
            ASSERT_EQ(rows.size(), 1u);
            const double d_ra = (ra * 15 - rows[0][1]) * std::cos(dec / kDeg) * 3600, d_dec = (dec - rows[0][2]) * 3600;
            worst = std::max(worst, std::hypot(d_ra, d_dec));
        }
    }
    std::cout << "[ measured ] " << lines.size() / 9 << " KXR blocks of 1-4 in 2026: ephemeris lines within " << worst
              << "\" of DE431\n";
    EXPECT_LT(worst, 2.0);
}

}  // namespace
}  // namespace zelmar::review
