// Key "p" of Menu 3: the planet search from the menu, on a small tree made here (planets of a
// few series terms and a one-off star put on the track of one of them) and on the real tree.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>

#include "app/menu_fixture.hpp"
#include "app/planet_test_support.hpp"
#include "catalogue/one_off_star.hpp"
#include "data/ppm_record.hpp"
#include "ephemeris/ephemeris_files.hpp"
#include "ephemeris/tree_ephemeris.hpp"
#include "planets/planet_place.hpp"
#include "events/occelmnt.hpp"
#include "test_support/occelmnt_events.hpp"
#include "test_support/real_tree.hpp"

namespace zelmar::app {
namespace {

namespace fs = std::filesystem;

// The period of the small tree: 2000 Jan 1 to 31 gives the days JD 2451530.5 (1999 Dec 18) to
// 2451590.5.
const std::string kPeriod = planet_test::period(2000, 1, 1, 2000, 1, 31);
constexpr double kFirstDay = 2451530.5;
constexpr int kMars = 4;

using test_support::events_of;

// Every cell of the screen: character and colours.
std::vector<std::string> screen_of(const platform::Console& con) {
    std::vector<std::string> rows;
    for (int row = 1; row <= con.rows(); ++row) {
        std::string cells = con.row_text(row) + "|";
        for (int col = 1; col <= 80; ++col) {
            const auto& c = con.cell(row, col);
            cells += std::to_string(c.fg) + "/" + std::to_string(c.bg) + (c.blink ? "b " : " ");
        }
        rows.push_back(cells);
    }
    return rows;
}

class Menu3PlanetsTest : public MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        with_catalogue(true);
        ephemeris::testing::write_all_series(root.path());
    }

    // The one-off star where Mars of the small series stands at jd.
    void one_off_star_on_mars(double jd) {
        platform::Files files(root.path());
        ephemeris::TreeEphemeris eph(files);
        const planets::PlanetPlace mars = planets::planet_apparent_position(eph, kMars, jd, 0);
        const data::PpmRecord bytes = data::encode_ppm_record(data::ppm_star_from(mars.ra_rad, mars.dec_rad, 0, 0, 7.5, 'K').star);
        catalogue::StarBytes star{};
        std::copy(bytes.begin(), bytes.end(), star.begin());
        EXPECT_FALSE(catalogue::write_one_off_star(files, star, "On Mars"));
    }

    fs::path occelmnt() const { return root.path() / "asteroid" / "occelmnt"; }
};

TEST_F(Menu3PlanetsTest, WithoutAPeriodKeyPDoesNothing) {
    const struct { std::string keys; const char* why; } cases[] = {
        {"p{F3}", "no period set"},
        {planet_test::period(1880, 1, 1, 1880, 3, 1) + "p{F3}", "a period before JD 2410000"},
    };
    for (const auto& c : cases) {
        run(c.keys);
        EXPECT_FALSE(fs::exists(occelmnt())) << c.why;
        EXPECT_EQ(settings.delta_t_hours, 0) << c.why;
        // The key after "p" reached the menu: no search was there to read it.
        EXPECT_TRUE(settings.use_one_off_catalogue) << c.why;
        EXPECT_EQ(at(2, 3, 8), " Menu 3 ") << c.why;
        EXPECT_EQ(p->console.row_text(1).find("Press ESC to abort"), std::string::npos) << c.why;
    }
}

TEST_F(Menu3PlanetsTest, AfterTheSearchTheMenuIsDrawnAfresh) {
    one_off_star_on_mars(kFirstDay + 10.3);
    // The one-off catalogue and Mars alone.
    const std::string settings_keys = kPeriod + "{F3}" + planet_test::planet_range(kMars, kMars);
    run(settings_keys);
    const std::vector<std::string> menu = screen_of(p->console);
    ASSERT_EQ(at(23, 12, 18), "Mars    to Mars   ");

    run(settings_keys + "p");
    // The search wrote its event on its own screen; the menu came back over all of it.
    const auto events = events_of(planet_test::read_file(occelmnt()));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].object_text, "Mars   ");
    EXPECT_EQ(events[0].star_name, "On Mars   ");
    // Where the star was put: 1999 Dec 28 at 7.2 h dynamical time, 65 s of Delta T before in U.T.
    EXPECT_EQ(events[0].date_text, " 1999 Dec 28 ");
    EXPECT_NEAR(events[0].t0_hours, 0.3 * 24 - 65 / 3600.0, 0.02);
    EXPECT_LT(std::hypot(events[0].x0, events[0].y0), 0.05);
    EXPECT_EQ(settings.last_key, "");
    EXPECT_FLOAT_EQ(settings.delta_t_hours, 65 / 3600.0f);
    const std::vector<std::string> after = screen_of(p->console);
    ASSERT_EQ(after.size(), menu.size());
    for (size_t row = 0; row < menu.size(); ++row) EXPECT_EQ(after[row], menu[row]) << "row " << row + 1;
}

TEST_F(Menu3PlanetsTest, EscapeEndsTheSearchKeepingTheEventsWritten) {
    // Mars passes the star on the eleventh day; one key is read at the start of each day.
    one_off_star_on_mars(kFirstDay + 10.3);
    const std::string keys = kPeriod + "{F3}" + planet_test::planet_range(kMars, kMars) + "p";
    const struct { std::string during_search; size_t events; const char* last_key; } cases[] = {
        {planet_test::days_without_a_key(5) + "{ESC}", 0, "\x1b"},   // stopped before the day
        {planet_test::days_without_a_key(30) + "{ESC}", 1, "\x1b"},  // after it
        {"{ESC}", 0, "\x1b"},                                        // at the first day
        {"", 1, ""},                                                 // to the end
    };
    for (const auto& c : cases) {
        // Each run starts from an earlier file of the blank extension, which the search makes afresh.
        std::ofstream(occelmnt(), std::ios::binary) << "an earlier run\r\n";
        run(keys + c.during_search);
        const std::string written = planet_test::read_file(occelmnt());
        EXPECT_EQ(written.find("an earlier run"), std::string::npos);
        EXPECT_EQ(events_of(written).size(), c.events) << c.during_search;
        EXPECT_EQ(settings.last_key, c.last_key) << c.during_search;
        // Back in the menu, drawn whole.
        EXPECT_EQ(at(2, 3, 8), " Menu 3 ") << c.during_search;
        EXPECT_EQ(at(3, 18, 41), "OCCULTATIONS  by  ASTEROIDS  and  PLANETS") << c.during_search;
        EXPECT_EQ(p->console.row_text(1).find("Press ESC to abort"), std::string::npos) << c.during_search;
    }
}

// ---- on the real tree ----

struct MenuRun {
    std::unique_ptr<platform::Platform> p;
    SearchSettings settings;
};

// Menu 3 on root until the keys are used up.
MenuRun run_menu(const fs::path& root, const std::string& keys) {
    MenuRun r{test_support::scripted_platform(root, keys), {}};
    try {
        main_menu(*r.p, r.settings);
    } catch (const platform::ScriptEnded&) {
    }
    return r;
}

TEST(Menu3PlanetsRealTree, EscapeKeepsTheEventsOfTheDaysSearched) {
    std::string why_not;
    const fs::path tree = planet_test::real_planet_tree(why_not);
    if (tree.empty()) GTEST_SKIP() << why_not;
    // Venus over 1959 Jul 1 to 12, searched from Jun 21 to Jul 31: among its events Regulus on
    // Jul 7, and one more in the last days. Escape at the start of the 25th day, Jul 15, with
    // the extension "v": the earlier records of the file stay, those of the days searched follow.
    const std::string keys = planet_test::period(1959, 7, 1, 1959, 7, 12) + planet_test::planet_range(2, 2) +
                             planet_test::extension("v") + "p";
    const test_support::RealTreeView whole(tree), escaped(tree);
    const std::string earlier = "an earlier run\r\n";
    for (const auto* view : {&whole, &escaped})
        std::ofstream(view->root() / "asteroid" / "occelmnt.v", std::ios::binary) << earlier;

    const MenuRun full = run_menu(whole.root(), keys);
    EXPECT_EQ(full.settings.last_key, "");
    const MenuRun stopped = run_menu(escaped.root(), keys + planet_test::days_without_a_key(24) + "{ESC}");
    EXPECT_EQ(stopped.settings.last_key, "\x1b");
    EXPECT_EQ(stopped.p->console.row_text(3).substr(17, 41), "OCCULTATIONS  by  ASTEROIDS  and  PLANETS");

    const std::string all = planet_test::read_file(whole.root() / "asteroid" / "occelmnt.v");
    const std::string kept = planet_test::read_file(escaped.root() / "asteroid" / "occelmnt.v");
    ASSERT_EQ(kept.substr(0, earlier.size()), earlier);
    ASSERT_EQ(all.substr(0, earlier.size()), earlier);
    const auto kept_events = events_of(kept.substr(earlier.size()));
    const auto all_events = events_of(all.substr(earlier.size()));
    // What was written before Escape is what the whole search wrote for those days.
    ASSERT_LT(kept.size(), all.size());
    EXPECT_EQ(all.substr(0, kept.size()), kept);
    ASSERT_LT(kept_events.size(), all_events.size());
    bool regulus = false;
    for (const auto& e : kept_events) {
        const events::EventDate d = events::parse_event_date(e.date_text);
        EXPECT_TRUE(d.month == 6 || (d.month == 7 && d.day <= 15)) << e.date_text;
        regulus = regulus || (d.month == 7 && d.day == 7 && e.star_mag < 1.5);
    }
    EXPECT_TRUE(regulus) << "Venus and Regulus on 1959 Jul 7";
    for (size_t i = kept_events.size(); i < all_events.size(); ++i) {
        const events::EventDate d = events::parse_event_date(all_events[i].date_text);
        EXPECT_TRUE(d.month == 7 && d.day >= 15) << all_events[i].date_text;
    }
}

}  // namespace
}  // namespace zelmar::app
