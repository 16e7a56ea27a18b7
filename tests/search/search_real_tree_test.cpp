// The search on the real planetary tables and orbits, with a star catalogue made for the
// test: stars placed on an asteroid's track just before 24h and just after 0h.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <set>

#include "catalogue/asteroid_ephemeris.hpp"
#include "catalogue/one_off_star.hpp"
#include "data/ppm_record.hpp"
#include "data/ppm_zone_file.hpp"
#include "elements/asteroid_record.hpp"
#include "ephemeris/asteroid_position_file.hpp"
#include "ephemeris/integration_driver.hpp"
#include "ephemeris/tree_ephemeris.hpp"
#include "search/asteroid_search.hpp"
#include "events/occelmnt.hpp"
#include "test_support/scripted_platform.hpp"
#include "test_support/test_catalogue.hpp"
#include "test_support/temp_dir.hpp"
#include "time/angle_constants.hpp"
#include "time/calendar.hpp"
#include "ui/number_text.hpp"

namespace zelmar::search {
namespace {

namespace fs = std::filesystem;

constexpr double kDeg = time::kDegreesPerRadian;
constexpr double kStart = 2460310.5;  // the 10-day grid around 2024
constexpr double kEnd = 2460680.5;

using test_support::PlacedStar;

class SearchRealTreeTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* tree = std::getenv("ZELMAR_REAL_TREE");
        if (!tree || !fs::exists(fs::path(tree) / "planets" / "2460000.xyz"))
            GTEST_SKIP() << "ZELMAR_REAL_TREE is not set or has no tables (tools/test.sh builds the real tree)";
        real_ = tree;
        // The test's own tree: the real planets and orbits, its own asteroid/ and starcats/.
        fs::create_directory_symlink(real_ / "planets", root_.path() / "planets");
        fs::create_directories(root_.path() / "asteroid");
        fs::create_directories(root_.path() / "starcats");
        fs::copy_file(real_ / "asteroid" / "asteroid.dat", root_.path() / "asteroid" / "asteroid.dat");
        fs::copy_file(real_ / "asteroid" / "observty.iau", root_.path() / "asteroid" / "observty.iau");
        p_ = test_support::scripted_platform(root_.path(), "");
        eph_ = std::make_unique<ephemeris::TreeEphemeris>(p_->files);
    }

    std::vector<ephemeris::AsteroidPositionRecord> positions() {
        platform::RecordFile f;
        EXPECT_FALSE(p_->files.open_record_file(ephemeris::kAsteroidPositionFile, ephemeris::kAsteroidPositionRecordLength, f));
        std::vector<ephemeris::AsteroidPositionRecord> out;
        std::string bytes;
        for (long k = 1; k <= f.record_count(); ++k) {
            EXPECT_FALSE(f.read(k, bytes));
            out.push_back(ephemeris::decode_position_record(bytes));
        }
        return out;
    }

    // A record of the range whose geocentric right ascension passes 0h during the period; its
    // position records are left in asteroid.pos and `j` is the record before the crossing.
    long asteroid_crossing_0h(size_t& j) {
        for (long index = 1; index <= 80; ++index) {
            if (ephemeris::integrate_asteroid(*p_, *eph_, index, kStart, kEnd + 10) != ephemeris::IntegrationOutcome::integrated)
                continue;
            const auto pos = positions();
            // The crossing step must leave a step of search before and after it.
            for (size_t k = 2; k + 3 < pos.size(); ++k) {
                const double a = ui::read_number(pos[k].ra_hours), b = ui::read_number(pos[k + 1].ra_hours);
                if (std::fabs(a - b) > 12) {
                    j = k;
                    return index;
                }
            }
        }
        return 0;
    }

    // Every zone the search can name with a filler star, and the placed stars in their
    // zones; numbers_[i] is the catalogue number of placed[i].
    void write_catalogue(const std::vector<PlacedStar>& placed) {
        numbers_ = test_support::write_test_catalogue(root_.path() / "starcats", placed);
    }

    // The first record searched over the first 60 days of the period, with keys enough for any
    // message that waits.
    SearchResult search_first_record_60_days() {
        p_ = test_support::scripted_platform(root_.path(), std::string(40, 'x'));
        eph_ = std::make_unique<ephemeris::TreeEphemeris>(p_->files);
        SearchRun run;
        run.first_index = run.last_index = 1;
        run.start_jd = kStart;
        run.end_jd = kStart + 60;
        return run_asteroid_search(*p_, *eph_, run);
    }

    static double time_of(const ephemeris::AsteroidPositionRecord& r) {
        return time::julian_day(static_cast<float>(ui::read_number(r.elements.epoch_year)),
                                static_cast<float>(ui::read_number(r.elements.epoch_month)),
                                static_cast<float>(ui::read_number(r.elements.epoch_day)));
    }

    std::vector<events::EventRecord> events(const std::string& name) {
        platform::TextInput in;
        EXPECT_FALSE(p_->files.open_input("\\zelmar\\asteroid\\" + name, in));
        events::OccelmntReader reader(in);
        std::vector<events::EventRecord> out;
        events::EventRecord e;
        for (events::OccelmntReader::Result r; (r = reader.next(e)) != events::OccelmntReader::Result::end;) {
            EXPECT_EQ(r, events::OccelmntReader::Result::event);
            out.push_back(e);
        }
        return out;
    }

    fs::path real_;
    test_support::TempDir root_;
    std::unique_ptr<platform::Platform> p_;
    std::unique_ptr<ephemeris::TreeEphemeris> eph_;
    std::vector<long> numbers_;
};

TEST_F(SearchRealTreeTest, StarsEitherSideOf0hAreFoundOnceEachAndTheWrappedOneKeepsItsOffset) {
    size_t j = 0;
    const long index = asteroid_crossing_0h(j);
    ASSERT_GT(index, 0) << "no asteroid of the first 80 crosses 0h in 2024";
    const auto pos = positions();
    // The search's own elements for the days from record j: base j, rates j+1 - j.
    const auto& base = pos[j].elements;
    const auto rates = catalogue::element_rates(base, pos[j + 1].elements);
    const double jd_j = time_of(pos[j]);
    auto place = [&](double jd) { return catalogue::asteroid_ephemeris(*eph_, base, rates, jd, 500, 0); };
    double crossing = 0;
    for (double t = jd_j; t < jd_j + 10; t += 0.01)
        if (std::fabs(place(t).ra_hours - place(t + 0.01).ra_hours) > 12) {
            crossing = t;
            break;
        }
    ASSERT_GT(crossing, 0);
    std::vector<PlacedStar> placed;
    for (double jd : {crossing - 0.15, crossing + 0.16}) {
        const auto a = place(jd);
        placed.push_back({a.ra_hours * 15 / kDeg, a.dec_degrees / kDeg});
    }
    write_catalogue(placed);
    // The star that stands just after 0h (right ascension below 12h).
    const size_t after = placed[0].ra_rad * kDeg / 15 < 12 ? 0 : 1;

    SearchRun run;
    run.first_index = run.last_index = index;
    run.start_jd = kStart;
    run.end_jd = kEnd;
    run.delta_t_hours = 0.02f;
    const SearchResult result = run_asteroid_search(*p_, *eph_, run);
    EXPECT_FALSE(result.escaped);
    const auto found = events("occelmnt");
    std::string listing;
    for (const auto& e : found)
        for (const auto& line : event_lines(e)) listing += line + "\n";
    ASSERT_EQ(found.size(), 2u) << "each star exactly once:\n" << listing;
    std::set<std::string> names;
    for (const auto& e : found) {
        names.insert(e.star_name);
        EXPECT_LT(std::hypot(e.x0, e.y0), 0.05) << e.star_name;  // the stars stand on the track
        if (e.star_name == ui::apply_template("PPM ######", static_cast<double>(numbers_[after]))) {
            // Met through the window wrapped across 0h, with 2 pi added: 24 h or more.
            EXPECT_GE(e.star_ra_hours, 24) << e.star_name;
            EXPECT_LT(e.star_ra_hours, 24.1);
        } else {
            EXPECT_GT(e.star_ra_hours, 23.9) << e.star_name;
            EXPECT_LT(e.star_ra_hours, 24) << e.star_name;
        }
    }
    EXPECT_EQ(names.size(), 2u);

    // A blank extension makes the file afresh; another one adds to its file.
    run_asteroid_search(*p_, *eph_, run);
    EXPECT_EQ(events("occelmnt").size(), 2u);
    run.occelmnt_extension = "abc";
    run_asteroid_search(*p_, *eph_, run);
    run_asteroid_search(*p_, *eph_, run);
    EXPECT_EQ(events("occelmnt.abc").size(), 4u);
}

// A batch job's search computes without a screen: from the same integration it finds the
// events F2 writes, byte for byte, and leaves its console as it was.
TEST_F(SearchRealTreeTest, ABatchJobsSearchFindsWhatF2FindsAndDrawsNothing) {
    size_t j = 0;
    const long index = asteroid_crossing_0h(j);
    ASSERT_GT(index, 0) << "no asteroid of the first 80 crosses 0h in 2024";
    const auto pos = positions();
    const auto rates = catalogue::element_rates(pos[j].elements, pos[j + 1].elements);
    std::vector<PlacedStar> placed;
    for (double jd : {time_of(pos[j]) + 2.3, time_of(pos[j]) + 6.6}) {
        const auto a = catalogue::asteroid_ephemeris(*eph_, pos[j].elements, rates, jd, 500, 0);
        placed.push_back({a.ra_hours * 15 / kDeg, a.dec_degrees / kDeg});
    }
    write_catalogue(placed);
    SearchRun run;
    run.first_index = run.last_index = index;
    run.start_jd = kStart;
    run.end_jd = kEnd;
    run.delta_t_hours = 0.02f;
    ASSERT_EQ(run_asteroid_search(*p_, *eph_, run).events, 2);
    platform::TextInput drawn;
    ASSERT_FALSE(p_->files.open_input("\\zelmar\\asteroid\\occelmnt", drawn));

    auto q = test_support::scripted_platform(root_.path(), "");
    ephemeris::TreeEphemeris q_eph(q->files);
    q->console.set_colour(4, 1);
    q->console.locate(20, 5);
    q->console.print("left alone");
    const std::string before = q->console.screen_utf8();
    platform::RecordFile elements_file;
    ASSERT_FALSE(q->files.open_record_file(elements::kElementsFile, elements::kAsteroidRecordLength, elements_file));
    ephemeris::IntegratedPositions kept;
    ASSERT_EQ(ephemeris::integrate_asteroid_in_memory(*q, q_eph, elements_file, index, kStart, kEnd + 10, kept).outcome,
              ephemeris::IntegrationOutcome::integrated);
    catalogue::ZoneCache zones(q->files);
    std::string records;
    const BatchAsteroid batch{&kept, &records};
    const SearchResult found = search_asteroid(*q, q_eph, zones, asteroid_search_of(run, false), nullptr, &batch);
    EXPECT_EQ(found.events, 2);
    EXPECT_EQ(records, drawn.contents());
    EXPECT_EQ(q->console.screen_utf8(), before);
    EXPECT_EQ(q->console.foreground(), 4);
    EXPECT_EQ(q->console.background(), 1);
}

}  // namespace
}  // namespace zelmar::search

namespace zelmar::search {
namespace {

TEST_F(SearchRealTreeTest, AMissingIndexStopsTheRunAsInThePlanetSearchAndNothingIsMade) {
    write_catalogue({});
    std::vector<fs::path> indexes;
    for (const auto& e : fs::directory_iterator(root_.path() / "starcats"))
        if (e.path().extension() == ".inx") indexes.push_back(e.path());
    for (const auto& path : indexes) fs::remove(path);
    std::ofstream(root_.path() / "asteroid" / "occelmnt", std::ios::binary) << "an earlier run\r\n";
    const SearchResult r = search_first_record_60_days();
    EXPECT_NE(r.problem, "");
    EXPECT_EQ(r.events, 0);
    bool told = false;
    for (int row = 38; row <= 43; ++row) told = told || p_->console.row_text(row).find(".inx (it is missing)") != std::string::npos;
    EXPECT_TRUE(told);
    for (const auto& path : indexes) EXPECT_FALSE(fs::exists(path)) << path;  // no search makes a catalogue file
    std::ifstream in(root_.path() / "asteroid" / "occelmnt", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "an earlier run\r\n");  // nothing written: kept
}

TEST_F(SearchRealTreeTest, AZoneDataFileCutShortStopsTheRunNamingItAndNothingIsMade) {
    const struct { const char* damage; const char* told; } cases[] = {
        {"the last record cut off", ".dat (it holds 1 record, its index goes up to record 2)"},
        {"five bytes more", ".dat (its length of 33 bytes is not a whole number of 14-byte records)"},
    };
    for (const auto& c : cases) {
        write_catalogue({});  // each zone: its header and one filler star
        std::vector<fs::path> before;
        for (const auto& e : fs::directory_iterator(root_.path() / "starcats")) {
            before.push_back(e.path());
            if (e.path().extension() != ".dat") continue;
            if (std::string(c.damage) == "five bytes more") std::ofstream(e.path(), std::ios::binary | std::ios::app) << "12345";
            else fs::resize_file(e.path(), fs::file_size(e.path()) - 14);
        }
        const SearchResult r = search_first_record_60_days();
        EXPECT_NE(r.problem.find(c.told), std::string::npos) << c.damage << ": " << r.problem;
        EXPECT_EQ(r.events, 0);
        std::string screen;  // the message's lines, wrapped at blanks, joined again
        for (int row = 38; row <= 45; ++row) {
            std::string line = p_->console.row_text(row);
            line.erase(line.find_last_not_of(' ') + 1);
            screen += line + " ";
        }
        EXPECT_NE(screen.find(c.told), std::string::npos) << screen;
        size_t files = 0;
        for ([[maybe_unused]] const auto& e : fs::directory_iterator(root_.path() / "starcats")) ++files;
        EXPECT_EQ(files, before.size()) << "no search makes a catalogue file";
    }
}

TEST_F(SearchRealTreeTest, TheOneOffStarIsTheOnlyStarSearched) {
    // (1) Ceres, with a one-off star on its track in the middle of the year.
    ASSERT_EQ(ephemeris::integrate_asteroid(*p_, *eph_, 1, kStart, kEnd + 10), ephemeris::IntegrationOutcome::integrated);
    const auto pos = positions();
    const size_t j = pos.size() / 2;
    const auto rates = catalogue::element_rates(pos[j].elements, pos[j + 1].elements);
    const auto a = catalogue::asteroid_ephemeris(*eph_, pos[j].elements, rates, time_of(pos[j]) + 4.3, 500, 0);
    const auto c = data::ppm_star_from(a.ra_hours * 15 / kDeg, a.dec_degrees / kDeg, 0, 0, 8.5, 'G');
    const auto bytes = data::encode_ppm_record(c.star);
    catalogue::StarBytes star{};
    std::copy(bytes.begin(), bytes.end(), star.begin());
    EXPECT_FALSE(catalogue::write_one_off_star(p_->files, star, "On track"));
    write_catalogue({});  // zones with only their filler stars, which are never on the track

    SearchRun run;
    run.first_index = run.last_index = 1;
    run.start_jd = kStart;
    run.end_jd = kEnd;
    run.use_one_off_catalogue = true;
    run_asteroid_search(*p_, *eph_, run);
    const auto found = events("occelmnt");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].star_name, "On track  ");
    EXPECT_EQ(found[0].object_text, "1 Ceres");
    EXPECT_LT(std::hypot(found[0].x0, found[0].y0), 0.05);
    EXPECT_EQ(p_->console.row_text(8).substr(0, 13), " PPM     -1  ");
}

}  // namespace
}  // namespace zelmar::search

namespace zelmar::search {
namespace {

TEST_F(SearchRealTreeTest, EscapeAtTheStartOfADayEndsTheRun) {
    write_catalogue({});
    // Escape waits until the first day of the first asteroid is searched: one key read a day.
    p_ = test_support::scripted_platform(root_.path(), "{WAIT}{WAIT}{ESC}");
    eph_ = std::make_unique<ephemeris::TreeEphemeris>(p_->files);
    SearchRun run;
    run.first_index = 1;
    run.last_index = 3;
    run.start_jd = kStart;
    run.end_jd = kEnd;
    const SearchResult result = run_asteroid_search(*p_, *eph_, run);
    EXPECT_TRUE(result.escaped);
    EXPECT_EQ(result.last_key, "\x1b");
    // The run stopped in (1) Ceres: the position file is still that of record 1.
    const auto pos = positions();
    ASSERT_FALSE(pos.empty());
    EXPECT_EQ(pos.front().elements.number.substr(0, 2), "1 ");
    // It stopped on the search screen.
    EXPECT_NE(p_->console.row_text(1).find("Press ESC to abort"), std::string::npos);
}

}  // namespace
}  // namespace zelmar::search

namespace zelmar::search {
namespace {

TEST_F(SearchRealTreeTest, TheOneOffStarJustAfter0hIsMetInTheStepThatCrosses0h) {
    // (3) Juno crosses 0h in the step that holds 1975 Jan 15, when it passes a star at
    // 0h 07m 23.7s -6 30' 32" some 0.07 Earth radii from the centre.
    ASSERT_EQ(elements::read_record(p_->files, 3).name.substr(0, 4), "Juno");
    const double ra = (0 + 7 / 60.0 + 23.7 / 3600) * 15 / kDeg;
    const double dec = -(6 + 30 / 60.0 + 32 / 3600.0) / kDeg;
    const auto c = data::ppm_star_from(ra, dec, 0, 0, 9.0, 'K');
    const auto bytes = data::encode_ppm_record(c.star);
    catalogue::StarBytes star{};
    std::copy(bytes.begin(), bytes.end(), star.begin());
    EXPECT_FALSE(catalogue::write_one_off_star(p_->files, star, "Past 0h"));
    write_catalogue({});

    SearchRun run;
    run.first_index = run.last_index = 3;
    run.start_jd = 2442400.5;  // 1975 Jan 1 to Jan 31 on the 10-day grid
    run.end_jd = 2442460.5;
    run.delta_t_hours = 45.5f / 3600;
    run.use_one_off_catalogue = true;
    run_asteroid_search(*p_, *eph_, run);
    const auto found = events("occelmnt");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].date_text, " 1975 Jan 15 ");
    EXPECT_LT(std::hypot(found[0].x0, found[0].y0), 0.1);
    // Met with 2 pi added, as the catalogue's stars past 0h are: 24 h or more.
    EXPECT_NEAR(found[0].star_ra_hours, 24.1232, 0.0001);
}

}  // namespace
}  // namespace zelmar::search
