// Disappearance and reappearance at one place: symmetric about closest approach for an
// observer on the central line, the oblate limb, the clamp that gives an event up, and the
// listing's lines.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "paths/path_exports.hpp"
#include "planets/planet_contacts.hpp"
#include "paths/path_test_support.hpp"
#include "test_support/scripted_platform.hpp"
#include "test_support/temp_dir.hpp"

namespace zelmar::planets {
namespace {

using paths::test::kDeg;

// An observer at the north pole under a star at the celestial pole does not move on the
// fundamental plane: the contacts are those of a straight chord, t = -/+ rho / n.
events::EventView pole_event(const char* planet, float earth_latitude_b, float pole_angle, float x0,
                             float dx, float dy) {
    paths::PathElements e;
    e.t0_hours = 10;
    e.x0 = x0;
    e.y0 = 0;
    e.dx_per_hour = dx;
    e.dy_per_hour = dy;
    e.star_dec_rad = static_cast<float>(90 / kDeg);
    e.star_ra_minus_gst = 40;
    e.sun_ra_minus_gst = 0;
    e.sun_dec = -60;
    events::EventView v = paths::test::event_with(e, planet);
    v.is_planet = true;
    v.record.planet_angles.earth_latitude_b = earth_latitude_b;
    v.record.planet_angles.pole_position_angle = pole_angle;
    return v;
}

TEST(PlanetContacts, ObserverOnTheCentralLineSeesContactsSymmetricAboutClosestApproach) {
    const events::EventView v = pole_event("Mars", 0, 0, 0, 0.6f, 0.8f);  // n = 1 Earth radius an hour
    const std::vector<Contact> c = planet_contacts(contact_geometry(v), 0, 90);
    ASSERT_EQ(c.size(), 2u);
    ASSERT_TRUE(c[0].listed());
    ASSERT_TRUE(c[1].listed());
    EXPECT_NEAR(c[0].t, -0.5326, 1e-4);
    EXPECT_NEAR(c[1].t, 0.5326, 1e-4);
    EXPECT_NEAR(c[0].ut, 10 - 0.5326, 1e-4);

    // An ordinary place under the axis at T0: the Earth's turning bends the chord a little.
    paths::PathElements e = paths::test::equator_elements();
    e.dx_per_hour = 5;
    const paths::ObserverTerms o = paths::observer_terms(35);
    const paths::AxisOffset here = axis_offset(paths::PathElements{e.t0_hours, 0, 0, e.dx_per_hour, e.dy_per_hour, e.star_dec_rad,
                                                     e.star_ra_minus_gst, e.sun_ra_minus_gst, e.sun_dec},
                                        static_cast<float>(20 / kDeg), o, 0);
    e.x0 = -here.a;
    e.y0 = -here.b;
    events::EventView w = paths::test::event_with(e, "Venus");
    const std::vector<Contact> d = planet_contacts(contact_geometry(w), 20, 35);
    ASSERT_EQ(d.size(), 2u);
    ASSERT_TRUE(d[0].listed() && d[1].listed());
    const float n = std::sqrt(here.n2);
    EXPECT_NEAR(d[0].t, -0.948866 / n, 0.01);
    EXPECT_NEAR(d[1].t, 0.948866 / n, 0.01);
    EXPECT_NEAR(d[0].t + d[1].t, 0, 0.005);
}

TEST(PlanetContacts, LimbFollowsThePlanetsOutline) {
    // The shadow moves north along the pole's direction: the star meets the limb at the pole.
    const struct {
        const char* planet;
        float b;
        double radius;
    } cases[] = {
        {"Saturn", 0, 9.4071 * (1 - 0.10762)},  // seen equator-on
        {"Saturn", 90, 9.4071},                 // seen pole-on: a circle
        {"Jupiter", 0, 11.1942 * (1 - 0.064809)},
        {"Mercury", 0, 0.3824},
    };
    for (const auto& c : cases) {
        const events::EventView v = pole_event(c.planet, c.b, 0, 0, 0.0001f, 2);
        const std::vector<Contact> k = planet_contacts(contact_geometry(v), 0, 90);
        ASSERT_EQ(k.size(), 2u) << c.planet;
        EXPECT_NEAR(k[0].t, -c.radius / 2, 1e-3) << c.planet << " " << c.b;
        EXPECT_NEAR(k[0].limb_radius, c.radius, 1e-3) << c.planet << " " << c.b;
    }
    // The same shadow moving along the equator meets Saturn's limb at its full radius.
    const std::vector<Contact> k = planet_contacts(contact_geometry(pole_event("Saturn", 0, 0, 0, 2, 0.0001f)), 0, 90);
    EXPECT_NEAR(k[0].limb_radius, 9.4071, 1e-3);
}

TEST(PlanetContacts, ObserverOutsideThePathListsNothingAndIsGivenUpWhereTheStepsCircle) {
    // Passing 5 Earth radii off: each miss distance is clamped to the limb and the steps settle
    // on the closest approach, which is not a contact.
    for (const char* planet : {"Mars", "Vulcan"}) {  // a name outside the table has no outline at all
        const std::vector<Contact> c = planet_contacts(contact_geometry(pole_event(planet, 0, 0, 5, 0.0001f, 1)), 0, 90);
        ASSERT_EQ(c.size(), 2u) << planet;
        EXPECT_FALSE(c[0].listed() || c[1].listed()) << planet;
        EXPECT_NEAR(c[0].t, -0.0005, 1e-4) << planet;  // the closest approach
    }
    // A place 84 degrees north turns on a circle of 0.1 Earth radius, 0.4 from a standing
    // axis (standing still: nothing brings it nearer), outside Mercury's 0.38: the clamped steps overshoot and circle, and after the 16th
    // clamp the event is given up without looking for the reappearance.
    const float latitude = static_cast<float>(paths::test::latitude_from_p(0.1));
    const std::vector<Contact> c =
        planet_contacts(contact_geometry(pole_event("Mercury", 0, 0, 0.5f, 0, 0)), 0, latitude);
    ASSERT_EQ(c.size(), 1u);
    EXPECT_TRUE(c[0].abandoned);
    EXPECT_FALSE(c[0].listed());
}

// A tree with its asteroid directory and a platform with the menu's print window of the
// listing (rows 3 to 43 of 43), for an observer at the north pole.
struct ListingAtThePole {
    ListingAtThePole() {
        std::filesystem::create_directories(root.path() / "asteroid");
        p->console.set_mode(43);
        p->console.set_window(3, 43);
        values.criteria.observer_longitude = 0;
        values.criteria.observer_latitude = 90;
    }
    test_support::TempDir root;
    std::unique_ptr<platform::Platform> p = test_support::scripted_platform(root.path(), "");
    events::ReviewValues values;
};

TEST(PlanetContacts, ListingShowsListedContactsAndAddsThemToTheCsv) {
    ListingAtThePole listing;
    auto& [root, p, values] = listing;
    values.auto_print = true;
    const events::EventView v = pole_event("Jupiter", 10, 0, 0, 0.6f, 0.8f);
    list_planet_contacts(*p, v, values, "o");
    const std::vector<Contact> c = planet_contacts(contact_geometry(v), 0, 90);
    const std::string d = p->console.row_text(3);
    EXPECT_EQ(d.substr(0, 13), " 2023 Mar  5 ");
    EXPECT_EQ(d.substr(13, 8), "Jupiter ");
    EXPECT_EQ(d.substr(21, 17), "PPM 123456  9.5  ");
    EXPECT_EQ(d.substr(38, 10), contact_line_parts(v, c[0]).ut + " D");
    EXPECT_EQ(p->console.row_text(4).substr(38, 10), contact_line_parts(v, c[1]).ut + " R");
    EXPECT_EQ(p->console.row_text(5), std::string(80, ' '));
    EXPECT_EQ(p->console.cursor_row(), 6);  // after the empty line
    EXPECT_EQ(p->console.cell(3, 1).fg, 11);
    EXPECT_EQ(p->console.cell(3, 14).fg, 12);
    EXPECT_EQ(p->console.cell(3, 22).fg, 10);
    EXPECT_EQ(p->console.cell(3, 40).fg, 15);

    std::ifstream csv(root.path() / "asteroid" / "pathjupi.csv", std::ios::binary);
    std::string header, row;
    std::getline(csv, header);
    std::getline(csv, row);
    EXPECT_EQ(header, std::string(kContactCsvHeader) + "\r");
    EXPECT_EQ(row.rfind("2023 Mar  5,Jupiter,PPM 123456,9.5,0.0000,90.0000,D," + paths::ut_text(c[0].ut) + ",", 0), 0u) << row;
}

// An event that gives no contact line says why in its place, and the empty line follows as
// after a listed event: the planet passes the site by, or hides the star there in daylight.
TEST(PlanetContacts, ListingSaysWhenTheSiteSeesNoContact) {
    const struct { float x0; float sun_dec; const char* said; } cases[] = {
        {5, -60, "not occulted from this site"},      // passing 5 Earth radii off Mars
        {0, 60, "star down or Sun up at this site"},  // on the central line, the Sun up at the pole
    };
    for (const auto& c : cases) {
        ListingAtThePole listing;
        auto& [root, p, values] = listing;
        events::EventView v = pole_event("Mars", 0, 0, c.x0, 0.0001f, 1);
        v.sun_dec = c.sun_dec;
        list_planet_contacts(*p, v, values, "o");
        const std::string row = p->console.row_text(3);
        EXPECT_EQ(row.substr(0, 13), " 2023 Mar  5 ") << c.said;
        EXPECT_EQ(row.substr(13, 8), "Mars    ") << c.said;
        EXPECT_EQ(row.substr(38, std::string(c.said).size()), c.said) << row;
        EXPECT_EQ(p->console.cell(3, 39).fg, 7);
        EXPECT_EQ(p->console.row_text(4), std::string(80, ' '));
        EXPECT_EQ(p->console.cursor_row(), 5);
        EXPECT_FALSE(std::filesystem::exists(root.path() / "asteroid" / "pathmars.csv"));
    }
}

}  // namespace
}  // namespace zelmar::planets
