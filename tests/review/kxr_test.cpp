#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "ephemeris/tree_ephemeris.hpp"
#include "review/kxr.hpp"
#include "review/review_fixture.hpp"
#include "test_support/real_tree.hpp"
#include "test_support/scripted_platform.hpp"
#include "test_support/swiss_reference.hpp"
#include "test_support/temp_dir.hpp"
#include "time/angle_constants.hpp"
#include "ui/number_text.hpp"

namespace zelmar::review {
namespace {

constexpr double kDeg = time::kDegreesPerRadian;

// The ephemeris lines need the planetary theory for the Earth: the real tree's series.
class KxrBlock : public ::testing::Test {
protected:
    // Each step needs the one before: the platform works on the view's root and the ephemeris on
    // the platform's files. A skip leaves all three pointers null, which is harmless because
    // GoogleTest then does not run the test body.
    void SetUp() override {
        std::string why_not;
        const std::filesystem::path tree = test_support::real_tree(why_not);
        if (tree.empty()) GTEST_SKIP() << why_not;
        view = std::make_unique<test_support::RealTreeView>(tree);
        p = test_support::scripted_platform(view->root(), "");
        eph = std::make_unique<ephemeris::TreeEphemeris>(p->files);
    }
    // Declared in order of dependence, so they are destroyed in reverse: the ephemeris goes before
    // the platform whose files it was given.
    std::unique_ptr<test_support::RealTreeView> view;
    std::unique_ptr<platform::Platform> p;
    std::unique_ptr<ephemeris::TreeEphemeris> eph;
};

TEST_F(KxrBlock, HeaderLinesOfAHandMadeEvent) {
    events::EventView e = test::view_of(test::asteroid_event());
    const auto block = kxr_block(*eph, e);
    // Name cut to 21; H 8.84, G 0.15, 103 km.
    EXPECT_EQ(block[0], "91 Aegina              8.84 0.15 103           ");
    EXPECT_EQ(block[1], "PPM 171747      5 12 03.456 -12 34 56.78 10.30 99.99 PPM  ");
    // T0 22.3883 h is 22 h 23.30 min; the axis passes 0.10 Earth radius from the centre; the
    // star is opposite the Sun: elongation 180.
    EXPECT_EQ(block[2].substr(0, 40), "2026  3 29 22 23.30  0.10  10.6  3.2 180");
    // The 40 characters compared above are followed by two fields of four, the Moon's distance and
    // lit part, which MoonAgainstAnIndependentEphemeris reads.
    EXPECT_EQ(block[2].size(), 48u);
}

TEST_F(KxrBlock, EphemerisLinesForTheSixDaysAroundTheDate) {
    events::EventRecord r = test::asteroid_event();
    r.date_text = " 1997 Aug 7 ";
    const auto block = kxr_block(*eph, test::view_of(r));
    for (int d = -2; d <= 3; ++d)
        EXPECT_EQ(block[static_cast<size_t>(d + 5)].substr(0, 11), ui::apply_template("#######.#  ", 2450667.5 + d))
            << d;
}

TEST_F(KxrBlock, MoonAgainstAnIndependentEphemeris) {
    if (const std::string why = test_support::SwissReference::missing(); !why.empty()) GTEST_SKIP() << why;
    const events::EventView e = test::view_of(test::asteroid_event());
    const auto block = kxr_block(*eph, e);
    const double moon_distance = ui::read_number(block[2].substr(40, 4));
    const double lit = ui::read_number(block[2].substr(44, 4));
    // The Moon's and the Sun's geocentric places (equator of date is near enough for a degree).
    const auto moon = test_support::SwissReference::rows("-p1 -j2000 -fad -b29.3.2026 -ut22:00");
    const auto sun = test_support::SwissReference::rows("-p0 -j2000 -fad -b29.3.2026 -ut22:00");
    ASSERT_EQ(moon.size(), 1u);
    ASSERT_EQ(sun.size(), 1u);
    const auto separation = [](double ra1, double dec1, double ra2, double dec2) {
        // The cosine rule on the sphere, in degrees. Rounding can push c just past 1, where acos
        // would give NaN, hence the clamp.
        const double c = std::sin(dec1 / kDeg) * std::sin(dec2 / kDeg) +
                         std::cos(dec1 / kDeg) * std::cos(dec2 / kDeg) * std::cos((ra1 - ra2) / kDeg);
        return std::acos(std::clamp(c, -1.0, 1.0)) * kDeg;
    };
    const double star_ra = (5 + 12 / 60.0 + 3.456 / 3600) * 15, star_dec = -(12 + 34 / 60.0 + 56.78 / 3600);
    const double expected_distance = separation(moon[0][0], moon[0][1], star_ra, star_dec);
    // The lit fraction from the Moon's elongation from the Sun, neglecting the Moon's distance.
    const double elongation = separation(moon[0][0], moon[0][1], sun[0][0], sun[0][1]);
    // In percent: 0 at new Moon (elongation 0), 50 at 90 degrees, 100 at 180.
    const double expected_lit = 50 * (1 - std::cos(elongation / kDeg));
    // The reference is for 22:00 and T0 is 22 h 23.3 min; at about half a degree an hour the Moon
    // moves some 0.2 degree between them, well within the tolerance.
    EXPECT_NEAR(moon_distance, expected_distance, 1.5);
    EXPECT_NEAR(lit, expected_lit, 3);
}

TEST_F(KxrBlock, ConvertingAppendsTheNineLines) {
    platform::TextOutput out;
    ASSERT_EQ(open_kxr_file(p->files, "x  ", out).code(), 0);
    const events::EventView e = test::view_of(test::asteroid_event());
    p->console.set_colour(3, 0);
    ASSERT_EQ(convert_event_to_kxr(*p, *eph, e, out).code(), 0);
    EXPECT_EQ(p->console.cell(10, 10).fg, 3) << "the first line in the colour the screen had";
    ASSERT_EQ(convert_event_to_kxr(*p, *eph, e, out).code(), 0);
    EXPECT_EQ(p->console.cell(10, 10).fg, 10) << "the next in that of the series, which the ephemeris left";
    // Closed before the file is opened again, so that the text is all there to read.
    out.close();
    platform::TextInput in;
    ASSERT_EQ(p->files.open_input("\\zelmar\\asteroid\\kxrfile.x", in).code(), 0);
    std::string one;
    for (const auto& line : kxr_block(*eph, e)) one += line + "\r\n";
    EXPECT_EQ(in.contents(), one + one);
    EXPECT_EQ(p->console.row_text(10).substr(9, 36), "Converting 91 Aegina 2026 Mar 29    ");
    EXPECT_EQ(p->console.row_text(12).substr(9, 17), "Press ESC to quit");
}

}  // namespace
}  // namespace zelmar::review
