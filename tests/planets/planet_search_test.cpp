// The planet search on a tree the test makes: planets on the simple orbits of the test's
// coefficient files, stars placed where a planet will stand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>

#include "catalogue/one_off_star.hpp"
#include "data/ppm_record.hpp"
#include "ephemeris/ephemeris_files.hpp"
#include "ephemeris/tree_ephemeris.hpp"
#include "planets/planet_place.hpp"
#include "planets/planet_search.hpp"
#include "search/asteroid_search.hpp"
#include "events/occelmnt.hpp"
#include "test_support/occelmnt_events.hpp"
#include "test_support/scripted_platform.hpp"
#include "test_support/temp_dir.hpp"
#include "test_support/test_catalogue.hpp"
#include "time/angle_constants.hpp"
#include "time/calendar.hpp"
#include "time/universal_time.hpp"
#include "ui/number_text.hpp"

namespace zelmar::planets {
namespace {

namespace fs = std::filesystem;
constexpr double kDeg = time::kDegreesPerRadian;
constexpr double kDay0 = 2451545.5;  // 2000 Jan 2, 0h

TEST(PlanetZoneList, TheZonesOfABandEachNamedOnce) {
    const struct { double low, high; std::vector<std::string> zones; } cases[] = {
        {12.3, 12.9, {"ppm10"}},
        {19.95, 20.05, {"ppm10", "ppm20"}},
        {4.0, 4.5, {"ppm00", "ppm700"}},
        {-0.4, 0.3, {"ppm-00N", "ppm00", "ppm7-00", "ppm700"}},
        {-2.3, -2.1, {"ppm-00S", "ppm-00N", "ppm7-00"}},
        {-15.2, -14.8, {"ppm-10", "ppm7-10"}},
        {-20.1, -19.9, {"ppm-20", "ppm-10", "ppm7-20", "ppm7-10"}},
        {9.9, 10.1, {"ppm00", "ppm10", "ppm700"}},
        {0.0, 0.3, {"ppm-00N", "ppm00", "ppm700"}},  // no supplement holds 0 itself
    };
    for (const auto& c : cases) {
        std::vector<std::string> wanted;
        for (const auto& z : c.zones) wanted.push_back("\\zelmar\\starcats\\" + z);
        EXPECT_EQ(planet_zone_list(c.low, c.high), wanted) << c.low << " to " << c.high;
    }
}

TEST(PlanetStarRuns, TheDegreesOfTheBoxAndThoseAcross0h) {
    catalogue::ZoneIndex index;
    for (int k = 1; k <= catalogue::kZoneIndexLines; ++k) index.lines[static_cast<size_t>(k - 1)] = 10L * k;
    const double r = 1 / kDeg;
    const double two_pi = time::kTwoPi;
    const struct { double lo_deg, hi_deg; std::vector<StarRun> runs; } cases[] = {
        // Lines floor(lo + 0.9) to floor(hi + 1.9001): from the degree before the box to the one after.
        {100.05, 100.8, {{1000, 1020, 0}}},
        {100.15, 101.2, {{1010, 1030, 0}}},
        // A box that starts within a tenth of a degree after 0h (or before it) also reads the
        // last degrees before 0h, 2 pi lower.
        {0.05, 0.7, {{10, 20, 0}, {3600, 3610, -two_pi}}},
        {-0.6, 0.2, {{10, 20, 0}, {3600, 3610, -two_pi}}},
        {-1.3, 0.2, {{10, 20, 0}, {3590, 3610, -two_pi}}},
        // One that ends within a degree of 24h also reads the first degree, 2 pi higher.
        {359.3, 359.8, {{3600, 3610, 0}, {10, 20, two_pi}}},
        {358.6, 359.1, {{3590, 3610, 0}, {10, 20, two_pi}}},
        {358.0, 359.0, {{3580, 3600, 0}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(planet_star_runs(index, c.lo_deg * r, c.hi_deg * r), c.runs) << c.lo_deg << " to " << c.hi_deg;
}

TEST(PlanetStages, TheLimitsGrowWithThePlanet) {
    const float jupiter = 11.1942f, mars = 0.5326f;
    const struct { int stage; float d, radius; double hour; bool passes; } cases[] = {
        {1, 14.99f, jupiter, 0, true},  {1, -14.99f, mars, -24, true}, {1, 15.0f, jupiter, 3, false},
        {1, 3.0f, mars, 25, false},     {1, 3.0f, mars, -25, false},   {2, jupiter + 7.99f, jupiter, 0, true},
        {2, jupiter + 8, jupiter, 0, false}, {2, -(mars + 7.99f), mars, 0, true}, {3, mars + 4.99f, mars, 0, true},
        {3, mars + 5, mars, 0, false},  {4, jupiter + 1.29f, jupiter, 0, true}, {4, jupiter + 1.3f, jupiter, 0, false},
        {4, -(mars + 1.3f), mars, 0, false}, {4, mars + 1.2999f, mars, 0, true}, {5, 0, mars, 0, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(passes_planet_stage(c.stage, c.d, c.radius, c.hour), c.passes)
            << "stage " << c.stage << " D " << c.d << " R " << c.radius << " h " << c.hour;
}

class PlanetSearchTest : public ::testing::Test {
protected:
    void SetUp() override {
        ephemeris::testing::write_all_series(root_.path());
        fs::create_directories(root_.path() / "asteroid");
        p_ = test_support::scripted_platform(root_.path(), "");
        eph_ = std::make_unique<ephemeris::TreeEphemeris>(p_->files);
    }

    // Where the planet stands at jd with the full series.
    PlanetPlace at(int planet, double jd) { return planet_apparent_position(*eph_, planet, jd, 0); }

    catalogue::StarBytes star_bytes_at(const PlanetPlace& a, double magnitude = 7.5) {
        const auto record = data::encode_ppm_record(data::ppm_star_from(a.ra_rad, a.dec_rad, 0, 0, magnitude, 'G').star);
        catalogue::StarBytes bytes{};
        std::copy(record.begin(), record.end(), bytes.begin());
        return bytes;
    }

    void one_off_at(const PlanetPlace& a, const std::string& name = "Test star") {
        EXPECT_FALSE(catalogue::write_one_off_star(p_->files, star_bytes_at(a), name));
    }

    PlanetSearch search(int first, int last, double start, double end, bool one_off = true) {
        PlanetSearch s;
        s.first_planet = first;
        s.last_planet = last;
        s.start_jd = start;
        s.end_jd = end;
        s.use_one_off_catalogue = one_off;
        s.delta_t_hours = 0.0178f;
        return s;
    }

    std::vector<events::EventRecord> events(const std::string& name = "occelmnt") {
        return test_support::events_in(p_->files, "\\zelmar\\asteroid\\" + name);
    }

    std::string file_text(const std::string& name) {
        std::ifstream in(root_.path() / "asteroid" / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    test_support::TempDir root_;
    std::unique_ptr<platform::Platform> p_;
    std::unique_ptr<ephemeris::TreeEphemeris> eph_;
};

TEST_F(PlanetSearchTest, TheOneOffStarOnJupitersTrackIsOneEventInThePlanetForm) {
    const double when = kDay0 + 2 + 7.25 / 24;  // 7h 15m TT on the third day
    const PlanetPlace a = at(5, when);
    one_off_at(a);
    const PlanetSearchResult result = search_planet_occultations(*p_, *eph_, search(5, 5, kDay0, kDay0 + 5));
    EXPECT_FALSE(result.escaped);
    EXPECT_EQ(result.problem, "");
    ASSERT_EQ(result.events, 1);
    const auto found = events();
    ASSERT_EQ(found.size(), 1u);
    const events::EventRecord& e = found[0];
    EXPECT_TRUE(e.is_planet);
    EXPECT_EQ(e.object_text, "Jupiter");
    EXPECT_EQ(e.star_name, "Test star ");
    EXPECT_EQ(e.date_text, time::calendar_date(kDay0 + 2).text);
    // The closest approach at the star's time, in U.T.
    EXPECT_NEAR(e.t0_hours, 7.25 - 0.0178, 0.02);
    EXPECT_EQ(e.hour, 7);
    EXPECT_LT(std::hypot(e.x0, e.y0), 0.05);
    EXPECT_NEAR(e.object_diameter_km, 142793, 1);
    // The longest duration: the planet's diameter crossed at the shadow's speed (the written
    // speed has three decimals, which these slow planets feel).
    EXPECT_NEAR(e.duration_s, 11.1942 / std::hypot(e.dx_per_hour, e.dy_per_hour) * 7200, e.duration_s * 0.01);
    EXPECT_NEAR(e.distance_au, a.distance_au, 1e-3);
    EXPECT_NEAR(e.star_dec_deg, a.dec_rad * kDeg, 0.01);
    EXPECT_NEAR(e.star_dec_degrees, a.dec_rad * kDeg, 1e-4);
    EXPECT_EQ(e.hourly_dra_s, 0);
    EXPECT_EQ(e.hourly_ddec_arcsec, 0);
    // The star's place less the sidereal time of T0.
    const double theta = time::greenwich_sidereal_degrees(kDay0 + 2, static_cast<float>(e.t0_hours));
    EXPECT_NEAR(e.star_ra_minus_gst, a.ra_rad * kDeg - theta, 0.02);
    EXPECT_NEAR(e.planet_angles.phase_angle, planet_physical_data(5, a.last).phase_angle, 0.1);

    // The record's lines: the planet time template, the PL line and the empty ninth line.
    const std::string text = file_text("occelmnt");
    EXPECT_NE(text.find("\r\nJupiter\r\n 7h 1"), std::string::npos) << text;
    EXPECT_NE(text.find("\r\nPL  "), std::string::npos) << text;
    EXPECT_NE(text.find("     0.000      0.00\r\n"), std::string::npos) << text;
    EXPECT_EQ(text.substr(text.size() - 4), "\r\n\r\n");

    // The screen: the planet, the event row with the one-off star's number and the arrow below.
    const platform::Console& con = p_->console;
    EXPECT_EQ(con.row_text(1).substr(0, 7), "Jupiter");
    EXPECT_EQ(con.row_text(1).substr(59, 18), "Press ESC to abort");
    EXPECT_EQ(con.row_text(6).substr(0, 19), "Occultations found:");
    EXPECT_EQ(con.row_text(8).substr(0, 20), "Jupiter PPM     -1  ");
    EXPECT_EQ(con.row_text(8).substr(20, 13), (e.date_text + " ").substr(0, 13));
    EXPECT_EQ(con.row_text(8).substr(33, 21), ui::format_using(" at ##h ##.#m UT.    ", {e.hour, e.minutes}));
    EXPECT_EQ(con.row_text(9), std::string(52, ' ') + '\x18' + std::string(27, ' '));
}

TEST_F(PlanetSearchTest, AnApproachBeforeTheFirstDayIsFoundAndDatedOnItsOwnDay) {
    // Two hours before the period starts: the first day's track points back to hour -2.
    one_off_at(at(7, kDay0 - 2.0 / 24));
    ASSERT_EQ(search_planet_occultations(*p_, *eph_, search(7, 7, kDay0, kDay0 + 2)).events, 1);
    const auto found = events();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].date_text, time::calendar_date(kDay0 - 1).text);
    EXPECT_NEAR(found[0].t0_hours, 22 - 0.0178, 0.05);
    EXPECT_EQ(found[0].hour, 21);
}

TEST_F(PlanetSearchTest, TheRangeOfPlanets) {
    one_off_at(at(4, kDay0 + 1.5));  // on Mars's track
    const struct { int first, last; long events; } cases[] = {
        {2, 4, 1},  // Venus, then 3 taken as 4: Mars once
        {3, 4, 1},
        {4, 2, 0},  // first after last: nothing
        {5, 8, 0},
    };
    for (const auto& c : cases) {
        const PlanetSearchResult r = search_planet_occultations(*p_, *eph_, search(c.first, c.last, kDay0, kDay0 + 3));
        EXPECT_EQ(r.events, c.events) << c.first << " to " << c.last;
        EXPECT_EQ(events().size(), static_cast<size_t>(c.events)) << c.first << " to " << c.last;
        for (const auto& e : events()) EXPECT_EQ(e.object_text, "Mars   ");
    }
}

TEST_F(PlanetSearchTest, ABlankExtensionMakesTheFileAfreshAnyOtherAddsToIt) {
    one_off_at(at(6, kDay0 + 1.5));
    std::ofstream(root_.path() / "asteroid" / "occelmnt", std::ios::binary) << "an earlier run\r\n";
    search_planet_occultations(*p_, *eph_, search(6, 6, kDay0, kDay0 + 3));
    search_planet_occultations(*p_, *eph_, search(6, 6, kDay0, kDay0 + 3));
    EXPECT_EQ(events().size(), 1u);
    PlanetSearch s = search(6, 6, kDay0, kDay0 + 3);
    s.occelmnt_extension = "pl ";
    search_planet_occultations(*p_, *eph_, s);
    search_planet_occultations(*p_, *eph_, s);
    EXPECT_EQ(events("occelmnt.pl").size(), 2u);
}

TEST_F(PlanetSearchTest, AnApproachAtMidnightIsWrittenOnceThoughAnotherStarCameBetween) {
    // Saturn's place a quarter of an hour before the end of a day and an hour after it: the
    // first star is in the boxes of both days, and the second reaches the later stages after
    // it on the first day, so the last-event star alone would not hold the first back.
    const double midnight = kDay0 + 3;
    const PlanetPlace first = at(6, midnight - 0.25 / 24);
    const PlanetPlace second = at(6, midnight + 1.0 / 24);
    ASSERT_LT(first.ra_rad, second.ra_rad) << "the test wants Saturn moving east here";
    const auto numbers = test_support::write_test_catalogue(root_.path() / "starcats",
                                                            {{first.ra_rad, first.dec_rad}, {second.ra_rad, second.dec_rad}});
    const PlanetSearchResult r = search_planet_occultations(*p_, *eph_, search(6, 6, kDay0, kDay0 + 6, false));
    EXPECT_EQ(r.problem, "");
    const auto found = events();
    std::vector<std::string> names;
    for (const auto& e : found) names.push_back(e.star_name);
    ASSERT_EQ(found.size(), 2u) << ::testing::PrintToString(names);
    EXPECT_EQ(found[0].star_name, ui::apply_template("PPM ######", static_cast<double>(numbers[0])));
    EXPECT_EQ(found[1].star_name, ui::apply_template("PPM ######", static_cast<double>(numbers[1])));
    EXPECT_NEAR(found[0].t0_hours, 24 - 0.25 - 0.0178, 0.02);
    EXPECT_EQ(found[0].date_text, time::calendar_date(midnight - 1).text);
    EXPECT_EQ(found[1].date_text, time::calendar_date(midnight).text);
    // The zone list and the record being read are shown while the days are searched.
    EXPECT_NE(p_->console.row_text(3).find("Searching ppm"), std::string::npos);
    EXPECT_EQ(p_->console.row_text(3).substr(66, 7), "Record ");
}

// What the search tells whoever shows it, recorded.
struct ToldSearch : PlanetSearchObserver {
    std::vector<int> planets;
    std::vector<double> days;
    std::vector<std::vector<std::string>> zones;
    std::vector<long> records, stars;
    long places = 0;
    std::vector<std::pair<int, events::EventRecord>> events;
    std::vector<long> event_stars;
    size_t escape_on_day = 0;  // 1-based; 0 for never

    void planet_started(int planet) override { planets.push_back(planet); }
    std::string day_started(double jd) override {
        days.push_back(jd);
        return days.size() == escape_on_day ? "\x1b" : "";
    }
    void zones_read(const std::vector<std::string>& z) override { zones.push_back(z); }
    void record_read(long record) override { records.push_back(record); }
    void star_in_window(long number) override { stars.push_back(number); }
    void computing_place() override { ++places; }
    void event_written(int planet, long star, const events::EventRecord& e) override {
        events.emplace_back(planet, e);
        event_stars.push_back(star);
    }
};

TEST_F(PlanetSearchTest, TheSearchTellsItsObserverWhatTheScreenShowsAndDrawsNothingItself) {
    const double midnight = kDay0 + 3;
    const PlanetPlace first = at(6, midnight - 0.25 / 24);
    const PlanetPlace second = at(6, midnight + 1.0 / 24);
    const auto numbers = test_support::write_test_catalogue(root_.path() / "starcats",
                                                            {{first.ra_rad, first.dec_rad}, {second.ra_rad, second.dec_rad}});
    ToldSearch told;
    const PlanetSearchResult r = search_planet_occultations(*p_, *eph_, search(6, 6, kDay0, kDay0 + 6, false), told);
    EXPECT_EQ(r.problem, "");
    EXPECT_FALSE(r.escaped);
    EXPECT_EQ(told.planets, std::vector<int>{6});
    EXPECT_EQ(told.days, (std::vector<double>{kDay0, kDay0 + 1, kDay0 + 2, kDay0 + 3, kDay0 + 4, kDay0 + 5, kDay0 + 6}));
    ASSERT_EQ(told.zones.size(), told.days.size());
    for (const auto& z : told.zones) {
        ASSERT_FALSE(z.empty());
        for (const auto& zone : z) EXPECT_EQ(zone.find("\\zelmar\\starcats\\ppm"), 0u) << zone;
    }
    EXPECT_FALSE(told.records.empty());
    for (long number : numbers) EXPECT_NE(std::find(told.stars.begin(), told.stars.end(), number), told.stars.end()) << number;
    // Every place computed is told, the first day's two and at least one for each later day.
    EXPECT_GE(told.places, static_cast<long>(told.days.size()) + 1);
    // The events told are those written, with their stars.
    const auto written = events();
    ASSERT_EQ(told.events.size(), written.size());
    ASSERT_EQ(written.size(), 2u);
    for (size_t i = 0; i < written.size(); ++i) {
        EXPECT_EQ(told.events[i].first, 6);
        EXPECT_EQ(told.events[i].second.date_text, written[i].date_text);
        EXPECT_EQ(told.events[i].second.star_name, written[i].star_name);
        EXPECT_EQ(told.event_stars[i], numbers[i]);
    }
    // Nothing of it is on the console: the observer was to show it.
    for (int row = 1; row <= p_->console.rows(); ++row) EXPECT_EQ(p_->console.row_text(row), std::string(80, ' ')) << row;

    // Escape answered at the start of a day ends the search there.
    ToldSearch stopped;
    stopped.escape_on_day = 2;
    const PlanetSearchResult r2 = search_planet_occultations(*p_, *eph_, search(6, 7, kDay0, kDay0 + 6, false), stopped);
    EXPECT_TRUE(r2.escaped);
    EXPECT_EQ(r2.last_key, "\x1b");
    EXPECT_EQ(stopped.days, (std::vector<double>{kDay0, kDay0 + 1}));
    EXPECT_EQ(stopped.planets, std::vector<int>{6});
    EXPECT_EQ(stopped.zones.size(), 1u);
}

TEST_F(PlanetSearchTest, EscapeAtTheStartOfADayEndsTheSearchKeepingWhatWasWritten) {
    one_off_at(at(1, kDay0 + 0.5));
    // One key is read a day: Escape on the fourth day, after the event of the first.
    p_ = test_support::scripted_platform(root_.path(), "{WAIT}{WAIT}{WAIT}{ESC}");
    eph_ = std::make_unique<ephemeris::TreeEphemeris>(p_->files);
    const PlanetSearchResult r = search_planet_occultations(*p_, *eph_, search(1, 8, kDay0, kDay0 + 20));
    EXPECT_TRUE(r.escaped);
    EXPECT_EQ(r.last_key, "\x1b");
    EXPECT_EQ(r.events, 1);
    EXPECT_EQ(events().size(), 1u);
    EXPECT_EQ(p_->console.row_text(1).substr(0, 7), "Mercury");  // Venus was never begun
}

TEST_F(PlanetSearchTest, ARunThatFailsBeforeItsFirstEventLeavesTheEarlierFileAsItWas) {
    const PlanetPlace a = at(1, kDay0 + 0.5);
    test_support::write_test_catalogue(root_.path() / "starcats", {{a.ra_rad, a.dec_rad}});
    const std::string zone = catalogue::primary_zone_name(a.dec_rad * kDeg);
    fs::remove(root_.path() / "starcats" / (zone.substr(zone.rfind('\\') + 1) + ".dat"));
    std::ofstream(root_.path() / "asteroid" / "occelmnt", std::ios::binary) << "an earlier run\r\n";
    p_ = test_support::scripted_platform(root_.path(), "{WAIT}x");
    eph_ = std::make_unique<ephemeris::TreeEphemeris>(p_->files);
    const PlanetSearchResult r = search_planet_occultations(*p_, *eph_, search(1, 1, kDay0, kDay0 + 3, false));
    EXPECT_NE(r.problem, "");
    EXPECT_EQ(file_text("occelmnt"), "an earlier run\r\n");
    // A run that ends without an event replaces it.
    p_ = test_support::scripted_platform(root_.path(), "");
    eph_ = std::make_unique<ephemeris::TreeEphemeris>(p_->files);
    test_support::write_test_catalogue(root_.path() / "starcats", {});
    EXPECT_EQ(search_planet_occultations(*p_, *eph_, search(1, 1, kDay0, kDay0 + 3, false)).problem, "");
    EXPECT_EQ(file_text("occelmnt"), "");
}

TEST_F(PlanetSearchTest, AMissingCoefficientFileIsNamedBeforeOccelmntIsTouched) {
    one_off_at(at(5, kDay0 + 0.5));
    std::ofstream(root_.path() / "asteroid" / "occelmnt", std::ios::binary) << "an earlier run\r\n";
    fs::remove(root_.path() / "planets" / "saturn.dat");
    p_ = test_support::scripted_platform(root_.path(), "x");
    eph_ = std::make_unique<ephemeris::TreeEphemeris>(p_->files);
    const PlanetSearchResult r = search_planet_occultations(*p_, *eph_, search(5, 7, kDay0, kDay0 + 3));
    EXPECT_NE(r.problem.find("saturn.dat"), std::string::npos) << r.problem;
    EXPECT_EQ(r.events, 0);
    EXPECT_EQ(file_text("occelmnt"), "an earlier run\r\n");
    EXPECT_NE(p_->console.row_text(40).find("The search cannot start: the file \\zelmar\\planets\\saturn.dat is missing"),
              std::string::npos)
        << p_->console.row_text(40);
}

TEST_F(PlanetSearchTest, ADamagedCoefficientFileIsNamedBeforeOccelmntIsTouched) {
    one_off_at(at(2, kDay0 + 0.5));
    std::ofstream(root_.path() / "asteroid" / "occelmnt", std::ios::binary) << "an earlier run\r\n";
    std::ofstream(root_.path() / "planets" / "venus.dat", std::ios::binary | std::ios::trunc);
    p_ = test_support::scripted_platform(root_.path(), "x");
    eph_ = std::make_unique<ephemeris::TreeEphemeris>(p_->files);
    const PlanetSearchResult r = search_planet_occultations(*p_, *eph_, search(2, 2, kDay0, kDay0 + 3));
    EXPECT_EQ(r.problem, "the file \\zelmar\\planets\\venus.dat is damaged: it is empty");
    EXPECT_EQ(r.events, 0);
    EXPECT_EQ(file_text("occelmnt"), "an earlier run\r\n");
    EXPECT_NE(p_->console.row_text(40).find("venus.dat is damaged"), std::string::npos) << p_->console.row_text(40);
}

TEST_F(PlanetSearchTest, AZoneThatCannotBeReadStopsTheSearchKeepingWhatWasWritten) {
    // Mercury's event is written from the one-off star; the zone search that follows lacks a zone.
    const PlanetPlace a = at(1, kDay0 + 0.5);
    one_off_at(a);
    PlanetSearch s = search(1, 1, kDay0, kDay0 + 3);
    s.occelmnt_extension = "abc";
    search_planet_occultations(*p_, *eph_, s);
    ASSERT_EQ(events("occelmnt.abc").size(), 1u);
    test_support::write_test_catalogue(root_.path() / "starcats", {{a.ra_rad, a.dec_rad}});
    const std::string zone = catalogue::primary_zone_name(a.dec_rad * kDeg);
    const std::string base = zone.substr(zone.rfind('\\') + 1);
    const fs::path data = root_.path() / "starcats" / (base + ".dat");
    const struct { const char* damage; std::string told; } cases[] = {
        {"no data file", base + ".dat"},
        {"no index", base + ".inx"},
        {"the last record cut off", base + ".dat (it holds"},
        {"three bytes more", base + ".dat (its length of"},
    };
    for (const auto& c : cases) {
        const std::string damage = c.damage;
        if (damage == "no data file") fs::remove(data);
        if (damage == "no index") fs::remove(root_.path() / "starcats" / (base + ".inx"));
        if (damage == "the last record cut off") fs::resize_file(data, fs::file_size(data) - 14);
        if (damage == "three bytes more") std::ofstream(data, std::ios::binary | std::ios::app) << "abc";
        // The first day's poll finds no key; the message then waits for the "x".
        p_ = test_support::scripted_platform(root_.path(), "{WAIT}x");
        eph_ = std::make_unique<ephemeris::TreeEphemeris>(p_->files);
        s.use_one_off_catalogue = false;
        const PlanetSearchResult r = search_planet_occultations(*p_, *eph_, s);
        EXPECT_NE(r.problem.find(c.told), std::string::npos) << r.problem;
        EXPECT_EQ(events("occelmnt.abc").size(), 1u) << damage;
        // This run wrote nothing before it stopped (the file keeps the earlier event).
        std::string told;
        for (int row = 40; row <= 43; ++row) told += p_->console.row_text(row);
        EXPECT_NE(told.find("No event was written to the file of occultation elements."), std::string::npos) << told;
        test_support::write_test_catalogue(root_.path() / "starcats", {{a.ra_rad, a.dec_rad}});
    }
    // With the zone back the star is found in the catalogue.
    p_ = test_support::scripted_platform(root_.path(), "");
    eph_ = std::make_unique<ephemeris::TreeEphemeris>(p_->files);
    s.use_one_off_catalogue = false;
    EXPECT_EQ(search_planet_occultations(*p_, *eph_, s).events, 1);
    EXPECT_EQ(events("occelmnt.abc").size(), 2u);
}

}  // namespace
}  // namespace zelmar::planets
