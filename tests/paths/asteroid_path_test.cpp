// The ground path of an asteroid event on hand-made fundamental-plane elements whose centre
// line is known in closed form, the listing's rules on the screen and in the path file, and
// the bounds of the iterations.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "paths/asteroid_path.hpp"
#include "paths/path_test_support.hpp"
#include "test_support/scripted_platform.hpp"
#include "test_support/temp_dir.hpp"

namespace zelmar::paths {
namespace {

using test::kDeg;
namespace fs = std::filesystem;

constexpr double kTwoPi = 6.283185307179586;

// The star's hour angle at a point, reduced to -pi..pi.
double hour_angle(const PathElements& e, const PathPoint& pt) {
    const double h = pt.longitude / kDeg - e.star_ra_minus_gst / kDeg + 0.2625161 * pt.t;
    return h - kTwoPi * std::floor((h + kTwoPi / 2) / kTwoPi);
}

TEST(AsteroidPath, StarAtThePoleGivesACircleOfLatitudeWhereTheAxisMeetsTheGlobe) {
    // Seen from the pole star the fundamental plane is the equator's: a shadow standing at
    // X = 0.5 is met by every place with rho cos phi' = 0.5 when its hour angle is 90 degrees.
    PathElements e;
    e.t0_hours = 3;
    e.x0 = 0.5f;
    e.y0 = 0;
    e.dx_per_hour = 0.0001f;
    e.dy_per_hour = 0;
    e.star_dec_rad = static_cast<float>(90 / kDeg);
    e.star_ra_minus_gst = 123.4f;
    e.sun_ra_minus_gst = 0;
    e.sun_dec = -89;
    const PathLine line = path_line(e, 0);
    ASSERT_EQ(line.points.size(), 181u);
    EXPECT_EQ(line.points.front().longitude, 123 - 180);
    EXPECT_EQ(line.points.back().longitude, 123 + 180);
    for (const PathPoint& pt : line.points) {
        ASSERT_TRUE(pt.listed()) << pt.longitude;
        // The axis creeps 0.0001 an hour, so the circle is the one of X at the point's time.
        const double x = e.x0 + e.dx_per_hour * pt.t;
        EXPECT_NEAR(pt.latitude, test::latitude_from_p(x), 0.001) << pt.longitude;
        EXPECT_NEAR(hour_angle(e, pt), kTwoPi / 4, 1e-3) << pt.longitude;
        EXPECT_NEAR(pt.ut, pt.t + 3, 1e-6);
        // Seen from the pole the star stands at the geocentric latitude.
        EXPECT_NEAR(pt.star_altitude, std::asin(0.996647 * std::sin(std::acos(x))) * kDeg, 0.02);
    }
}

TEST(AsteroidPath, StarOnTheEquatorGivesTheParallelOfTheAxisAndItsTimeOnTheStarsMeridian) {
    const PathElements e = test::equator_elements();
    const double latitude = test::latitude_from_q(0.4);  // the axis runs along Y = 0.4
    int listed = 0;
    for (const PathPoint& pt : path_line(e, 0).points) {
        if (!pt.listed()) continue;
        ++listed;
        EXPECT_NEAR(pt.latitude, latitude, 0.001) << pt.longitude;
        // At the point's time the place's X equals the axis's.
        const double p = std::cos(std::asin(0.4 / 0.996647));
        EXPECT_NEAR(e.x0 + e.dx_per_hour * pt.t, p * std::sin(hour_angle(e, pt)), 2e-4) << pt.longitude;
        // Only the hemisphere that sees the star lists (and there the Sun, opposite, is down).
        EXPECT_LT(std::fabs(hour_angle(e, pt)), kTwoPi / 4);
        EXPECT_NEAR(pt.sun_altitude, -pt.star_altitude, 0.01);
    }
    EXPECT_GT(listed, 60);
    // On the star's meridian at T0 the place stands under the axis: U.T. 10 h exactly.
    const PathPoint on_meridian = path_point(e, 30);
    ASSERT_TRUE(on_meridian.listed());
    EXPECT_NEAR(on_meridian.ut, 10, 1e-4);
    EXPECT_EQ(path_line_parts(on_meridian).longitude, "   + 30 00 00");
    EXPECT_EQ(path_line_parts(on_meridian).ut, "   10 00 00");
    EXPECT_EQ(path_line_parts(on_meridian).text().size(), 48u);
}

TEST(AsteroidPath, LinesBesideTheCentreLieAtTheirOffsetAcrossTheTrack) {
    // With the star on the equator and the axis along Y, a line at offset s runs along
    // rho sin phi' = 0.4 + s (positive offsets lie north of an eastward shadow).
    const PathElements e = test::equator_elements();
    for (float offset : {0.05f, -0.05f, 0.2f}) {
        const PathPoint pt = path_point(e, 30, offset);
        ASSERT_TRUE(pt.listed()) << offset;
        EXPECT_NEAR(pt.latitude, test::latitude_from_q(0.4 + offset), 0.001) << offset;
    }
    EXPECT_NEAR(cross_track_sigma(e, 0.03f, 0.02f), 0.02f, 1e-6);  // the track runs along X
}

TEST(AsteroidPath, TimeIterationIsBoundedWhereTheAxisNeverReachesThePlace) {
    // The axis crawls along X = 2, beyond the limb: the Newton step (a / a') never falls below
    // the 3.8 hours it takes the Earth to turn a place across 1 Earth radius.
    PathElements e = test::equator_elements();
    e.x0 = 2;
    e.y0 = 0;
    e.dx_per_hour = 0.0001f;
    const Approach a = closest_approach(e, 0, observer_terms(0), 0);
    EXPECT_EQ(a.no_solution, NoSolution::time_bound);
    const PathPoint pt = path_point(e, 30);
    EXPECT_FALSE(pt.listed());
    EXPECT_EQ(pt.no_solution, NoSolution::time_bound);
    EXPECT_EQ(no_solution_line(pt), "   + 30 00 00   no solution: the time does not settle");
    // A place that does not move against a standing axis has no closest approach at all.
    e.dx_per_hour = 0;
    EXPECT_EQ(closest_approach(e, 0, ObserverTerms{0, 1}, 0).no_solution, NoSolution::no_motion);
}

TEST(AsteroidPath, FileBaseFollowsTheObjectTextWithoutBlanks) {
    const struct {
        const char* object;
        const char* base;
    } cases[] = {
        {"433 Eros", "path433"},   {"1 Ceres", "path1_Ce"}, {"10 Hygiea", "path10_H"},
        {"12345 Foo", "path1234"}, {"  7 Iris", "path7_I"}, {"Jupiter", "pathJupi"},
    };
    for (const auto& c : cases) EXPECT_EQ(path_file_base(c.object), c.base) << c.object;
}

// The listing on a scripted screen, with the path file it appends to.
class PathListingTest : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directories(root_.path() / "asteroid"); }

    // Lists the event; enough keys for every page.
    platform::Platform& list(const events::EventView& event, bool auto_print = false) {
        p_ = test_support::scripted_platform(root_.path(), std::string(20, 'x'));
        p_->console.set_mode(43);
        values_.auto_print = auto_print;
        list_asteroid_path(*p_, event, values_);
        return *p_;
    }

    std::vector<std::string> file_lines(const std::string& name) {
        std::ifstream in(root_.path() / "asteroid" / name, std::ios::binary);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) {
            EXPECT_TRUE(!line.empty() && line.back() == '\r') << "CR LF line ends";
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(line);
        }
        return lines;
    }

    // The rows from row on up to the closing prompt, joined by blanks; "" without the prompt.
    static std::string said_from(const platform::Platform& p, int row) {
        std::string said;
        for (; row <= 43; ++row) {
            std::string text = p.console.row_text(row);
            text.erase(text.find_last_not_of(' ') + 1);
            if (text == "Press any key to continue") return said;
            said += (said.empty() ? "" : " ") + text;
        }
        return {};
    }

    test_support::TempDir root_;
    std::unique_ptr<platform::Platform> p_;
    events::ReviewValues values_;
};

TEST_F(PathListingTest, PathInDaylightListsTitleAndHeaderAlone) {
    PathElements e = test::equator_elements();
    e.sun_ra_minus_gst = e.star_ra_minus_gst;  // the Sun beside the star
    platform::Platform& p = list(test::event_with(e));
    const std::string title = "Occultation of PPM 123456 by 433 Eros on 2023 Mar  5";
    EXPECT_EQ(p.console.row_text(1).substr(0, title.size()), title);
    EXPECT_EQ(p.console.row_text(2).substr(0, kPathHeader.size()), kPathHeader);
    // The print window starts at row 3, where the empty line stood: the listing says where it
    // went, then waits.
    EXPECT_EQ(said_from(p, 3), "Added to " + (root_.path() / "asteroid" / "path433.dat").string() +
                                   " and the .kml, .geojson and .csv beside it");
    EXPECT_EQ(file_lines("path433.dat"), (std::vector<std::string>{title, std::string(kPathHeader)}));
}

TEST_F(PathListingTest, ListedPointsGoToScreenFileAndPrinterAndASecondRunAppends) {
    const PathElements e = test::equator_elements();
    const events::EventView event = test::event_with(e);
    const PathListing listing = path_listing(event, event_path(e, 16.8f, 0, 0));
    ASSERT_GT(listing.lines.size(), 40u);  // more than one page
    list(event, true);
    std::vector<std::string> expected = {listing.title, std::string(kPathHeader)};
    expected.insert(expected.end(), listing.lines.begin(), listing.lines.end());
    EXPECT_EQ(file_lines("path433.dat"), expected);
    // The printer got the same lines (its spool is in the root).
    std::ifstream spool(p_->printer.spool_file(), std::ios::binary);
    std::stringstream printed;
    printed << spool.rdbuf();
    std::string want;
    for (const auto& l : expected) want += l + "\r\n";
    EXPECT_EQ(printed.str(), want);
    // The line of the star's meridian, as the closed form gives it.
    bool found = false;
    for (const auto& l : listing.lines) found = found || l.rfind("   + 30 00 00   + 23 43 ", 0) == 0;
    EXPECT_TRUE(found);
    list(event);
    EXPECT_EQ(file_lines("path433.dat").size(), 2 * expected.size());
}

TEST_F(PathListingTest, ScreenPagesPastRow35AndKeepsTitleAndHeader) {
    const PathElements e = test::equator_elements();
    const events::EventView event = test::event_with(e);
    p_ = test_support::scripted_platform(root_.path(), "x");  // one key: for the first page
    p_->console.set_mode(43);
    EXPECT_THROW(list_asteroid_path(*p_, event, values_), platform::ScriptEnded);
    // The first page took its key at row 36 after 33 lines; the second holds lines 34 on.
    const PathListing listing = path_listing(event, event_path(e, 16.8f, 0, 0));
    EXPECT_EQ(p_->console.row_text(1).substr(0, 14), "Occultation of");
    EXPECT_EQ(p_->console.row_text(3).substr(0, 48), listing.lines[33]);
    // The last page ends in where the listing went and the closing prompt, right below the
    // last line.
    const int last_row = 3 + static_cast<int>(listing.lines.size()) - 33;
    ASSERT_LT(last_row, 36);
    EXPECT_EQ(p_->console.row_text(last_row - 1).substr(0, 48), listing.lines.back());
    EXPECT_EQ(said_from(*p_, last_row).rfind("Added to ", 0), 0u);
    EXPECT_EQ(p_->console.cell(3, 4).fg, 11);
    EXPECT_EQ(p_->console.cell(3, 17).fg, 10);
    EXPECT_EQ(p_->console.cell(3, 31).fg, 15);
    EXPECT_EQ(p_->console.cell(3, 42).fg, 14);
}

}  // namespace
}  // namespace zelmar::paths
