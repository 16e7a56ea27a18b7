// The star step end to end on catalogues the test writes itself: one star in every zone,
// a bright star that ppm400 repeats, and one Hipparcos star still at its 1991.25 place.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>

#include "data/builder.hpp"
#include "data/ppm_record.hpp"
#include "data/star_zones.hpp"
#include "test_support/temp_dir.hpp"
#include "time/angle_constants.hpp"
#include "tools/data/star_fixtures.hpp"
#include "tools/data/zone_reader.hpp"

namespace zelmar::data {
namespace {

using test_support::FixtureStar;

// The lagging star: its J2000 place, its motion, and where the catalogue has it (8.5 years
// of motion earlier).
constexpr double kLagRa = 100.1234, kLagDec = 45.5123, kLagPmRa = 1500, kLagPmDec = -2000;
constexpr double kLagYears = 8.5;

std::string kstars_line(double ra_deg, double dec_deg, double pm_ra, double pm_dec, double v) {
    const double h = ra_deg / 15;
    const int hh = static_cast<int>(h), mm = static_cast<int>((h - hh) * 60);
    const double ss = (h - hh - mm / 60.0) * 3600;
    // The sign is printed on its own, since a declination between -1 and 0 has 0 whole degrees and
    // would lose it.
    const double a = std::fabs(dec_deg);
    const int dd = static_cast<int>(a), dm = static_cast<int>((a - dd) * 60);
    const double ds = (a - dd - dm / 60.0) * 3600;
    char line[128];
    std::snprintf(line, sizeof line, "%02d%02d%05.2f %c%02d%02d%04.1f %+09.1f%+09.1f%07.1f %5.2f00.50G0 0\n", hh, mm, ss,
                  dec_deg < 0 ? '-' : '+', dd, dm, ds, pm_ra, pm_dec, 10.0, v);
    return line;
}

// Writes a full set of small sources into a scratch folder for each test. SetUp does not run the
// step, so a test can first remove a source or set force.
class StarStep : public ::testing::Test {
protected:
    void SetUp() override {
        sources_ = dir_.path() / "stars";
        std::filesystem::create_directories(sources_);
        // One declination for each band; -1 and -6 fall on either side of the -2.2 degree split.
        const double main_decs[] = {85, 75, 65, 55, 45, 35, 25, 15, 5, -1, -6, -15, -25, -35, -45, -55, -65, -75, -85};
        const double supplement_decs[] = {5, -5, -15, -25, -35, -45, -55, -65, -75, -85};
        std::vector<FixtureStar> bright, middle, faint;
        double ra = 10;
        // RA grows by 11 degrees with each star, from 21 to 340 over both lists and the extra
        // star, so none share a place or wrap past 360.
        for (double d : main_decs) middle.push_back({ra += 11, d, 5, -5, 20, 1000 + static_cast<long>(ra), 0});
        for (double d : supplement_decs) faint.push_back({ra += 11, d, 5, 5, 10, 0, 0});
        faint.push_back({ra += 11, 45, 1, 1, 10, 0, 0});  // faint, north of +10: a main zone
        // Takes 8.5 years of motion off the J2000 place: 12.75" in RA and -17" in declination,
        // 21.25" in all. The RA motion includes cos(dec), so it is divided out to get a change in
        // coordinate.
        const double lag_ra = kLagRa - kLagPmRa / 1000 * kLagYears / 3600 / std::cos(kLagDec * std::numbers::pi / 180);
        const double lag_dec = kLagDec - kLagPmDec / 1000 * kLagYears / 3600;
        bright.push_back({lag_ra, lag_dec, kLagPmRa, kLagPmDec, 100, 4242, 0});  // V 3.025
        bright.push_back({200.05, -30, 10, 10, 150, 4343, 2});                      // V 5.525, component B
        test_support::write_stellarium_catalogue(sources_ / "stars_0_0v0_8.cat", 0, 0, -2000, bright);
        test_support::write_stellarium_catalogue(sources_ / "stars_1_0v0_8.cat", 0, 0, 6000, middle);
        // This catalogue has no stars, but the step still requires the file.
        test_support::write_stellarium_catalogue(sources_ / "stars_2_0v0_8.cat", 0, 0, 7500, {});
        test_support::write_stellarium_catalogue(sources_ / "stars_3_1v0_4.cat", 1, 1, 9000, faint);
        std::ofstream(sources_ / "stars_hip_sp_0v0_4.cat") << "\nA0V\n";
        // A star's component number picks a line counted from 0, so the 2 given to star 4343 means
        // B.
        std::ofstream(sources_ / "stars_hip_cids_0v0_0.cat") << "\nA\nB\n";
        reference_ = dir_.path() / "stars.dat";
        std::ofstream(reference_) << "# a list in the kstars layout\n"
                                  << kstars_line(kLagRa, kLagDec, kLagPmRa, kLagPmDec, 3.05)
                                  << kstars_line(200.05, -30, 10, 10, 5.5);
        ctx_.root = dir_.path() / "tree";
        // These entries direct the step to the fixture's files in place of the installed packages.
        ctx_.inputs["stellarium-stars"] = sources_;
        ctx_.inputs["kstars-stars"] = reference_;
    }

    // Runs the registered step, as a build does, and returns its report. Throwing when the name is
    // missing keeps a test from passing with nothing run.
    StepReport run() {
        for (const auto& step : registered_steps())
            if (step.name == "stars") return step.run(ctx_);
        throw std::runtime_error("no stars step");
    }

    std::filesystem::path starcats() const { return ctx_.root / "starcats"; }

    test_support::TempDir dir_;
    std::filesystem::path sources_, reference_;
    BuildContext ctx_;
};

TEST_F(StarStep, WritesEveryZoneWithTheStarsOfItsBand) {
    run();
    long total = 0;
    for (ZoneRole role : {ZoneRole::main, ZoneRole::supplement}) {
        for (const auto& name : zone_names(role)) {
            const auto zone = test_support::read_zone(starcats(), name);
            ASSERT_FALSE(zone.records.empty()) << name;
            ASSERT_EQ(zone.index.size(), 361u) << name;
            EXPECT_EQ(zone.index[0], 2) << name;
            EXPECT_EQ(zone.index[360], static_cast<long>(zone.records.size()) + 1) << name;
            for (const auto& r : zone.records) {
                const DecodedPpmStar s = decode_ppm_record(r.data());
                EXPECT_FALSE(s.skip) << name;
                // The band is checked through zone_of, which must give back the name of the file
                // the star was found in.
                EXPECT_EQ(zone_of(s.dec_rad * time::kDegreesPerRadian, role == ZoneRole::supplement), name);
            }
            total += static_cast<long>(zone.records.size());
        }
    }
    // 19 middle stars, 2 bright ones, and 11 faint ones of which the one at +45 goes to a main
    // zone. The ppm400 copies are not counted.
    EXPECT_EQ(total, 19 + 2 + 11);
    EXPECT_EQ(test_support::read_zone(starcats(), "ppm80").first_number, 1);
    EXPECT_EQ(test_support::read_zone(starcats(), "ppm700").first_number, 700001);

    // ppm400: the two bright stars again, both passed over by the search.
    const auto bright = test_support::read_zone(starcats(), "ppm400");
    EXPECT_EQ(bright.first_number, 400001);
    ASSERT_EQ(bright.records.size(), 2u);
    for (const auto& r : bright.records) EXPECT_TRUE(decode_ppm_record(r.data()).skip);
}

TEST_F(StarStep, MovesAStarGivenAt1991ToItsJ2000Place) {
    run();
    const auto zone = test_support::read_zone(starcats(), "ppm40");
    bool found = false;
    for (const auto& r : zone.records) {
        const PpmStar s = unpack_ppm_record(r);
        // ppm40 also holds the middle and faint stars at +45; the magnitude code tells the lagging
        // star from them.
        if (s.magnitude_code != 130) continue;  // V 3.0
        found = true;
        const double ra_deg = static_cast<double>(s.ra_ms) / 3600000 * 15;
        // The tolerances leave room for the rounding of the reference line and the record. Left at
        // its catalogue place, the star would miss by 12.75" here and 17" in declination.
        EXPECT_NEAR((ra_deg - kLagRa) * 3600 * std::cos(kLagDec * std::numbers::pi / 180), 0, 0.08);
        EXPECT_NEAR(ppm_dec_degrees(s) * 3600 - kLagDec * 3600, 0, 0.06);
        // One unit of stored RA motion is 1.5 mas on the equator, with cos(dec) divided out: 1500
        // / (1.5 * 0.70076) gives 1427. Declination motion stays in mas.
        EXPECT_EQ(s.pm_ra, static_cast<int>(std::lround(kLagPmRa / (1.5 * std::cos(kLagDec * std::numbers::pi / 180)))));
        EXPECT_EQ(s.pm_dec, -2000);
    }
    EXPECT_TRUE(found);
    const std::string xref = test_support::slurp(starcats() / "ppmxref.txt");
    // The moved star's line ends in k; the star left where the catalogue has it gets none.
    EXPECT_NE(xref.find("  4242  k\r\n"), std::string::npos) << xref;
    EXPECT_NE(xref.find("  4343B\r\n"), std::string::npos) << xref;  // as it is, component B
    EXPECT_NE(xref.find(" ppm400 "), std::string::npos);
}

TEST_F(StarStep, KeepsItsFilesAndRebuildsThemTheSameWhenForced) {
    run();
    const std::string first = test_support::slurp(starcats() / "ppm-00n.dat");
    const std::string xref = test_support::slurp(starcats() / "ppmxref.txt");
    // The altered text shows whether a later run writes the file: it must survive an ordinary run
    // and give way to the first contents under force.
    std::ofstream(starcats() / "ppm-00n.dat", std::ios::binary) << "changed";
    const auto kept = run();
    ASSERT_FALSE(kept.lines.empty());
    EXPECT_NE(kept.lines[0].find("kept"), std::string::npos);
    EXPECT_EQ(test_support::slurp(starcats() / "ppm-00n.dat"), "changed");
    ctx_.force = true;
    run();
    EXPECT_EQ(test_support::slurp(starcats() / "ppm-00n.dat"), first);
    EXPECT_EQ(test_support::slurp(starcats() / "ppmxref.txt"), xref);
}

// Each missing source must raise MissingSource with the package that supplies it; any other
// exception would escape the catch and fail the test.
TEST_F(StarStep, NamesThePackageOfAMissingSource) {
    std::filesystem::remove(sources_ / "stars_2_0v0_8.cat");
    try {
        run();
        FAIL() << "no error";
    } catch (const MissingSource& e) {
        EXPECT_EQ(e.package_name, "stellarium-data");
    }
    // Puts the catalogue back, so that the kstars list is the only source missing in the second
    // half.
    test_support::write_stellarium_catalogue(sources_ / "stars_2_0v0_8.cat", 0, 0, 7500, {});
    std::filesystem::remove(reference_);
    try {
        run();
        FAIL() << "no error";
    } catch (const MissingSource& e) {
        EXPECT_EQ(e.package_name, "kstars-data");
    }
}

}  // namespace
}  // namespace zelmar::data
