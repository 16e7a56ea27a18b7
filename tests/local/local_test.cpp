// What happens at one site, on small fixtures: the ellipsoid's geodesics against published
// values, stations and their file, zones, the merged light of companions, the site's own time
// and distances on a path whose geometry is known, the calendar read back by libical, and the
// command's refusals.
#include <gtest/gtest.h>
#include <libical/ical.h>
#include <sys/stat.h>

#include <cmath>
#include <fstream>
#include <set>

#include "cli/local_command.hpp"
#include "local/companions.hpp"
#include "local/geodesy.hpp"
#include "local/local_calendar.hpp"
#include "local/local_circumstances.hpp"
#include "local/site.hpp"
#include "platform/time_zone.hpp"
#include "platform/whole_file.hpp"
#include "review/review_fixture.hpp"
#include "test_support/run_binary.hpp"
#include "test_support/temp_dir.hpp"

namespace zelmar::local {
namespace {

namespace fs = std::filesystem;

double dms(double d, double m, double s) { return std::copysign(std::fabs(d) + m / 60 + s / 3600, d); }

TEST(Geodesy, VincentysOwnExampleFlindersPeakToBuninyong) {
    // The worked example of Vincenty's 1975 paper, on the GRS80 ellipsoid (WGS84 differs from it
    // by 0.1 mm in the semi-minor axis): 54,972.271 m at 306 52 05.37 from Flinders Peak.
    const GroundPoint flinders{dms(144, 25, 29.52440), -dms(37, 57, 3.72030)};
    const GroundPoint buninyong{dms(143, 55, 35.38390), -dms(37, 39, 10.15610)};
    const auto line = ground_line(flinders, buninyong);
    ASSERT_TRUE(line);
    EXPECT_NEAR(line->distance_km, 54.972271, 2e-6);
    EXPECT_NEAR(line->azimuth_deg, dms(306, 52, 5.37), 1.0 / 3600);
    const auto there = ground_point_at(flinders, dms(306, 52, 5.37), 54.972271);
    ASSERT_TRUE(there);
    EXPECT_NEAR(there->latitude, buninyong.latitude, 1e-6);
    EXPECT_NEAR(there->longitude, buninyong.longitude, 1e-6);
}

TEST(Geodesy, MeridianArcsAndTheEquator) {
    // A degree of latitude is 110.574 km at the equator and 111.694 km at the pole on WGS84;
    // a degree of longitude on the equator 111.320 km.
    EXPECT_NEAR(ground_line({10, -0.5}, {10, 0.5})->distance_km, 110.574, 0.002);
    EXPECT_NEAR(ground_line({10, 88.5}, {10, 89.5})->distance_km, 111.694, 0.002);
    EXPECT_NEAR(ground_line({179.5, 0}, {-179.5, 0})->distance_km, 111.320, 0.002);
    // The place of a site against the axis: a degree of latitude from the equator at sea level,
    // and 1,000 m up at the pole.
    EXPECT_NEAR(site_terms(0, 0).p, 1, 1e-12);
    EXPECT_NEAR(site_terms(90, 1000).q, (6356.752314 + 1) / 6378.137, 1e-9);
}

TEST(Site, PlacesGivenOnTheCommandLine) {
    const struct {
        const char* text;
        bool good;
        double longitude, latitude, height;
        const char* error_part;
    } cases[] = {
        {"-3.7,40.42", true, -3.7, 40.42, 0, ""},
        {"-3.7,40.42,650", true, -3.7, 40.42, 650, ""},
        {"350,-33.9,", true, 350, -33.9, 0, ""},
        {"-9999,40", false, 0, 0, 0, "the longitude -9999 is not from -180 to 360"},
        {"10,95", false, 0, 0, 0, "the latitude 95 is not from -90 to 90"},
        {"10,45,20000", false, 0, 0, 0, "the height 20000 m"},
        {"10,abc", false, 0, 0, 0, "the latitude \"abc\" is not a number"},
        {"10,nan", false, 0, 0, 0, "is not a number"},
        {"0x10,5", false, 0, 0, 0, "is not a number"},
        {"10", false, 0, 0, 0, "LON,LAT"},
        {"1,2,3,4", false, 0, 0, 0, "LON,LAT"},
    };
    for (const auto& c : cases) {
        std::string error;
        const auto site = parse_site(c.text, error);
        EXPECT_EQ(site.has_value(), c.good) << c.text;
        if (site) {
            EXPECT_EQ(site->longitude, c.longitude);
            EXPECT_EQ(site->latitude, c.latitude);
            EXPECT_EQ(site->height_m, c.height);
        } else {
            EXPECT_NE(error.find(c.error_part), std::string::npos) << c.text << ": " << error;
        }
    }
    // The check of a place alone states its fault in the same words.
    EXPECT_TRUE(site_fault(Site{"", -3.7, 40.42, 650}).ok());
    const platform::Failure high = site_fault(Site{"", 10, 45, 20000});
    EXPECT_EQ(high.kind(), platform::FailureKind::stated);
    EXPECT_EQ(high.message(), "the height 20000 m is not from -500 to 9000 m: no place on the Earth's surface");
}

TEST(Site, StationFilesAndTheirBadLines) {
    std::string error;
    const auto sites = parse_sites_file(
        "# my stations\r\nname,longitude,latitude,height_m\r\nMadrid,-3.7,40.42,650\r\n\r\n# off\r\nCalar Alto,-2.546,37.224,2168\r\n",
        error);
    ASSERT_TRUE(sites) << error;
    ASSERT_EQ(sites->size(), 2u);
    EXPECT_EQ((*sites)[1].name, "Calar Alto");
    EXPECT_EQ((*sites)[1].height_m, 2168);
    const struct {
        const char* text;
        const char* error;
    } bad[] = {
        {"Madrid,-3.7,40.42,650\n", "line 1: the header \"name,longitude,latitude,height_m\" is needed first"},
        {"name,longitude,latitude,height_m\nA,1,2,3\nB,1,95,0\n", "line 3: the latitude 95 is not from -90 to 90 degrees"},
        {"name,longitude,latitude,height_m\nA,1,2\n", "line 2: 4 fields are needed"},
        {"name,longitude,latitude,height_m\n,1,2,0\n", "line 2: the station has no name"},
        {"name,longitude,latitude,height_m\n", "no stations under the header"},
        {"", "no header"},
    };
    for (const auto& b : bad) {
        EXPECT_FALSE(parse_sites_file(b.text, error)) << b.text;
        EXPECT_NE(error.find(b.error), std::string::npos) << error;
    }
}

TEST(TimeZone, CivilTimesOfTheZoneDatabase) {
    // 2027-02-08 03:00 UT is 04:00 CET in Madrid; 2027-07-01 12:00 UT is 14:00 CEST; in New York
    // the first is 22:00 EST of the day before.
    const struct {
        const char* zone;
        long long unix_seconds;
        int day, hour;
        long offset;
        const char* abbreviation;
    } cases[] = {
        {"Europe/Madrid", 1802055600, 8, 4, 3600, "CET"},
        {"Europe/Madrid", 1814443200, 1, 14, 7200, "CEST"},
        {"America/New_York", 1802055600, 7, 22, -18000, "EST"},
        {"UTC", 1802055600, 8, 3, 0, "UTC"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(platform::time_zone_fault(c.zone).ok()) << c.zone;
        const platform::ZoneTime z = platform::zone_time(c.zone, c.unix_seconds);
        EXPECT_EQ(z.day, c.day) << c.zone;
        EXPECT_EQ(z.hour, c.hour) << c.zone;
        EXPECT_EQ(z.utc_offset_s, c.offset) << c.zone;
        EXPECT_EQ(z.abbreviation, c.abbreviation) << c.zone;
    }
    for (const char* bad : {"Mars/Olympus_Mons", "../../etc/passwd", "/etc/localtime", "Europe/Madrid;rm", ""})
        EXPECT_EQ(platform::time_zone_fault(bad).kind(), platform::FailureKind::stated) << bad;
}

TEST(Companions, MergedLightLeavesASmallerDrop) {
    // Alone, a star of 10.0 behind an object of 15.0 drops by 2.5 log10((L10 + L15) / L15) =
    // 5.011; with a companion of 10.0 in the same image the light left is L10 + L15 and the
    // drop 2.5 log10((2 L10 + L15) / (L10 + L15)) = 0.747; with two of 12.0, 1.521.
    EXPECT_NEAR(merged_mag_drop(10, 15, {}), 5.0108, 1e-3);
    EXPECT_NEAR(merged_mag_drop(10, 15, {Companion{1, 10.0f, 3}}), 0.7472, 1e-3);
    EXPECT_NEAR(merged_mag_drop(10, 15, {Companion{1, 12.0f, 3}, Companion{2, 12.0f, 5}}), 1.5209, 1e-3);
}

// The fixture's event: the star on the equator overhead at (0, 0) at T0, the shadow moving east
// at 1 Earth radius an hour along the line y = y0.
events::EventView event_with(double y0, double x0 = 0) {
    auto r = review::test::at_j2000(review::test::asteroid_event());
    r.star_dec_degrees = 0;
    r.y0 = y0;
    r.x0 = x0;
    return review::test::view_of(r);
}

TEST(LocalCircumstances, ASiteBesideAnEastWardTrack) {
    // The site at (0, 0) turns east at 0.2625 Earth radii an hour under a shadow moving east at
    // 1: the shadow passes it at 0.7375 an hour, 0.1 Earth radius to the north; the centre line
    // lies where the axis pierces the ground, q(phi) = 0.1, along the meridian.
    const events::EventView e = event_with(0.1);
    const LocalCircumstances c = local_circumstances(e, Site{"", 0, 0, 0}, 0, 0);
    EXPECT_TRUE(c.settled);
    EXPECT_NEAR(c.site_hours, e.t0_hours, 1e-6);
    EXPECT_NEAR(c.miss_er, -0.1, 1e-6);  // the track to the left of the site's motion
    EXPECT_NEAR(c.distance_km, 637.8, 0.01);
    EXPECT_FALSE(c.inside);
    EXPECT_EQ(c.duration_s, 0);
    double lo = 0, hi = 10;
    for (int i = 0; i < 80; ++i) (site_terms((lo + hi) / 2, 0).q > 0.1 ? hi : lo) = (lo + hi) / 2;
    const double meridian_km = ground_line({0, 0}, {0, lo})->distance_km;
    ASSERT_TRUE(c.ground_distance_km);
    EXPECT_NEAR(*c.ground_distance_km, -meridian_km, 0.05);
    EXPECT_EQ(c.side, "south");
    ASSERT_TRUE(c.limit_distance_km);
    EXPECT_NEAR(*c.limit_distance_km, meridian_km - 51.5, 1.0);
    EXPECT_NEAR(c.star_altitude_deg, 90, 1e-3);
    EXPECT_NEAR(c.sun_altitude_deg, -90, 1e-3);

    // 20 km south of the centre line (the shadow is 103 km wide): inside, about 31.5 km from the
    // southern limit (where the axis moved south by the half width pierces the ground),
    // the chord 2 sqrt(51.5^2 - 20^2) km long at the speed against the site.
    double lo2 = lo - 1, hi2 = lo;
    for (int i = 0; i < 80; ++i) (ground_line({0, (lo2 + hi2) / 2}, {0, lo})->distance_km > 20 ? lo2 : hi2) = (lo2 + hi2) / 2;
    const LocalCircumstances in = local_circumstances(e, Site{"", 0, lo2, 0}, 0, 0);
    EXPECT_TRUE(in.inside);
    EXPECT_NEAR(*in.ground_distance_km, -20, 0.05);
    double lo3 = 0, hi3 = 10;
    for (int i = 0; i < 80; ++i) (site_terms((lo3 + hi3) / 2, 0).q > 0.1 - 51.5 / 6378 ? hi3 : lo3) = (lo3 + hi3) / 2;
    EXPECT_NEAR(*in.limit_distance_km, ground_line({0, lo2}, {0, lo3})->distance_km, 0.05);
    EXPECT_GT(in.duration_s, 0);
    // With the path known to 10 km (a 95% half-width of 19.6 km), the chance of the star going
    // out there is the share of the normal within (-51.5 - m, 51.5 - m) / 10 km, m = -20 km.
    const float sigma95 = static_cast<float>(1.96 * 10 / 6378);
    const LocalCircumstances sure = local_circumstances(e, Site{"", 0, lo2, 0}, 0, sigma95);
    ASSERT_TRUE(sure.sigma_km);
    EXPECT_NEAR(*sure.sigma_km, 10, 0.1);
    EXPECT_NEAR(*sure.probability, normal_share(-3.15, 7.15), 0.003);
}

TEST(LocalCircumstances, APlanetsDisappearanceAndReappearanceAtTheSite) {
    // Venus, 12,104 km across, moving east at 1 Earth radius an hour 0.1 Earth radius north of
    // a site under the star: the star goes out before the site's closest approach and comes
    // back after it, the chord's two ends nearly symmetric about it (the site turns meanwhile).
    auto r = review::test::at_j2000(review::test::planet_event());
    r.star_dec_degrees = 0;
    const events::EventView e = review::test::view_of(r);
    const LocalCircumstances c = local_circumstances(e, Site{"", 0, 0, 0}, 0, 0);
    ASSERT_TRUE(c.inside);
    ASSERT_TRUE(c.disappearance_hours);
    ASSERT_TRUE(c.reappearance_hours);
    EXPECT_LT(*c.disappearance_hours, c.site_hours);
    EXPECT_GT(*c.reappearance_hours, c.site_hours);
    const double half = c.duration_s / 2 / 3600;
    EXPECT_NEAR(c.site_hours - *c.disappearance_hours, half, 0.02 * half);
    EXPECT_NEAR(*c.reappearance_hours - c.site_hours, half, 0.02 * half);
}

TEST(LocalReport, JsonOfANameThatIsNoUtf8) {
    // A station file written in Latin-1 ("C\xF3rdoba"): the JSON shows the byte as the
    // replacement character instead of ending the program (found by fuzzing).
    LocalRow row;
    row.site = Site{"C\xF3rdoba", -64.18, -31.42, 400};
    row.event = event_with(0.1);
    row.at_site = local_circumstances(row.event, row.site, 0, 0);
    const std::string json = local_json({row});
    EXPECT_NE(json.find("\"site\": \"C\xEF\xBF\xBDrdoba\""), std::string::npos) << json;
}

TEST(LocalReport, DamagedRecordsGiveNoDateAndNoChance) {
    // Found by fuzzing: a time of no date made the date's arithmetic overflow, and a negative
    // diameter a probability below 0.
    for (double jd : {std::nan(""), 1e300, -1e300, 0.0}) {
        const UtcParts u = utc_parts(jd);
        EXPECT_EQ(u.year, 0) << jd;
        EXPECT_EQ(u.unix_seconds, 0) << jd;
    }
    EXPECT_EQ(time_of_day_text(std::nan("")), "");
    auto r = review::test::at_j2000(review::test::asteroid_event());
    r.object_diameter_km = -100;
    const LocalCircumstances c = local_circumstances(review::test::view_of(r), Site{"", 0, 0, 0}, 0.01f, 0.01f);
    EXPECT_FALSE(c.probability);
    EXPECT_FALSE(c.inside);
}

TEST(LocalCalendar, LibicalReadsBackTheEventsTimesAndUids) {
    LocalRow row;
    row.site = Site{"Madrid", -3.7, 40.42, 650};
    row.event = event_with(0.004);
    row.at_site = local_circumstances(row.event, row.site, 0, 0);
    row.object = object_label(row.event);
    row.star = "PPM 171747";
    row.local_time = "2000-01-01 13:00:00 CET";
    LocalRow second = row;
    second.site = Site{"Calar Alto", -2.546, 37.224, 2168};
    const std::string text = calendar_text({row, second}, 1800000000);
    icalcomponent* calendar = icalparser_parse_string(text.c_str());
    ASSERT_NE(calendar, nullptr);
    std::set<std::string> uids;
    int events = 0;
    for (icalcomponent* e = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT); e;
         e = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT)) {
        ++events;
        uids.insert(icalcomponent_get_uid(e));
        const long long start = icaltime_as_timet(icalcomponent_get_dtstart(e));
        const long long end = icaltime_as_timet(icalcomponent_get_dtend(e));
        EXPECT_EQ(end - start, 240);
        EXPECT_EQ(start + 120, utc_parts(row.at_site.site_jd).unix_seconds);
        EXPECT_NE(std::string(icalcomponent_get_summary(e)).find("(91) Aegina occults PPM 171747 (10.3): "),
                  std::string::npos);
    }
    icalcomponent_free(calendar);
    EXPECT_EQ(events, 2);
    EXPECT_EQ(uids, (std::set<std::string>{calendar_uid(row), calendar_uid(second)}));
    EXPECT_EQ(calendar_uid(row), "2000-Jan-1-12h-0.000m-UT-91-Aegina-PPM-171747-Madrid-3.7000+40.4200@zelmar3");
}

class LocalCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(root_.path() / "asteroid");
        auto e = review::test::at_j2000(review::test::asteroid_event());
        e.star_dec_degrees = 0;  // the star overhead at (0, 0) at T0
        std::ofstream(root_.path() / "asteroid" / "occelmnt", std::ios::binary) << review::test::occelmnt_text({e});
    }
    test_support::BinaryResult local(std::vector<std::string> args) {
        args.insert(args.begin(), {"--root", root_.path().string(), "local", "--ext", "", "--mag-drop", "0"});
        return test_support::run_binary(ZELMAR3_BINARY, args);
    }
    fs::path file(const char* name) const { return root_.path() / name; }
    test_support::TempDir root_;
};

TEST_F(LocalCommandTest, BadInputIsSaidWithExitTwoAndNothingWritten) {
    std::ofstream(file("stations.csv")) << "name,longitude,latitude,height_m\nA,0,0,0\nB,0,91,0\n";
    fs::create_directories(file("closed"));
    chmod(file("closed").c_str(), 0500);
    const bool root_user = geteuid() == 0;  // root writes where it likes
    const struct {
        std::vector<std::string> args;
        const char* said;
    } cases[] = {
        {{"--site", "0,95"}, "--site: the latitude 95 is not from -90 to 90"},
        {{"--site", "0,0,-9000"}, "--site: the height -9000 m"},
        {{"--site", "0,0", "--tz", "Mars/Olympus_Mons"}, "--tz: no zone Mars/Olympus_Mons"},
        {{"--sites", file("stations.csv").string()}, "line 3: the latitude 91 is not from -90 to 90"},
        {{"--sites", file("missing.csv").string()}, "cannot read"},
        {{}, "a station is needed"},
        {{"--site", "0,0", "--sites", file("stations.csv").string()}, "one of them"},
        {{"--site", "0,0", "--ics", file("nowhere/x.ics").string()}, "no directory"},
    };
    for (const auto& c : cases) {
        const test_support::BinaryResult r = local(c.args);
        EXPECT_EQ(r.status, 2) << r.output;
        EXPECT_NE(r.output.find(c.said), std::string::npos) << r.output;
    }
    if (!root_user) {
        const test_support::BinaryResult r = local({"--site", "0,0", "--ics", file("closed/x.ics").string()});
        EXPECT_EQ(r.status, 2) << r.output;
    }
    EXPECT_FALSE(fs::exists(file("closed/x.ics")));
    EXPECT_FALSE(fs::exists(file("nowhere")));
}

TEST_F(LocalCommandTest, CsvJsonAndCalendarOfOneStation) {
    const test_support::BinaryResult r =
        local({"--site", "0,0", "--tz", "Europe/Madrid", "--csv", file("at.csv").string(), "--ics",
               file("at.ics").string()});
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("(91) Aegina"), std::string::npos) << r.output;
    std::ifstream csv(file("at.csv"));
    std::string header, row, extra;
    std::getline(csv, header);
    std::getline(csv, row);
    EXPECT_FALSE(std::getline(csv, extra));
    EXPECT_EQ(header.rfind("site,site_longitude,site_latitude,site_height_m,date,site_ut,local_time,", 0), 0u);
    EXPECT_NE(row.find(",2000-01-01,12:00:00.0,2000-01-01 13:00:00 CET,(91) Aegina,PPM 171747,"), std::string::npos)
        << row;
    const test_support::BinaryResult json = local({"--site", "0,0", "--json"});
    ASSERT_EQ(json.status, 0);
    EXPECT_NE(json.output.find("\"ground_distance_km\": -"), std::string::npos) << json.output;
    EXPECT_NE(json.output.find("\"side\": \"south\""), std::string::npos);
    // A second run makes a file whose events carry the same UIDs.
    std::string error;
    const std::string first = *platform::read_whole_file(file("at.ics"), error);
    ASSERT_EQ(local({"--site", "0,0", "--ics", file("again.ics").string()}).status, 0);
    const std::string again = *platform::read_whole_file(file("again.ics"), error);
    const auto uid_of = [](const std::string& text) { return text.substr(text.find("UID:"), text.find("\r\n", text.find("UID:")) - text.find("UID:")); };
    EXPECT_EQ(uid_of(first), uid_of(again));
}

}  // namespace
}  // namespace zelmar::local
