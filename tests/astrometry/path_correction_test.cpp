// The path correction on positions made from the program's own ephemeris of (4) Vesta on the
// real tree: each measured place put a known angle away from the computed one must come back
// as that angle over the horizontal parallax, east and north; blunders, an event that is not
// in OCCELMNT, missing files and the display mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "cli/correct_command.hpp"
#include "astrometry/mpc_lines.hpp"

#include "astrometry/astrometry_record.hpp"
#include "astrometry/path_correction.hpp"
#include "catalogue/asteroid_ephemeris.hpp"
#include "elements/asteroid_record.hpp"
#include "ephemeris/tree_ephemeris.hpp"
#include "events/occelmnt.hpp"
#include "test_support/real_tree.hpp"
#include "test_support/scripted_platform.hpp"
#include "time/angle_constants.hpp"
#include "time/calendar.hpp"
#include "ui/number_text.hpp"

namespace zelmar::astrometry {
namespace {

namespace fs = std::filesystem;
// Runs the correction as a user would, with scripted keys, and checks its outcome in three places:
// the returned result, the shifts written back to the records, and the console rows. SetUp
// prepares an event in OCCELMNT.tst inside a view of the data tree; a test then makes a platform,
// writes records for the date and calls correct. Platforms made in one test share the view's
// files, so a new one brings fresh keys and an empty screen but the same data. Delta T has to be
// known before a place is computed, and records have to be written before the correction runs.
constexpr double kDeg = time::kDegreesPerRadian;
// These answers name the day whose files write_records and records use, 20230307. What follows
// them in a test is the key for a later prompt.
constexpr const char* kDate = "2023{ENTER}3{ENTER}7{ENTER}";

// The fields of a place as the astrometry records hold it (seconds to 0.001 s and 0.01").
void put_place(AstrometryRecord& r, double ra_deg, double dec_deg) {
    // Each part is cut to a whole number and the rest passes to the next: 78.264 degrees is 5.2176
    // h, so 5 h, then 0.2176 x 60 = 13.056 gives 13 min, and 3.36 s remain.
    const double h = ra_deg / 15;
    const int hh = static_cast<int>(h);
    const int mm = static_cast<int>((h - hh) * 60);
    const double ss = (h - hh - mm / 60.0) * 3600;
    r.ra_hours = ui::apply_template("##", hh);
    r.ra_minutes = ui::apply_template("##", mm);
    r.ra_seconds = ui::apply_template("##.###", ss);
    // The sign is set aside here and put back as text below. Cutting -0.5 to a whole degree would
    // give 0 and lose the minus.
    const double a = std::abs(dec_deg);
    const int dd = static_cast<int>(a);
    const int dm = static_cast<int>((a - dd) * 60);
    const double ds = (a - dd - dm / 60.0) * 3600;
    r.dec_degrees = (dec_deg < 0 ? "-" : "+") + ui::apply_template("##", dd).substr(0, 2);
    // The template pads with a blank, so 5 degrees south would read "- 5"; the record gets "-05".
    if (r.dec_degrees[1] == ' ') r.dec_degrees[1] = '0';
    r.dec_minutes = ui::apply_template("##", dm);
    r.dec_seconds = ui::apply_template("##.##", ds);
}

// Common stage of the correction tests. It owns the view of the tree, Vesta's elements and the
// event, and its helpers make records whose offsets from the computed place are known.
class PathCorrection : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        const fs::path tree = test_support::real_tree(why);
        // A skip in SetUp keeps the test body from running, so no test meets the empty view_ left
        // by this return.
        if (tree.empty()) GTEST_SKIP() << why;
        view_ = std::make_unique<test_support::RealTreeView>(tree);
        platform::Files files(view_->root());
        vesta_ = elements::read_record(files, elements::find_record_by_number(files, 4));
        // The event: the star stands where Vesta is at 2023 March 7, 3h U.T.
        event_.date_text = " 2023 Mar 7 ";
        event_.object_text = "4 Vesta";
        event_.hour = 3;
        // The digits are the object number star_off gives its records, which ties those star
        // positions to this event.
        event_.star_name = "PPM 123456";
        event_.star_mag = 8;
        event_.distance_au = 2;
        event_.t0_hours = 3;
        event_.dx_per_hour = 0.5;
        event_.dy_per_hour = 0.1;
        // The event carries 104 characters of the encoded record, starting after the first 20.
        event_.elements_text = elements::encode_record(vesta_).substr(20, 104);
        auto p = platform_with("");
        // Taken from the program's own function so that the places made here and those the
        // correction computes rest on the same Delta T. It must come before place_at, which would
        // otherwise work with 0.
        delta_t_s_ = correction_event(p->files, event_).delta_t_s;
        const catalogue::ApparentPlace c = place_at(*p, 3.0);
        event_.star_ra_hours = c.ra_hours;
        event_.star_dec_degrees = c.dec_degrees;
        // Written last, once the star has its place: the correction reads the event from the file,
        // not from event_. A test that changes event_ has to write the file again.
        write_occelmnt({event_});
    }

    std::unique_ptr<platform::Platform> platform_with(const std::string& keys) {
        return test_support::scripted_platform(view_->root(), keys);
    }
    static double jd_ut(double hours) { return time::julian_day(2023, 3, 7) + hours / 24; }
    catalogue::ApparentPlace place_at(platform::Platform& p, double hours) {
        ephemeris::TreeEphemeris eph(p.files);
        // The hour is Universal Time, and Delta T, in seconds, is added as a fraction of a day to
        // reach the time scale of the ephemeris. Code 500 is the Earth's centre, so no observer's
        // parallax enters the place.
        return catalogue::asteroid_ephemeris(eph, vesta_, {}, jd_ut(hours) + delta_t_s_ / 86400, 500, 0);
    }
    // The correction's screen on p, with the ephemeris of p's tree.
    static CorrectionResult correct(platform::Platform& p, std::string_view extension, float number, bool display_only) {
        ephemeris::TreeEphemeris eph(p.files);
        return correct_path(p, eph, extension, number, display_only);
    }
    // Starts the file afresh, so a second call replaces the event SetUp wrote. A failed ASSERT
    // leaves this helper but not the test that called it.
    void write_occelmnt(const std::vector<events::EventRecord>& events) {
        platform::Files files(view_->root());
        platform::TextOutput out;
        ASSERT_EQ(events::open_occelmnt_for_writing(files, "tst", false, out).code(), 0);
        for (const auto& e : events) ASSERT_EQ(events::write_event(out, e).code(), 0);
    }
    // A record at the hour whose place is off the computed one by east_arcsec (on the sky) and
    // north_arcsec.
    AstrometryRecord asteroid_at(platform::Platform& p, double hours, double east_arcsec, double north_arcsec,
                                 const char* weight = "1") {
        // The computed place at this hour is the zero point, so the offset put on it is the whole
        // difference the correction should find, apart from rounding in the texts.
        const catalogue::ApparentPlace c = place_at(p, hours);
        AstrometryRecord r;
        r.object_number = "4";
        r.year = "2023";
        r.month = "03";
        // The day text has five decimals, steps of 0.864 s. Hours such as 1.2, 2.4 and 3.6 fall
        // exactly on 7.05, 7.10 and 7.15, so their instants lose nothing.
        r.day = ui::apply_template("##.#####", 7 + hours / 24);
        if (r.day[0] == ' ') r.day[0] = '0';
        r.observatory_code = "500";
        r.weight = weight;
        // An angle on the sky covers more right ascension away from the equator, hence the
        // division by the cosine: at declination 60 degrees, 0.40" east would need 0.80" of right
        // ascension. Declination takes its offset as it is.
        put_place(r, c.ra_hours * 15 + east_arcsec / 3600 / std::cos(c.dec_degrees / kDeg), c.dec_degrees + north_arcsec / 3600);
        return r;
    }
    AstrometryRecord star_off(double east_arcsec, double north_arcsec, const std::string& day) {
        AstrometryRecord r;
        r.object_number = "123456";
        r.year = "2023";
        r.month = "03";
        r.day = day;
        r.observatory_code = "500";
        r.weight = "1";
        // Measured from the event's star, which stands still, so the day passed in has no part in
        // the place.
        put_place(r, event_.star_ra_hours * 15 + east_arcsec / 3600 / std::cos(event_.star_dec_degrees / kDeg),
                  event_.star_dec_degrees + north_arcsec / 3600);
        return r;
    }
    void write_records(platform::Platform& p, AstrometryKind kind, const std::vector<AstrometryRecord>& records) {
        std::string bytes;
        long n = 1;
        // The number runs from 1 in the order given, and the tests rely on it when they index what
        // records() returns.
        for (const auto& r : records) put_record(bytes, n++, kind, r);
        ASSERT_EQ(write_astrometry_bytes(p.files, astrometry_path("20230307", kind), bytes).code(), 0);
    }
    std::vector<AstrometryRecord> records(platform::Platform& p, AstrometryKind kind) {
        std::string bytes;
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value. After a failed read the loop works on whatever bytes there are.
        EXPECT_EQ(read_astrometry_bytes(p.files, astrometry_path("20230307", kind), bytes).code(), 0);
        std::vector<AstrometryRecord> out;
        for (long n = 1; n <= whole_record_count(static_cast<long>(bytes.size()), kind); ++n)
            out.push_back(decode_astrometry(record_at(bytes, n, kind), kind));
        return out;
    }
    // Vesta's horizontal parallax at the hour, seconds of arc.
    double parallax(platform::Platform& p, double hours) { return 8.794 / place_at(p, hours).distance_au; }

    std::unique_ptr<test_support::RealTreeView> view_;
    elements::AsteroidRecord vesta_;
    events::EventRecord event_;
    // Seconds; 0 until SetUp has asked for the event's value.
    float delta_t_s_ = 0;
};

// A shift is the offset divided by the horizontal parallax P. At 1 AU, where P is 8.794", 0.40"
// east would be 0.045 Earth radii; the test takes P at Vesta's real distance.
TEST_F(PathCorrection, KnownOffsetsOfTheAsteroidComeBackAsTheShift) {
    auto p = platform_with(std::string(kDate) + "x");
    const double east = 0.40, north = -0.25;  // seconds of arc
    write_records(*p, AstrometryKind::asteroid,
                  {asteroid_at(*p, 1.2, east, north), asteroid_at(*p, 2.4, east, north), asteroid_at(*p, 3.6, east, north)});
    const CorrectionResult r = correct(*p, "tst", 0, false);
    ASSERT_TRUE(r.assigned);
    // The texts hold seconds of time to 0.001 and of arc to 0.01, the shifts 0.001 cut.
    const double big_p = parallax(*p, 2.4);
    // A right ascension text is good to half of 0.001 s, and 0.0005 s x 15 = 0.0075". Declination
    // is rounded more finely, to 0.005", so the one limit serves both. The added 0.001 covers the
    // cut of the shift text.
    const double tolerance = 0.0075 / big_p + 0.001;
    EXPECT_NEAR(ui::read_number(r.shift_x_text), east / big_p, tolerance) << r.shift_x_text;
    EXPECT_NEAR(ui::read_number(r.shift_y_text), north / big_p, tolerance) << r.shift_y_text;
    // The call passed 0 as the number, so the 4 comes from the records.
    EXPECT_EQ(r.asteroid_number, 4);
    EXPECT_EQ(r.positions, 3);
    for (const auto& rec : records(*p, AstrometryKind::asteroid)) {
        EXPECT_NEAR(ui::read_number(rec.shift_east), east / big_p, tolerance);
        EXPECT_NEAR(ui::read_number(rec.shift_north), north / big_p, tolerance);
    }
    EXPECT_EQ(p->console.row_text(14).substr(0, 44), "Average Path shift     : asteroid           ");
    // Row 17 has the total of the pass; the result is the statistics' total of the stored texts.
    const std::string row17 = p->console.row_text(17);
    EXPECT_EQ(row17.substr(0, 44), "                       : total shift        ");
    // Characters 44 to 49 hold the east total and 56 to 61 the north one.
    EXPECT_NEAR(ui::read_number(row17.substr(44, 6)), ui::read_number(r.shift_x_text), 0.002) << row17;
    EXPECT_NEAR(ui::read_number(row17.substr(56, 6)), ui::read_number(r.shift_y_text), 0.002) << row17;
}

TEST_F(PathCorrection, APositionOnTheComputedPlaceGivesNoShift) {
    auto p = platform_with(std::string(kDate) + "x");
    write_records(*p, AstrometryKind::asteroid, {asteroid_at(*p, 1.2, 0, 0)});
    // The returned result is not checked. A shift this small may be stored as zero in both parts,
    // which the statistics treat as not computed, so its content would hang on rounding.
    correct(*p, "tst", 0, false);
    const auto recs = records(*p, AstrometryKind::asteroid);
    ASSERT_EQ(recs.size(), 1u);
    const double tolerance = 0.0075 / parallax(*p, 1.2) + 0.001;
    EXPECT_LT(std::abs(ui::read_number(recs[0].shift_east)), tolerance) << recs[0].shift_east;
    EXPECT_LT(std::abs(ui::read_number(recs[0].shift_north)), tolerance) << recs[0].shift_north;
}

// The star's offset counts with its sign turned, so what remains is (0.2 - 0.1) / P. The star was
// taken at 3 h and the asteroid at 3.6 h: the two means are combined without a simultaneous pair.
TEST_F(PathCorrection, AStarMeasuredEastMovesThePathWest) {
    auto p = platform_with(std::string(kDate) + "x");
    write_records(*p, AstrometryKind::asteroid, {asteroid_at(*p, 3.6, 0.2, 0)});
    write_records(*p, AstrometryKind::star, {star_off(0.1, 0, "07.12500")});
    const CorrectionResult r = correct(*p, "tst", 0, false);
    ASSERT_TRUE(r.assigned);
    const auto star = records(*p, AstrometryKind::star);
    ASSERT_EQ(star.size(), 1u);
    // -0.1 / P with the asteroid's distance: at 1 AU this is the -0.0114 of 8.794".
    EXPECT_NEAR(ui::read_number(star[0].shift_east), -0.1 / parallax(*p, 3.6), 0.0075 / parallax(*p, 3.6) + 0.001) << star[0].shift_east;
    // Twice the tolerance, since two rounded positions enter the sum.
    EXPECT_NEAR(ui::read_number(r.shift_x_text), (0.2 - 0.1) / parallax(*p, 3.6), 2 * (0.0075 / parallax(*p, 3.6) + 0.001));
}

// At 1 AU 60" would already be 60 / 8.794 = 6.8 Earth radii, and the figure grows with the
// distance. Such a position is passed over and its stored shift is left alone rather than set to
// zero.
TEST_F(PathCorrection, ABlunderKeepsWhatTheRecordHeld) {
    auto p = platform_with(std::string(kDate) + "x");
    AstrometryRecord blunder = asteroid_at(*p, 1, 60, 0);  // a minute of arc: far beyond 3 Earth radii
    blunder.shift_east = "+0.500";
    blunder.shift_north = "+0.100";
    write_records(*p, AstrometryKind::asteroid, {blunder, asteroid_at(*p, 2, 0.3, 0)});
    const CorrectionResult r = correct(*p, "tst", 0, false);
    const auto recs = records(*p, AstrometryKind::asteroid);
    EXPECT_EQ(recs[0].shift_east, "+0.500");
    // The statistics still count the old shift, as it is not zero.
    EXPECT_EQ(r.positions, 2);
}

// This star name has no number to compare with the 123456 of the star records, so the asteroid
// must decide. The first event has the same date and star but another asteroid, and the search has
// to go past it.
TEST_F(PathCorrection, TheOneOffStarMatchesOnTheAsteroidAlone) {
    event_.star_name = "Regulus   ";
    events::EventRecord other = event_;
    other.object_text = "5 Astraea";
    write_occelmnt({other, event_});
    auto p = platform_with(std::string(kDate) + "x");
    write_records(*p, AstrometryKind::asteroid, {asteroid_at(*p, 2, 0.3, 0)});
    write_records(*p, AstrometryKind::star, {star_off(0, 0.1, "07.00000")});
    EXPECT_TRUE(correct(*p, "tst", 0, false).assigned);
}

TEST_F(PathCorrection, AnEventNotInOccelmntLeavesTheShiftUnassigned) {
    event_.object_text = "5 Astraea";
    events::EventRecord cut = event_;
    write_occelmnt({event_});
    {  // and a record cut short at the end of the file: the lookup stops there
        platform::Files files(view_->root());
        platform::TextOutput out;
        // The flag true adds to the file instead of starting it again, so the whole event stays in
        // front of the cut one. The fragment names the wanted asteroid but ends before its
        // elements.
        ASSERT_EQ(events::open_occelmnt_for_writing(files, "tst", true, out).code(), 0);
        EXPECT_FALSE(out.print_line(" 2023 Mar 8 "));
        EXPECT_FALSE(out.print_line("4 Vesta"));
    }
    auto p = platform_with(std::string(kDate) + "x");
    write_records(*p, AstrometryKind::asteroid, {asteroid_at(*p, 2, 0.3, 0)});
    const CorrectionResult r = correct(*p, "tst", 12, false);
    EXPECT_FALSE(r.assigned);
    // The records have been read by this point, so their number replaces the 12 of the call, even
    // though no shift comes of it.
    EXPECT_EQ(r.asteroid_number, 4);
    EXPECT_EQ(p->console.row_text(10).substr(0, 52), "Elements of     4 not available in file OCCELMNT.tst");
    // The records are as they were.
    EXPECT_EQ(records(*p, AstrometryKind::asteroid)[0].shift_east, " 0.000");
}

TEST_F(PathCorrection, MissingFilesAreReported) {
    {  // no astrometry for the date: asked again; Escape at the year leaves
        auto p = platform_with(std::string(kDate) + "{ESC}");
        const CorrectionResult r = correct(*p, "tst", 7, false);
        EXPECT_FALSE(r.assigned);
        // No record was found here, and the number passed in comes back unchanged.
        EXPECT_EQ(r.asteroid_number, 7);
        EXPECT_EQ(p->console.row_text(9).substr(0, 22), "Error:  File not found");
    }
    {  // no OCCELMNT of the extension
        // No key follows the date. This way out must not wait for one, or the script would run dry
        // and throw.
        auto p = platform_with(std::string(kDate));
        write_records(*p, AstrometryKind::asteroid, {asteroid_at(*p, 2, 0.3, 0)});
        EXPECT_FALSE(correct(*p, "zzz", 4, false).assigned);
        EXPECT_EQ(p->console.row_text(10).substr(0, 27), "Error finding OCCELMNT file");
    }
}

TEST_F(PathCorrection, TheDateGoesPartByPartAndARefusedPartSaysWhy) {
    // A space closes a part of the date as Enter does; the cases below use a dash and a slash as
    // well.
    auto p = platform_with("2023 3 7 x");
    write_records(*p, AstrometryKind::asteroid, {asteroid_at(*p, 2.4, 0.4, -0.25)});
    EXPECT_TRUE(correct(*p, "tst", 0, false).assigned);
    const struct { const char* keys; const char* says; } cases[] = {
        {"1700 ", "A year is 1800 to 2200."},
        {"2023-13-", "A month is 1 to 12."},
        {"2023/3/0/", "A day is 1 to 31."},
    };
    for (const auto& c : cases) {
        p = platform_with(c.keys);
        // A refused part is asked for again, and the script has no key left for it. The exception
        // is therefore the proof that the prompt came back.
        EXPECT_THROW(correct(*p, "tst", 0, false), platform::ScriptEnded) << c.keys;  // asked again
        // Message and row are both compared over 24 characters, blanks included, so a remnant of a
        // longer text behind a short message would show.
        EXPECT_EQ(p->console.row_text(9).substr(0, 24), (std::string(c.says) + std::string(24, ' ')).substr(0, 24)) << c.keys;
    }
}

TEST_F(PathCorrection, ADamagedEarthSeriesIsNamedAndNoShiftIsMade) {
    auto p = platform_with(std::string(kDate) + "x");
    // This has to happen while the Earth series is still whole, because asteroid_at computes its
    // place with the ephemeris of the same tree.
    write_records(*p, AstrometryKind::asteroid, {asteroid_at(*p, 2.4, 0.4, -0.25)});
    const std::string before = records(*p, AstrometryKind::asteroid)[0].shift_east;
    // The view's own planets folder: the real files, but an earth.dat of three bytes.
    const fs::path planets = view_->root() / "planets";
    // In the view, planets is a link to the real folder. Its target is kept so that the other
    // files can be linked into the new folder one by one.
    const fs::path real = fs::read_symlink(planets);
    fs::remove(planets);  // the link, not the real folder
    fs::create_directory(planets);
    for (const auto& e : fs::directory_iterator(real))
        if (e.path().filename() != "earth.dat") fs::create_symlink(e.path(), planets / e.path().filename());
    // The stream is a temporary and closes at the end of this statement, so the three bytes are on
    // disk before the correction opens the file.
    std::ofstream(planets / "earth.dat", std::ios::binary) << "abc";
    p = platform_with(std::string(kDate) + "x");
    const CorrectionResult r = correct(*p, "tst", 4, false);
    EXPECT_FALSE(r.assigned);
    EXPECT_EQ(p->console.row_text(10).rfind("Error: the file \\zelmar\\planets\\earth.dat is damaged: its length of 3", 0), 0u)
        << p->console.row_text(10);
    EXPECT_EQ(records(*p, AstrometryKind::asteroid)[0].shift_east, before);  // nothing computed or written
}

// Positions from observatories that are not in observty.iau (the real tree's holds a few
// codes): 999 has no record, J75 none can have.
TEST_F(PathCorrection, AnObservatoryNotInTheFileIsNamedAndItsPositionsLeftOut) {
    auto p = platform_with(std::string(kDate) + "x");
    const double east = 0.40, north = -0.25;
    AstrometryRecord far_999 = asteroid_at(*p, 2.0, 20, 20);  // would move the mean a long way
    far_999.observatory_code = "999";
    far_999.shift_east = "+0.900";  // an earlier correction's shift goes
    AstrometryRecord far_j75 = asteroid_at(*p, 3.0, -20, 5);
    far_j75.observatory_code = "J75";
    // The two positions to be left out stand between the good ones, as records 1 and 2 counted
    // from 0, so the later checks also show that leaving them out does not disturb the order.
    write_records(*p, AstrometryKind::asteroid,
                  {asteroid_at(*p, 1.2, east, north), far_999, far_j75, asteroid_at(*p, 2.4, east, north)});
    const CorrectionResult r = correct(*p, "tst", 0, false);
    ASSERT_TRUE(r.assigned);
    EXPECT_EQ(r.positions, 2);
    // 1.8 h lies midway between the two positions that remain.
    const double big_p = parallax(*p, 1.8);
    const double tolerance = 0.0075 / big_p + 0.002;
    EXPECT_NEAR(ui::read_number(r.shift_x_text), east / big_p, tolerance) << r.shift_x_text;
    EXPECT_NEAR(ui::read_number(r.shift_y_text), north / big_p, tolerance) << r.shift_y_text;
    const auto recs = records(*p, AstrometryKind::asteroid);
    // The old +0.900 is overwritten, not kept as after a blunder. Zero marks the record as not
    // computed, which keeps it out of the statistics.
    EXPECT_EQ(recs[1].shift_east, " 0.000");
    EXPECT_EQ(recs[2].shift_east, " 0.000");
    EXPECT_EQ(p->console.row_text(19).substr(0, 71),
              "Not in observty.iau, so left out: 999 (1 position), J75 (1 position)   ");

    // The display mode leaves them out too.
    AstrometryRecord stored = far_999;
    stored.shift_east = "+0.900";
    AstrometryRecord kept = asteroid_at(*p, 1.2, 0, 0);
    kept.shift_east = "+0.100";
    kept.shift_north = "-0.050";
    write_records(*p, AstrometryKind::asteroid, {kept, stored});
    p = platform_with(std::string(kDate) + "x");
    const CorrectionResult d = correct(*p, "tst", 0, true);
    ASSERT_TRUE(d.assigned);
    // Had the stored +0.900 taken part, the mean of the two equal weights would be (0.100 + 0.900)
    // / 2 = 0.500.
    EXPECT_EQ(d.shift_x_text, "+0.100");
    EXPECT_EQ(d.positions, 1);
    EXPECT_EQ(p->console.row_text(19).substr(0, 51), "Not in observty.iau, so left out: 999 (1 position) ");
}

// A star position from a known observatory remains, but that is not enough without an asteroid
// position. The stored +0.300 would give display mode a shift if unknown observatories were not
// left out there too.
TEST_F(PathCorrection, WithNoPositionOfAKnownObservatoryNothingIsCorrected) {
    for (const bool display_only : {false, true}) {
        auto p = platform_with(std::string(kDate) + "x");
        AstrometryRecord a = asteroid_at(*p, 1.2, 0.4, 0), b = asteroid_at(*p, 2.4, 0.4, 0);
        a.observatory_code = "999";
        b.observatory_code = "999";
        b.shift_east = "+0.300";
        write_records(*p, AstrometryKind::asteroid, {a, b});
        write_records(*p, AstrometryKind::star, {star_off(0.1, 0, "07.12500")});
        const CorrectionResult r = correct(*p, "tst", 4, display_only);
        EXPECT_FALSE(r.assigned) << display_only;  // the menu keeps the shift it had
        EXPECT_EQ(p->console.row_text(19).substr(0, 51), "Not in observty.iau, so left out: 999 (2 positions)");
        EXPECT_EQ(p->console.row_text(21).substr(0, 54), "No asteroid position is left to correct the path from.");
    }
}

TEST_F(PathCorrection, TheCommandNamesUnknownObservatoriesAndLeavesTheirLinesOut) {
    auto p = platform_with("");
    // An observation line of the record: its fields with zeros where the layout wants digits.
    const auto line = [&](const AstrometryRecord& r, const std::string& code) {
        // The templates pad with blanks, while the observation line wants zeros, as in "05 12
        // 03.456". The degrees of declination need no such change, as put_place has already filled
        // them.
        const auto digits = [](std::string t) {
            std::replace(t.begin(), t.end(), ' ', '0');
            return t;
        };
        return test_support::mpc_line("     4", r.year + " " + r.month + " " + digits(r.day) + " ",
                                      digits(r.ra_hours) + " " + digits(r.ra_minutes) + " " + digits(r.ra_seconds),
                                      r.dec_degrees + " " + digits(r.dec_minutes) + " " + digits(r.dec_seconds), code);
    };
    const fs::path file = view_->root() / "obs.txt";
    const auto write_lines = [&](const std::vector<std::string>& lines) {
        // Opening the file this way empties it, so the second set of lines replaces the first.
        std::ofstream out(file, std::ios::binary);
        for (const auto& l : lines) out << l << "\n";
    };
    // Hides the fixture's correct inside this test: the same correction, but through the command
    // line, with its output, messages and exit status. The streams are new for each run, so
    // nothing carries over.
    const auto correct = [&](std::string& out_text, std::string& err_text) {
        std::ostringstream out, err;
        const int status = cli::run_correct_command(view_->root().string(),
                                                    {"--ext", "tst", "--asteroid", "4", "--astrometry", file.string(), "--json"},
                                                    out, err);
        out_text = out.str();
        err_text = err.str();
        return status;
    };
    const std::string good1 = line(asteroid_at(*p, 1.2, 0.4, -0.25), "500");
    const std::string good2 = line(asteroid_at(*p, 2.4, 0.4, -0.25), "   ");  // the default, 500
    write_lines({good1, line(asteroid_at(*p, 2.0, 20, 20), "J75"), good2, line(asteroid_at(*p, 2.2, 20, 20), "999"),
                 line(asteroid_at(*p, 2.6, -20, 0), "999")});
    std::string out, err;
    // Lines left out are reported on the error stream, yet the status is 0 as long as a usable
    // position remains.
    ASSERT_EQ(correct(out, err), 0) << err;
    const std::string observatories = (view_->root() / "asteroid" / "observty.iau").string();
    EXPECT_NE(err.find("zelmar3 correct: observatory J75 is not in " + observatories + ": its line is left out\n"),
              std::string::npos)
        << err;
    EXPECT_NE(err.find("zelmar3 correct: observatory 999 is not in " + observatories + ": its 2 lines are left out\n"),
              std::string::npos)
        << err;
    // The counts have to add up: 2 used and 3 left out, one from J75 and two from 999, make the 5
    // lines of the file.
    EXPECT_NE(out.find("\"positions\": 2, \"observations\": 5, \"left_out\": 3"), std::string::npos) << out;
    const double big_p = parallax(*p, 1.8);
    const auto json_number = [&](const std::string& name) {
        // The 4 steps over the two quotes, the colon and the space around the name; stod then
        // reads up to the first character that is not part of the number.
        return std::stod(out.substr(out.find("\"" + name + "\": ") + name.size() + 4));
    };
    EXPECT_NEAR(json_number("shift_x"), 0.4 / big_p, 0.0075 / big_p + 0.002) << out;

    // None left: said, and status 2.
    write_lines({line(asteroid_at(*p, 2.0, 0, 0), "J75")});
    EXPECT_EQ(correct(out, err), 2);
    EXPECT_NE(err.find("no observation is left: the observatory of every line is not in " + observatories),
              std::string::npos)
        << err;
    // On failure nothing goes to the output, not even an empty JSON object, so a reader of it is
    // not handed half a result.
    EXPECT_EQ(out, "");
}

TEST_F(PathCorrection, DisplayModeUsesTheStoredShifts) {
    auto p = platform_with(std::string(kDate) + "x");
    // An offset of 5" would be 5 / 8.794 = 0.57 Earth radii at 1 AU, far from the stored +0.100,
    // so a recomputed shift would show at once.
    AstrometryRecord a = asteroid_at(*p, 1, 5, 5);  // its place is not looked at in display mode
    a.shift_east = "+0.100";
    a.shift_north = "-0.050";
    write_records(*p, AstrometryKind::asteroid, {a});
    const CorrectionResult r = correct(*p, "tst", 0, true);
    ASSERT_TRUE(r.assigned);
    EXPECT_EQ(r.shift_x_text, "+0.100");
    EXPECT_EQ(r.shift_y_text, "-0.050");
    EXPECT_EQ(p->console.row_text(1).substr(0, 14), "      Display ");
}

}  // namespace
}  // namespace zelmar::astrometry
