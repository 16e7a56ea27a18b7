// An asteroid that passes near the Earth during its integration is named in the batch
// search's output with the date of the approach (real data tree, ZELMAR_REAL_TREE).
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iostream>

#include "elements/asteroid_record.hpp"
#include "ephemeris/integration_driver.hpp"
#include "test_support/real_tree.hpp"
#include "test_support/run_binary.hpp"
#include "time/angle_constants.hpp"
#include "time/calendar.hpp"

namespace zelmar::cli {
namespace {

namespace fs = std::filesystem;
constexpr double kDeg = time::kDegreesPerRadian;

TEST(NearestEarthApproach, TheClosestPointOfTheRelativeMotionWithinHalfAStep) {
    // The Earth at rest at (1, 0, 0) (equal positions 10 days either side); the asteroid
    // passes it 0.05 AU off at 0.02 AU a day, reaching the closest point dt days after t.
    const ephemeris::Vec3 earth{1, 0, 0};
    const struct { double dt, want_dt, want_distance; } cases[] = {
        {0, 0, 0.05}, {3, 3, 0.05}, {-4.5, -4.5, 0.05},
        {8, 5, std::hypot(0.05, 0.06)},  // beyond the half step: the half step's end
        {-20, -5, std::hypot(0.05, 0.3)},
    };
    for (const auto& c : cases) {
        const ephemeris::Vec3 at_t{1 - 0.02 * c.dt, 0.05, 0};
        const auto a = ephemeris::nearest_earth_approach(2460000.5, at_t, {0.02, 0, 0}, earth, earth, earth);
        EXPECT_NEAR(a.jd, 2460000.5 + c.want_dt, 1e-9) << c.dt;
        EXPECT_NEAR(a.distance_au, c.want_distance, 1e-12) << c.dt;
    }
    // The Earth's own motion counts: an asteroid moving with the Earth keeps its distance.
    const auto together = ephemeris::nearest_earth_approach(0, {1, 0.08, 0}, {0, 0.017, 0}, {1, -0.17, 0}, {1, 0, 0},
                                                            {1, 0.17, 0});
    EXPECT_NEAR(together.distance_au, 0.08, 1e-12);
}

// The Earth's heliocentric ecliptic longitude (radians) and distance (AU) at jd, to about
// 0.01 degree (the Sun's low-precision place, turned round).
void earth_place(double jd, double& longitude, double& distance) {
    const double d = jd - 2451545.0;
    const double g = (357.528 + 0.9856003 * d) / kDeg;
    const double sun = (280.460 + 0.9856474 * d) / kDeg + (1.915 * std::sin(g) + 0.020 * std::sin(2 * g)) / kDeg;
    longitude = sun + M_PI;
    distance = 1.00014 - 0.01671 * std::cos(g) - 0.00014 * std::cos(2 * g);
}

// An orbit in the ecliptic (a 1.5 AU, e 0.4) that crosses the Earth's path where the Earth
// stands at approach_jd, 4 degrees ahead of it; the elements are given 25 days before.
elements::AsteroidRecord earth_crosser(double approach_jd) {
    double longitude, distance;
    earth_place(approach_jd, longitude, distance);
    const double a = 1.5, e = 0.4;
    const double nu = std::acos((a * (1 - e * e) / distance - 1) / e);  // outbound crossing
    const double big_e = 2 * std::atan(std::sqrt((1 - e) / (1 + e)) * std::tan(nu / 2));
    const double n = 0.9856076686 / std::pow(a, 1.5);  // degrees a day
    const double m = (big_e - e * std::sin(big_e)) * kDeg - 25 * n;
    const double perihelion_longitude = std::fmod((longitude + 4 / kDeg - nu) * kDeg + 720, 360);
    const time::CalendarDate epoch = time::calendar_date(approach_jd - 25);
    auto text = [](double v, size_t w) { return elements::fit_field(std::to_string(v), w); };
    elements::AsteroidRecord r;
    r.number = elements::fit_field("90001", 5);
    r.name = elements::fit_field("Neartest", 15);
    r.equinox = elements::fit_field("2000", 8);
    r.mean_anomaly = text(std::fmod(m + 360, 360), 10);
    r.epoch_year = text(epoch.year, 4);
    r.epoch_month = elements::fit_field(std::to_string(static_cast<int>(epoch.month)), 2);
    r.epoch_day = text(std::floor(epoch.day), 8);
    r.arg_perihelion = text(std::fmod(perihelion_longitude - 10 + 360, 360), 10);
    r.node = text(10, 10);
    r.inclination = text(0.001, 10);
    r.eccentricity = text(e, 10);
    r.semimajor_axis = text(a, 10);
    r.perihelion_distance = text(a * (1 - e), 10);
    r.mag_h = elements::fit_field("18", 4);
    r.mag_log_r_coeff = elements::fit_field("5", 4);
    r.mag_phase_coeff = elements::fit_field(".15", 4);
    r.diameter_km = elements::fit_field("30", 3);
    return r;
}

TEST(CloseApproachRealTree, AnApproachWithinATenthOfAnAUIsNamedWithItsDate) {
    std::string why_not;
    const fs::path tree = test_support::real_tree(why_not);
    if (tree.empty()) GTEST_SKIP() << why_not;
    const test_support::RealTreeView view(tree);
    const fs::path elements_file = view.root() / "asteroid" / "asteroid.dat";
    fs::remove(elements_file);  // the view's link to the real file
    const double approach_jd = time::julian_day(2025, 3, 21);
    {
        std::ofstream out(elements_file, std::ios::binary);
        out << elements::encode_record(earth_crosser(approach_jd));
    }
    const auto run = test_support::run_binary(
        ZELMAR3_BINARY, {"--root", view.root().string(), "search", "--from", "2025-06-01", "--to", "2025-07-31",
                         "--asteroids", "90001", "--ext", "nea"});
    ASSERT_EQ(run.status, 0) << run.output;
    const size_t at = run.output.find("90001 Neartest");
    ASSERT_NE(at, std::string::npos) << run.output;
    const std::string line = run.output.substr(at, run.output.find('\n', at) - at);
    std::cout << "[ measured ] " << line << "\n";
    const size_t passes = line.find(", passes 0.0");
    ASSERT_NE(passes, std::string::npos) << line;
    EXPECT_NE(line.find(" AU from the Earth on 2025 Mar "), std::string::npos) << line;
    EXPECT_NE(line.find("the 10-day step cannot follow it"), std::string::npos) << line;
    // About 4 degrees at 1 AU, less what the two motions close of it.
    const double au = std::stod(line.substr(passes + 9));
    EXPECT_GT(au, 0.005) << line;
    EXPECT_LT(au, ephemeris::kCloseApproachAu) << line;
}

}  // namespace
}  // namespace zelmar::cli
