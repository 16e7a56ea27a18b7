// The whole correction on the real tree against the real sky: for events of (1) Ceres to (4)
// Vesta found by the search in 2023, observations in the 80-column layout made from the Swiss
// Ephemeris' astrometric place of the asteroid (DE431) at several times before the event, once
// as they are and once moved by a known angle in RA and Dec. `zelmar3 correct` must recover
// the move as a path shift of that angle over the horizontal parallax, within 0.005 Earth
// radius. Needs the real tree (ZELMAR_REAL_TREE) and swetest with its files.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <map>
#include <sstream>

#include "astrometry/mpc_lines.hpp"
#include "astrometry/path_correction.hpp"
#include "paths/asteroid_path.hpp"
#include "paths/path_exports.hpp"
#include "paths/path_geometry.hpp"
#include "events/applied_shift.hpp"
#include "events/event_view.hpp"
#include "events/review_values.hpp"
#include "events/occelmnt.hpp"
#include "search/shadow.hpp"
#include "test_support/batch_run.hpp"
#include "test_support/real_tree.hpp"
#include "test_support/run_binary.hpp"
#include "test_support/swiss_reference.hpp"
#include "time/angle_constants.hpp"
#include "time/calendar.hpp"
#include "ui/formats.hpp"

namespace zelmar::astrometry {
namespace {

namespace fs = std::filesystem;
constexpr double kDeg = time::kDegreesPerRadian;

// "YYYY MM DD.ddddd " of a Julian Day of U.T. that falls on five decimals of a day.
std::string mpc_date(double jd) {
    const double midnight = std::floor(jd - 0.5) + 0.5;
    const time::CalendarDate d = time::calendar_date(midnight);
    std::ostringstream s;
    s << std::setfill('0') << std::setw(4) << static_cast<int>(d.year) << " " << std::setw(2) << static_cast<int>(d.month)
      << " " << std::fixed << std::setprecision(5) << std::setw(8) << std::floor(d.day) + (jd - midnight) << " ";
    return s.str();
}

// "HH MM SS.sss" and "+DD MM SS.ss" of a place in degrees.
std::string mpc_ra(double ra_deg) {
    const long ms = std::lround(ra_deg / 15 * 3600 * 1000);
    std::ostringstream s;
    s << std::setfill('0') << std::setw(2) << ms / 3600000 << " " << std::setw(2) << ms / 60000 % 60 << " " << std::setw(2)
      << ms / 1000 % 60 << "." << std::setw(3) << ms % 1000;
    return s.str();
}
std::string mpc_dec(double dec_deg) {
    const long cs = std::lround(std::abs(dec_deg) * 3600 * 100);
    std::ostringstream s;
    s << (dec_deg < 0 ? '-' : '+') << std::setfill('0') << std::setw(2) << cs / 360000 << " " << std::setw(2)
      << cs / 6000 % 60 << " " << std::setw(2) << cs / 100 % 60 << "." << std::setw(2) << cs % 100;
    return s.str();
}

double json_number(const std::string& json, const std::string& name) {
    const size_t at = json.find("\"" + name + "\": ");
    if (at == std::string::npos) return NAN;
    return std::stod(json.substr(at + name.size() + 4));
}

TEST(CorrectionAgainstDE431, AKnownMoveOfTheAsteroidIsRecoveredAsThePathShift) {
    std::string why_not;
    const fs::path tree = test_support::real_tree(why_not);
    if (tree.empty()) GTEST_SKIP() << why_not;
    if (const std::string why = test_support::SwissReference::missing(); !why.empty()) GTEST_SKIP() << why;

    const test_support::RealTreeView view(tree);
    platform::Files files(view.root());
    const test_support::TempDir scratch;
    test_support::run_batch_search_on(files, {"--from", "2023-01-01", "--to", "2023-12-31", "--asteroids", "1-4", "--ext", "ref"},
                                      scratch.path());
    if (HasFatalFailure()) return;

    // The first event of each asteroid.
    platform::TextInput input;
    ASSERT_EQ(files.open_input(events::occelmnt_path("ref"), input).code(), 0);
    events::OccelmntReader reader(std::move(input));
    events::EventRecord e;
    std::map<int, events::EventRecord> firsts;
    while (reader.next(e) == events::OccelmntReader::Result::event) firsts.emplace(std::stoi(e.object_text), e);
    ASSERT_GE(firsts.size(), 2u);

    const char kBody[] = {'F', 'G', 'H', 'I'};  // swetest's Ceres, Pallas, Juno, Vesta
    const double kEastArcsec = 0.30, kNorthArcsec = -0.20;  // the move, on the sky
    double worst = 0;
    for (const auto& [number, event] : firsts) {
        const CorrectionEvent ce = correction_event(files, event);
        const events::EventDate date = events::parse_event_date(event.date_text);
        const double event_jd = time::julian_day(static_cast<float>(date.year), static_cast<float>(date.month),
                                                 static_cast<float>(date.day)) + event.t0_hours / 24;
        // Five observations 8 to 2 hours before the event, on whole five-decimal days.
        std::string plain, moved;
        double parallax = 0;
        for (int k = 0; k < 5; ++k) {
            const double jd = std::round((event_jd - (8 - 1.5 * k) / 24) * 1e5) / 1e5;
            std::ostringstream options;
            options << std::fixed << std::setprecision(8) << "-p" << kBody[number - 1] << " -j2000 -noaberr -nodefl -fJadR -bj"
                    << jd + ce.delta_t_s / 86400;
            const auto rows = test_support::SwissReference::rows(options.str());
            ASSERT_EQ(rows.size(), 1u) << options.str();
            const double ra = rows[0][1], dec = rows[0][2];
            parallax = 8.794 / rows[0][3];
            const std::string name = "     " + std::to_string(number);
            plain += test_support::mpc_line(name, mpc_date(jd), mpc_ra(ra), mpc_dec(dec), "500") + "\r\n";
            moved += test_support::mpc_line(name, mpc_date(jd), mpc_ra(ra + kEastArcsec / 3600 / std::cos(dec / kDeg)),
                                            mpc_dec(dec + kNorthArcsec / 3600), "500") +
                     "\r\n";
        }
        const fs::path plain_file = scratch.path() / ("plain" + std::to_string(number) + ".txt");
        const fs::path moved_file = scratch.path() / ("moved" + std::to_string(number) + ".txt");
        std::ofstream(plain_file, std::ios::binary) << plain;
        std::ofstream(moved_file, std::ios::binary) << moved;

        auto correct = [&](const fs::path& file) {
            const test_support::BinaryResult r =
                test_support::run_binary(ZELMAR3_BINARY, {"--root", view.root().string(), "correct", "--ext", "ref", "--asteroid",
                                                          std::to_string(number), "--astrometry", file.string(), "--json"});
            EXPECT_EQ(r.status, 0) << r.output;
            EXPECT_EQ(json_number(r.output, "positions"), 5) << r.output;
            return r.output;
        };
        const std::string a = correct(plain_file), b = correct(moved_file);
        const double dx = json_number(b, "shift_x") - json_number(a, "shift_x");
        const double dy = json_number(b, "shift_y") - json_number(a, "shift_y");
        const double want_x = kEastArcsec / parallax, want_y = kNorthArcsec / parallax;
        EXPECT_NEAR(dx, want_x, 0.005) << number << " " << event.date_text;
        EXPECT_NEAR(dy, want_y, 0.005) << number << " " << event.date_text;
        worst = std::max({worst, std::abs(dx - want_x), std::abs(dy - want_y)});
        // The shift of the unmoved observations is the prediction's own error against DE431:
        // added to the event's X0 and Y0 it gives the shadow axis of DE431's place at T0.
        std::ostringstream at_t0;
        at_t0 << std::fixed << std::setprecision(8) << "-p" << kBody[number - 1] << " -j2000 -noaberr -nodefl -fJadR -bj"
              << event_jd + ce.delta_t_s / 86400;
        const auto t0_rows = test_support::SwissReference::rows(at_t0.str());
        ASSERT_EQ(t0_rows.size(), 1u);
        const search::ShadowPoint ref =
            search::shadow_coordinates(t0_rows[0][1] / kDeg, event.star_ra_hours * 15 / kDeg, t0_rows[0][2] / kDeg,
                                       event.star_dec_degrees / kDeg, static_cast<float>(t0_rows[0][3]));
        EXPECT_NEAR(event.x0 + json_number(a, "shift_x"), ref.x, 0.02) << number;
        EXPECT_NEAR(event.y0 + json_number(a, "shift_y"), ref.y, 0.02) << number;
        std::cout << "[ measured ] (" << number << ") " << event.date_text << event.star_name << ": P " << parallax
                  << "\", move " << want_x << " " << want_y << " E.r., recovered " << dx << " " << dy
                  << "; shift of the unmoved DE431 places " << json_number(a, "shift_x") << " " << json_number(a, "shift_y")
                  << " +/- " << json_number(a, "sigma_x") << " " << json_number(a, "sigma_y") << "; X0 Y0 "
                  << event.x0 << " " << event.y0 << " shifted against DE431's " << ref.x << " " << ref.y << "\n";
    }
    // --apply keeps the last shift for the commands without a screen; a line that is not an
    // observation is named and skipped.
    const auto& [number, event] = *firsts.rbegin();
    const fs::path file = scratch.path() / ("moved" + std::to_string(number) + ".txt");
    {
        std::ifstream in(file, std::ios::binary);
        std::stringstream body;
        body << in.rdbuf();
        std::ofstream(file, std::ios::binary) << "COD 500\r\n" << body.str();
    }
    const test_support::BinaryResult r = test_support::run_binary(
        ZELMAR3_BINARY, {"--root", view.root().string(), "correct", "--ext", "ref", "--asteroid", std::to_string(number),
                         "--astrometry", file.string(), "--apply"});
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find(file.string() + ":1: not an observation in the 80-column layout"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("Observations: 5 read, 5 used"), std::string::npos) << r.output;
    const auto kept = events::read_applied_shift(files, "ref");
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->asteroid_number, number);
    EXPECT_TRUE(events::shift_applies_to(*kept, event.date_text, event.object_text));
    EXPECT_FALSE(events::shift_applies_to(*kept, " 2023 Dec 31 ", event.object_text));
    EXPECT_GT(std::abs(kept->shift_x), 0.05);

    // The ground path of the event with the kept shift: each point of its centre line stands off
    // the predicted axis by the shift's part across the track, and the KML follows the points.
    {
        platform::TextInput again;
        ASSERT_EQ(files.open_input(events::occelmnt_path("ref"), again).code(), 0);
        events::OccelmntReader lines_reader(std::move(again));
        events::EventRecord rec;
        while (lines_reader.next(rec) == events::OccelmntReader::Result::event &&
               !(rec.date_text == event.date_text && rec.object_text == event.object_text)) {
        }
        events::ReviewValues values;
        const events::EventView plain_view = events::load_event_view(lines_reader.lines(), rec, values);
        values.applied_shift = kept;
        const events::EventView shifted_view = events::load_event_view(lines_reader.lines(), rec, values);
        const paths::PathElements plain = paths::path_elements(plain_view);
        const paths::PathElements shifted = paths::path_elements(shifted_view);
        // The shift is made in the catalogue's frame and carried with the elements into the frame
        // of the date: as long, turned by the precession's small angle.
        EXPECT_NEAR(std::hypot(shifted.x0 - plain.x0, shifted.y0 - plain.y0), std::hypot(kept->shift_x, kept->shift_y), 1e-5);
        EXPECT_NEAR(std::atan2(shifted.y0 - plain.y0, shifted.x0 - plain.x0), std::atan2(kept->shift_y, kept->shift_x),
                    0.5 / 57.3);
        const events::ReviewValues event_values = events::values_for_event(values, rec.date_text, rec.object_text);
        EXPECT_EQ(event_values.path_shift_sigma_x, kept->sigma_x);
        const paths::EventPath path = paths::event_path(shifted, shifted_view.object_diameter_km,
                                                            event_values.path_shift_sigma_x, event_values.path_shift_sigma_y);
        const double speed = std::hypot(plain.dx_per_hour, plain.dy_per_hour);
        const double across = (kept->shift_x * plain.dy_per_hour - kept->shift_y * plain.dx_per_hour) / speed;
        int points = 0;
        double worst_point = 0;
        for (const paths::PathPoint& pt : path.centre.points) {
            if (!pt.converged) continue;
            const paths::AxisOffset o = paths::axis_offset(plain, static_cast<float>(pt.longitude / kDeg),
                                                               paths::observer_terms(pt.latitude), pt.t);
            const double off = (o.a * plain.dy_per_hour - o.b * plain.dx_per_hour) / speed;
            // The axis minus the place: the predicted axis is the shifted one less the shift.
            worst_point = std::max(worst_point, std::abs(off + across));
            ++points;
        }
        EXPECT_GT(points, 0);
        EXPECT_LT(worst_point, 0.005) << "across the track " << across;
        std::cout << "[ measured ] path of (" << number << ") with the kept shift: " << points
                  << " centre-line points, each " << across << " Earth radii across the track from the predicted axis"
                  << " within " << worst_point << "\n";
        // zelmar3 path lists that event's centre line as worked out here, and its KML carries it.
        const fs::path kml = scratch.path() / "shifted.kml";
        const test_support::BinaryResult listed = test_support::run_binary(
            ZELMAR3_BINARY, {"--root", view.root().string(), "path", "--ext", "ref", "--name", std::to_string(number),
                             "--date", ui::trimmed(rec.date_text), "--mag-drop", "0", "--duration", "0", "--distance", "",
                             "--kml", kml.string()});
        EXPECT_EQ(listed.status, 0) << listed.output;
        const paths::PathListing listing = paths::path_listing(shifted_view, path);
        ASSERT_FALSE(listing.lines.empty());
        for (const std::string& line : listing.lines) EXPECT_NE(listed.output.find(line), std::string::npos) << line;
        std::ifstream kml_in(kml);
        std::stringstream kml_text;
        kml_text << kml_in.rdbuf();
        const std::string kml_shifted = paths::kml_folder(shifted_view, path);
        for (const paths::PathPoint& pt : path.centre.points)
            if (pt.listed()) {
                EXPECT_NE(kml_text.str().find(paths::fixed_text(paths::reduced_longitude(pt.longitude), 6) + "," +
                                              paths::fixed_text(pt.latitude, 6)),
                          std::string::npos);
                break;
            }
        const std::string kml_plain =
            paths::kml_folder(plain_view, paths::event_path(plain, plain_view.object_diameter_km, 0, 0));
        EXPECT_NE(kml_shifted, kml_plain);
        for (const paths::PathPoint& pt : path.centre.points)
            if (pt.listed()) {
                EXPECT_NE(kml_shifted.find(paths::fixed_text(paths::reduced_longitude(pt.longitude), 6) + "," +
                                           paths::fixed_text(pt.latitude, 6)),
                          std::string::npos);
                break;
            }
    }

    // zelmar3 review moves that event and no other: its distance from the centre line changes.
    auto review_csv = [&](const std::string& name) {
        const fs::path csv = scratch.path() / name;
        const test_support::BinaryResult rr = test_support::run_binary(
            ZELMAR3_BINARY, {"--root", view.root().string(), "review", "--ext", "ref", "--distance", "",
                             "--mag-drop", "0", "--duration", "0", "--csv", csv.string()});
        EXPECT_EQ(rr.status, 0) << rr.output;
        std::ifstream in(csv);
        std::vector<std::string> rows;
        for (std::string row; std::getline(in, row);) rows.push_back(row);
        return rows;
    };
    const std::vector<std::string> shifted = review_csv("shifted.csv");
    fs::remove(view.root() / "asteroid" / "pathshft.ref");
    const std::vector<std::string> predicted = review_csv("predicted.csv");
    ASSERT_EQ(shifted.size(), predicted.size());
    int moved = 0;
    for (size_t i = 0; i < shifted.size(); ++i) moved += shifted[i] != predicted[i];
    // With no site every event is listed, its distance from the centre line taken for the
    // place at 0, 0.
    EXPECT_EQ(moved, 1) << shifted.size() << " rows";

    std::cout << "[ measured ] worst error of the recovered move " << worst << " Earth radii\n";
    RecordProperty("correction_worst_earth_radii", std::to_string(worst));
}

}  // namespace
}  // namespace zelmar::astrometry
