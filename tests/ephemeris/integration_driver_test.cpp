/*
 * Runs whole asteroid integrations in a temporary directory tree and checks the files, screen and
 * error answers they leave. Each test writes element records, then integrates one of them by its
 * number. The first pass carries the elements to a starting date and stores them in asteroid.tmp;
 * the second starts from there and writes one record to asteroid.pos at each ten-day step. The
 * same integration is driven through a console with scripted keys, through an observer alone, and
 * with its results kept in memory, and the outputs are compared. Files stay in the tree between
 * runs of a test, while platform and console are made anew by each start.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "elements/asteroid_record.hpp"
#include "ephemeris/asteroid_position_file.hpp"
#include "ephemeris/integration_driver.hpp"
#include "ephemeris/integration_screen.hpp"
#include "ephemeris/osculating_elements.hpp"
#include "ephemeris/planet_table.hpp"
#include "ephemeris/tree_ephemeris.hpp"
#include "ephemeris_files.hpp"
#include "test_support/file_size_limit.hpp"
#include "test_support/scripted_platform.hpp"
#include "test_support/temp_dir.hpp"
#include "time/angle_constants.hpp"
#include "time/calendar.hpp"
#include "ui/number_text.hpp"

namespace zelmar::ephemeris {
namespace {

using elements::AsteroidRecord;
using elements::field_value;
using elements::fit_field;

// Element fields hold degrees and the orbit functions take radians, so fields are divided by this
// on the way in, and computed radians multiplied by it.
constexpr double kDeg = time::kDegreesPerRadian;
constexpr double kEpoch = 2451400.5;  // a table date: every place read is a table record

// Binary mode keeps the bytes as written, which the comparisons by record length and byte for byte
// rely on. A file that cannot be opened reads as an empty string, so a test that must tell a
// missing file from an empty one has to ask separately.
std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Gives a complete, valid record that tests then spoil or vary one field at a time. The epoch
// should be a Julian date ending in .5, which is midnight: the day is stored as a whole number, so
// another fraction of a day would be lost.
AsteroidRecord elements_record(double epoch_jd = kEpoch) {
    const time::CalendarDate date = time::calendar_date(epoch_jd);
    AsteroidRecord r;
    r.number = fit_field("433", 5);
    r.name = fit_field("Testrock", 15);
    r.equinox = fit_field("2000", 8);
    r.mean_anomaly = fit_field("40.5", 10);
    r.epoch_year = fit_field(std::to_string(static_cast<int>(date.year)), 4);
    r.epoch_month = fit_field(std::to_string(static_cast<int>(date.month)), 2);
    r.epoch_day = fit_field(std::to_string(static_cast<int>(date.day)), 8);
    r.arg_perihelion = fit_field("70.25", 10);
    r.node = fit_field("100.125", 10);
    r.inclination = fit_field("12.5", 10);
    r.eccentricity = fit_field("0.15", 10);
    r.semimajor_axis = fit_field("2.5", 10);
    // Agrees with the two fields above: 2.5 * (1 - 0.15) = 2.125.
    r.perihelion_distance = fit_field("2.125", 10);
    r.mag_h = fit_field("10.5", 4);
    r.mag_log_r_coeff = fit_field("5", 4);
    r.mag_phase_coeff = fit_field(".15", 4);
    r.diameter_km = fit_field("33", 3);
    return r;
}

// Gives each test its own tree with an asteroid directory and a planetary table. The elements file
// is left to the test, which must call write_elements before it runs an integration.
class IntegrationDriverTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(root.path() / "asteroid");
        testing::write_circle_table(root.path(), 245);
    }

    // Records are numbered from 1 in the order given, and those are the numbers that run takes as
    // its index.
    void write_elements(const std::vector<AsteroidRecord>& records) {
        platform::Files files(root.path());
        long i = 1;
        for (const auto& r : records) EXPECT_FALSE(elements::write_record(files, i++, r));
    }

    // A platform on the tree, with the ephemeris of its files.
    void start(const std::string& keys) {
        // The old ephemeris was built on the files of the old platform, which the next line
        // destroys, so it has to go first.
        eph.reset();
        p = test_support::scripted_platform(root.path(), keys);
        eph = std::make_unique<TreeEphemeris>(p->files);
    }

    // Every run gets a fresh console and key script, but finds the files that earlier runs left in
    // the tree. When end_plus_10 is a grid date, the last position record falls on it.
    IntegrationOutcome run(long index, double start_jd, double end_plus_10, const std::string& keys = "") {
        start(keys);
        return integrate_asteroid(*p, *eph, index, start_jd, end_plus_10);
    }

    // Decodes the whole position file in file order. An empty or missing file gives no records. A
    // length that is no multiple of the record length is reported, and the loop then stops before
    // the incomplete tail instead of decoding it.
    std::vector<AsteroidPositionRecord> positions() const {
        const std::string bytes = read_file(root.path() / "asteroid" / "asteroid.pos");
        EXPECT_EQ(bytes.size() % kAsteroidPositionRecordLength, 0u);
        std::vector<AsteroidPositionRecord> records;
        for (size_t at = 0; at + kAsteroidPositionRecordLength <= bytes.size(); at += kAsteroidPositionRecordLength)
            records.push_back(decode_position_record(std::string_view(bytes).substr(at, kAsteroidPositionRecordLength)));
        return records;
    }

    // The elements in asteroid.tmp are the result of the first pass and the starting point of the
    // second, so their date is where the second pass begins.
    AsteroidRecord scratch() const { return elements::decode_record(read_file(root.path() / "asteroid" / "asteroid.tmp")); }

    // The records checked here carry whole days, and such years, months and days are exact in
    // single precision. That is why tests may compare the resulting dates with EXPECT_EQ.
    static double date_of(const AsteroidRecord& r) {
        return time::julian_day(static_cast<float>(field_value(r.epoch_year)), static_cast<float>(field_value(r.epoch_month)),
                                static_cast<float>(field_value(r.epoch_day)));
    }

    // Rows and columns count from 1 as on the console, while the row's string counts from 0; hence
    // col - 1.
    std::string at(int row, int col, size_t n) const { return p->console.row_text(row).substr(col - 1, n); }

    // The order of these members matters: they are destroyed from the last to the first, so the
    // ephemeris goes before the platform whose files it was built on, and the directory goes last.
    test_support::TempDir root;
    std::unique_ptr<platform::Platform> p;
    std::unique_ptr<TreeEphemeris> eph;
};

// Steps fall on the epoch plus or minus multiples of ten days. A start off the grid moves the
// second pass's starting date away from the epoch: 105 - 10 = 95 becomes 100 going forwards, and
// -295 - 10 = -305 becomes -310 going backwards. Records begin ten days after that date and run to
// the first grid date not before the end, so 165 gives 170 and -185 gives -180.
TEST_F(IntegrationDriverTest, OutputDatesFollowTheTenDayGridOfTheEpoch) {
    const struct { double start, end_plus_10, t0; double first, last; } cases[] = {
        {kEpoch + 100, kEpoch + 160, kEpoch + 90, kEpoch + 100, kEpoch + 160},   // start - 10 on the grid
        {kEpoch + 105, kEpoch + 165, kEpoch + 100, kEpoch + 110, kEpoch + 170},  // first record at start + 5
        {kEpoch - 300, kEpoch - 190, kEpoch - 310, kEpoch - 300, kEpoch - 190},  // epoch after the period
        {kEpoch - 295, kEpoch - 185, kEpoch - 310, kEpoch - 300, kEpoch - 180},
    };
    write_elements({elements_record()});
    for (const auto& c : cases) {
        ASSERT_EQ(run(1, c.start, c.end_plus_10), IntegrationOutcome::integrated) << c.start - kEpoch;
        EXPECT_EQ(date_of(scratch()), c.t0) << c.start - kEpoch;
        const auto records = positions();
        // For the first case this is (160 - 100) / 10 + 1 = 7, both ends included. The assertion
        // stops the test on a wrong count, before the dates are compared one by one.
        ASSERT_EQ(records.size(), static_cast<size_t>(std::lround((c.last - c.first) / 10)) + 1) << c.start - kEpoch;
        for (size_t k = 0; k < records.size(); ++k)
            EXPECT_EQ(date_of(records[k].elements), c.first + 10.0 * static_cast<double>(k)) << c.start - kEpoch << " " << k;
    }
}

TEST_F(IntegrationDriverTest, RecordsCarryTheIdentityAndTheOsculatingElementsAsFixedPointText) {
    write_elements({elements_record()});
    ASSERT_EQ(run(1, kEpoch + 200, kEpoch + 260), IntegrationOutcome::integrated);
    const AsteroidRecord input = elements_record();
    for (const AsteroidPositionRecord& rec : positions()) {
        const AsteroidRecord& r = rec.elements;
        EXPECT_EQ(r.number, input.number);
        EXPECT_EQ(r.name, input.name);
        EXPECT_EQ(r.equinox, input.equinox);
        // Joining the four fields compares them in one check; each has a fixed width, so a shift
        // between neighbours would show as well.
        EXPECT_EQ(r.mag_h + r.mag_log_r_coeff + r.mag_phase_coeff + r.diameter_km,
                  input.mag_h + input.mag_log_r_coeff + input.mag_phase_coeff + input.diameter_km);
        EXPECT_EQ(r.record_end, "\r");
        // 8 decimals, cut to the field: "2.50001234", "0.15002345", "100.128910".
        EXPECT_EQ(r.semimajor_axis.find('.'), 1u) << r.semimajor_axis;
        EXPECT_EQ(r.eccentricity.substr(0, 2), "0.") << r.eccentricity;
        EXPECT_EQ(r.node.size(), 10u);
        // With three digits before the point, the ten places hold six decimals and leave no blank.
        EXPECT_EQ(r.node.find(' '), std::string::npos) << r.node;
        EXPECT_NEAR(field_value(r.semimajor_axis), 2.5, 0.01);
        // All three values are read back from text cut after the eighth decimal, so q = (1 - e) *
        // a can hold only to about the last digit written.
        EXPECT_NEAR(field_value(r.perihelion_distance),
                    (1 - field_value(r.eccentricity)) * field_value(r.semimajor_axis), 2e-8);
        EXPECT_EQ(rec.ra_hours.size(), 11u);
        // Eight decimals in an 11-place field: below 10 hours the text has 10 characters, so the
        // point is at index 1 and a blank at index 10. From 10 hours on the point is at index 2
        // and the text fills the field.
        EXPECT_EQ(rec.ra_hours.find('.'), field_value(rec.ra_hours) < 10 ? 1u : 2u) << rec.ra_hours;
        EXPECT_EQ(rec.ra_hours.find(' '), field_value(rec.ra_hours) < 10 ? 10u : std::string::npos) << rec.ra_hours;
        EXPECT_GE(field_value(rec.ra_hours), 0);
        EXPECT_LT(field_value(rec.ra_hours), 24);
        // The year is the shortest text of the number, without a blank: "1999", "12", "9".
        EXPECT_NE(r.epoch_year[0], ' ');
        EXPECT_NE(r.epoch_day[0], ' ');
    }
}

// Recomputes each place from the elements as written in the same record, which shows that the
// elements and the place in a record belong to one date and one orbit.
TEST_F(IntegrationDriverTest, GeocentricPlaceIsThatOfTheRecordsOwnElements) {
    write_elements({elements_record()});
    ASSERT_EQ(run(1, kEpoch + 200, kEpoch + 300), IntegrationOutcome::integrated);
    platform::Files files(root.path());
    TreeEphemeris tables(files);
    for (const AsteroidPositionRecord& rec : positions()) {
        const AsteroidRecord& r = rec.elements;
        const double jd = date_of(r);
        // The orbit takes the record's own date as its epoch, because the mean anomaly in the
        // record is the one for that date.
        const TwoBodyOrbit orbit =
            two_body_orbit(jd, field_value(r.semimajor_axis), field_value(r.eccentricity), field_value(r.mean_anomaly) / kDeg,
                           field_value(r.arg_perihelion) / kDeg, field_value(r.node) / kDeg, field_value(r.inclination) / kDeg);
        // The geocentric place needs the Earth, index 3, at the date and ten days to either side,
        // so the table must reach ten days beyond the first and last record.
        PlanetPositions now, before, after;
        ASSERT_TRUE(read_planet_positions(tables, jd, now).ok());
        ASSERT_TRUE(read_planet_positions(tables, jd - 10, before).ok());
        ASSERT_TRUE(read_planet_positions(tables, jd + 10, after).ok());
        const GeocentricPlace place =
            geocentric_place(kepler_state(orbit, jd), now.position[3], before.position[3], after.position[3]);
        // The elements are written to 8 (angles over 100 degrees: 6) decimals.
        EXPECT_NEAR(field_value(rec.ra_hours), place.ra_hours, 2e-6) << jd;
        // An hour of right ascension is 15 degrees, so the 2e-6 hours allowed above are 3e-5
        // degrees, about the same as is allowed here in declination.
        EXPECT_NEAR(field_value(rec.dec_degrees), place.dec_degrees, 2e-5) << jd;
        EXPECT_NEAR(field_value(rec.distance_au), place.distance_au, 2e-6) << jd;
    }
}

TEST_F(IntegrationDriverTest, ElementsThatAreNotIntegratedLeaveAnEmptyPositionFile) {
    AsteroidRecord b1950 = elements_record();
    b1950.equinox = fit_field("1950", 8);
    AsteroidRecord eccentric = elements_record();
    eccentric.eccentricity = fit_field("0.9", 10);
    write_elements({elements_record(), b1950, eccentric, AsteroidRecord{}});
    // Record 2 has equinox 1950, record 3 an eccentricity of 0.9, record 4 is a default record,
    // and 9 lies past the four records written.
    for (long index : {2L, 3L, 4L, 9L}) {
        // A good run comes first so that the position file has records in it. Otherwise the file
        // could be empty merely because nothing had ever been written, not because the skipped run
        // emptied it.
        ASSERT_EQ(run(1, kEpoch + 200, kEpoch + 300), IntegrationOutcome::integrated);
        ASSERT_FALSE(positions().empty());
        EXPECT_EQ(run(index, kEpoch + 200, kEpoch + 300), IntegrationOutcome::skipped) << index;
        // Asked separately because positions() returns no records for a missing file too.
        EXPECT_TRUE(std::filesystem::exists(root.path() / "asteroid" / "asteroid.pos"));
        EXPECT_TRUE(positions().empty()) << index;
    }
    // A first pass whose target is the epoch itself is skipped, and so the second.
    EXPECT_EQ(run(1, kEpoch + 10, kEpoch + 300), IntegrationOutcome::skipped);
    EXPECT_TRUE(positions().empty());
}

// Values no orbit has would hang the integration (2 pi at a time off a mean anomaly of 1e19,
// Newton's steps on a NaN, a billion years of 10-day steps): the record is passed over with
// its field named, and the next one is integrated.
TEST_F(IntegrationDriverTest, ValuesThatDescribeNoOrbitAreNamedAndTheRecordSkipped) {
    // The member pointer lets one row spoil any field. The expected wording tells two kinds of
    // fault apart: text that is not accepted as a decimal number is quoted in the message, while
    // text that has the form of a number but is too large, negative or out of range stands there
    // without quotes.
    const struct {
        std::string AsteroidRecord::*field;
        const char* text;
        const char* fault;
    } cases[] = {
        {&AsteroidRecord::mean_anomaly, "1e19", "mean anomaly 1e19 is out of range"},
        {&AsteroidRecord::mean_anomaly, "-1e999", "mean anomaly -1e999 is not a number"},
        {&AsteroidRecord::semimajor_axis, "1e-30", "semi-major axis 1e-30 puts the perihelion inside the Sun"},
        {&AsteroidRecord::semimajor_axis, "-2.5", "semi-major axis -2.5 puts the perihelion inside the Sun"},
        {&AsteroidRecord::epoch_year, "1e9", "epoch year 1e9 is outside 1000 to 3000"},
        {&AsteroidRecord::epoch_year, "1e38", "epoch year 1e38 is outside 1000 to 3000"},
        {&AsteroidRecord::epoch_day, "1e999", "epoch day 1e999 is not a number"},
        {&AsteroidRecord::eccentricity, "-0.1", "eccentricity -0.1 is negative"},
        {&AsteroidRecord::inclination, "1e300", "inclination 1e300 is out of range"},
        // Read as 0 (or as their leading digits) they were a circular orbit, searched.
        {&AsteroidRecord::eccentricity, "abc", "eccentricity \"abc\" is not a number"},
        {&AsteroidRecord::eccentricity, "nan", "eccentricity \"nan\" is not a number"},
        {&AsteroidRecord::eccentricity, "inf", "eccentricity \"inf\" is not a number"},
        {&AsteroidRecord::eccentricity, "0x1p-1", "eccentricity \"0x1p-1\" is not a number"},
        {&AsteroidRecord::semimajor_axis, "2.5 AU", "semi-major axis \"2.5 AU\" is not a number"},
        {&AsteroidRecord::node, "1O.5", "node \"1O.5\" is not a number"},
        {&AsteroidRecord::epoch_day, "nan", "epoch day \"nan\" is not a number"},
        {&AsteroidRecord::equinox, "2000AD", "equinox \"2000AD\" is not a number"},
        {&AsteroidRecord::mag_h, "x", "magnitude H \"x\" is not a number"},
    };
    for (const auto& c : cases) {
        AsteroidRecord bad = elements_record();
        // The text is fitted to the width the field already has, so the record keeps its layout.
        // The fault texts are short enough to fit whole, down to "1e38" in the four places of the
        // year.
        bad.*c.field = fit_field(c.text, (bad.*c.field).size());
        const platform::Failure fault = orbit_fault(bad);
        EXPECT_EQ(fault.kind(), platform::FailureKind::stated) << c.text;
        EXPECT_EQ(fault.message(), c.fault) << c.text;
        // The good record stands behind the spoiled one, so that run(2) can show that a damaged
        // record does not hinder its neighbour.
        write_elements({bad, elements_record()});
        EXPECT_EQ(run(1, kEpoch + 200, kEpoch + 300), IntegrationOutcome::damaged) << c.text;
        EXPECT_TRUE(positions().empty()) << c.text;
        EXPECT_EQ(run(2, kEpoch + 200, kEpoch + 300), IntegrationOutcome::integrated) << c.text;
    }
    EXPECT_TRUE(orbit_fault(elements_record()).ok());
    // The orbit from the perihelion distance is checked as well.
    AsteroidRecord from_q = elements_record();
    // A semi-major axis of 0 makes the perihelion distance the source of the orbit, and the
    // message must then name that field. At 0.001 AU, about 150,000 km, the perihelion is well
    // within the Sun's radius of some 700,000 km.
    from_q.semimajor_axis = fit_field("0", 10);
    from_q.perihelion_distance = fit_field("0.001", 10);
    EXPECT_EQ(orbit_fault(from_q).message(), "perihelion distance 0.001 puts the perihelion inside the Sun");
}

// With a = 0 the axis follows from q / (1 - e), here 1 / (1 - 0.5) = 2, the same orbit as the
// first record. That record still carries the perihelion distance 2.125, which does not fit a = 2
// and e = 0.5. Equal output therefore also shows that the field is disregarded when an axis is
// given.
TEST_F(IntegrationDriverTest, SemiMajorAxisZeroIsTakenFromThePerihelionDistance) {
    AsteroidRecord given = elements_record();
    given.eccentricity = fit_field("0.5", 10);
    given.semimajor_axis = fit_field("2", 10);
    AsteroidRecord from_q = given;
    from_q.semimajor_axis = fit_field("0", 10);
    from_q.perihelion_distance = fit_field("1", 10);
    write_elements({given, from_q});
    ASSERT_EQ(run(1, kEpoch + 100, kEpoch + 150), IntegrationOutcome::integrated);
    const auto with_a = positions();
    ASSERT_EQ(run(2, kEpoch + 100, kEpoch + 150), IntegrationOutcome::integrated);
    const auto with_q = positions();
    ASSERT_EQ(with_a.size(), with_q.size());
    for (size_t k = 0; k < with_a.size(); ++k) EXPECT_EQ(encode_position_record(with_a[k]), encode_position_record(with_q[k]));
}

// A mean anomaly of 0 means that the date is that of the perihelion, and the user is asked for its
// day. The stored epoch is 10 August 1999; typing 05 puts the perihelion five days earlier.
TEST_F(IntegrationDriverTest, PerihelionDateElementsAskForTheDay) {
    AsteroidRecord r = elements_record();
    r.mean_anomaly = fit_field("0", 10);
    write_elements({r});
    // The field shows the stored day; both its places are typed over.
    ASSERT_EQ(run(1, kEpoch + 100, kEpoch + 150, "05{ENTER}"), IntegrationOutcome::integrated);
    const double t_edit = time::julian_day(static_cast<float>(field_value(r.epoch_year)),
                                           static_cast<float>(field_value(r.epoch_month)), 5);
    // The mean anomaly at the stored epoch is the days since perihelion times the daily motion: 5
    // days at about 0.2493 degrees gives about 1.25 degrees.
    const double m0_deg = (kEpoch - t_edit) * std::pow(2.5, -1.5) * 0.01720209895 * kDeg;
    // Pass 2 starts from asteroid.tmp, whose mean anomaly is not 0: no second question. The
    // screen shows pass 2; the first record's mean anomaly has moved on from M0 by 100 days.
    const auto records = positions();
    ASSERT_FALSE(records.empty());
    // This is the same daily motion in degrees: 0.01720209895 radians are 0.985607668... degrees.
    const double n_deg = 0.985607668601426 / std::pow(2.5, 1.5);
    // The remainder brings the difference between -180 and 180, so that angles on either side of
    // 360 count as close. The allowance of 0.2 degrees leaves room for the planets' pull, which
    // the plain two-body sum leaves out.
    EXPECT_NEAR(std::remainder(field_value(records[0].elements.mean_anomaly) - (m0_deg + 100 * n_deg), 360), 0, 0.2);
}

TEST_F(IntegrationDriverTest, AMissingTableIsNamedAndTheAsteroidSkipped) {
    write_elements({elements_record()});
    // Fills the position file, so that the empty file expected after the failing run shows that
    // the run cleared it.
    ASSERT_EQ(run(1, kEpoch + 100, kEpoch + 150), IntegrationOutcome::integrated);
    // 2460000.xyz is not there: the dates run into it.
    EXPECT_EQ(run(1, 2459900.5, 2460100.5), IntegrationOutcome::table_missing);
    EXPECT_TRUE(positions().empty());
    // Told on the screen before the driver went on.
    bool told = false;
    // Every row is searched, so the check does not depend on the row in which the message was
    // shown.
    for (int row = 1; row <= p->console.rows(); ++row) told = told || p->console.row_text(row).find("2460000.xyz") != std::string::npos;
    EXPECT_FALSE(told);  // the line is cleared again after its pause
    EXPECT_FALSE(std::filesystem::exists(root.path() / "planets" / "2460000.xyz"));
    // Escape while the message stands ends the run; other keys do not.
    EXPECT_EQ(run(1, 2459900.5, 2460100.5, "x{WAIT}{ESC}"), IntegrationOutcome::stopped);
    EXPECT_TRUE(positions().empty());
    EXPECT_EQ(run(1, 2459900.5, 2460100.5, "xy"), IntegrationOutcome::table_missing);
}

TEST_F(IntegrationDriverTest, ScreenShowsTheInitialAndTheOsculatingElements) {
    write_elements({elements_record()});
    ASSERT_EQ(run(1, kEpoch + 100, kEpoch + 150), IntegrationOutcome::integrated);
    // The screen of pass 2: its initial elements are those of asteroid.tmp.
    const AsteroidRecord t0 = scratch();
    EXPECT_EQ(at(1, 1, 28), "Initial orbital Elements of ");
    EXPECT_EQ(at(1, 29, 13), "433 Testrock ");
    EXPECT_EQ(at(1, 52, 5), "Epoch");
    EXPECT_EQ(at(1, 59, 4), t0.epoch_year);
    EXPECT_EQ(at(2, 1, 80), std::string(80, '\xCD'));
    EXPECT_EQ(at(3, 19, 10), t0.mean_anomaly);
    EXPECT_EQ(at(4, 20, 10), t0.eccentricity);
    EXPECT_EQ(at(5, 61, 10), t0.perihelion_distance);
    EXPECT_EQ(at(8, 43, 7), "Equinox");
    EXPECT_EQ(at(8, 51, 8), "2000    ");
    const time::CalendarDate target = time::calendar_date(kEpoch + 150);
    EXPECT_EQ(at(8, 23, 16), ui::format_using("#### ## ##.#####", {target.year, target.month, target.day}));
    EXPECT_EQ(at(10, 1, 41), "O S C U L A T I N G       E L E M E N T S");
    // The end of the period lies on the ten-day grid here, so the last step has the same date as
    // the target in row 8.
    const time::CalendarDate last = time::calendar_date(kEpoch + 150);
    EXPECT_EQ(at(10, 50, 20), ui::format_using("Epoch  #### ### ##.#", {last.year, last.month, last.day}));
    EXPECT_EQ(at(12, 1, 18), "Date of Perihelion");
    EXPECT_EQ(p->console.cell(13, 1).fg, 14);
    // Row 13 shows the elements of the last record: e and a at its end.
    const AsteroidRecord r = positions().back().elements;
    // The row shows seven decimals and the record holds eight, so the expected text is formatted
    // from the record's value and not copied from its field.
    EXPECT_EQ(at(13, 62, 9), ui::apply_template("#.#######", field_value(r.eccentricity)));
}

// What an integration tells its observer, step by step; passed on to the screen when there
// is one, which must then show what the observer was told, at every step.
class ToldSteps : public IntegrationObserver {
public:
    // Without arguments it only records. A screen and the console it draws on must be given
    // together: the comparisons read shown_ whenever screen_ is set. Neither is owned, so both
    // must outlive the observer.
    explicit ToldSteps(IntegrationScreen* screen = nullptr, const platform::Console* shown = nullptr)
        : screen_(screen), shown_(shown) {}
    struct Step {
        double jd, perihelion_jd;
        OsculatingElements elements;
    };
    void pass_started() override {
        ++passes;
        if (screen_) screen_->pass_started();
    }
    // The real screen is updated first; then the same elements are drawn on an empty console of
    // equal height, and rows 1 to 9 of the two are compared.
    void initial_elements(const AsteroidRecord& record, double target_jd) override {
        initial.push_back(record);
        if (!screen_) return;
        screen_->initial_elements(record, target_jd);
        platform::Console drawn(shown_->rows());
        show_initial_elements(drawn, record, target_jd);
        for (int row = 1; row <= 9; ++row) same_rows(drawn, row);
    }
    // Without a screen nobody can be asked. The records given to this observer have a mean anomaly
    // of 40.5, not the 0 that calls for the question.
    double perihelion_day(const AsteroidRecord& record) override { return screen_ ? screen_->perihelion_day(record) : 0; }
    void osculating_header() override {
        if (screen_) screen_->osculating_header();
    }
    void step(double jd, const OsculatingElements& el, double perihelion_jd) override {
        steps.push_back({jd, perihelion_jd, el});
        if (!screen_) return;
        screen_->step(jd, el, perihelion_jd);
        platform::Console drawn(shown_->rows());
        show_osculating_elements(drawn, jd, el, perihelion_jd);
        same_rows(drawn, 13);
        // Only columns 50 to 69, which hold the date, are compared in row 10. The heading on its
        // left comes from osculating_header, which is not called for the empty console.
        if (shown_->row_text(10).substr(49, 20) != drawn.row_text(10).substr(49, 20)) ++screens_differing;
    }
    // The message is recorded in either case, but without a screen the answer is false, so a run
    // without a user is not stopped here.
    bool asteroid_skipped(const std::string& message, bool may_stop) override {
        skipped.push_back(message);
        return screen_ && screen_->asteroid_skipped(message, may_stop);
    }

    int passes = 0;
    std::vector<AsteroidRecord> initial;
    std::vector<Step> steps;
    std::vector<std::string> skipped;
    int screens_differing = 0;  // rows the screen showed otherwise than the observer was told

private:
    // Differences are counted instead of reported at once, so that a fault repeated at every step
    // fails the test with a single number.
    void same_rows(const platform::Console& drawn, int row) {
        if (shown_->row_text(row) != drawn.row_text(row)) ++screens_differing;
    }
    IntegrationScreen* screen_;
    const platform::Console* shown_;
};

// The integration runs from the tree's files alone, telling an observer; on a platform the
// screen shows exactly what the observer is told, and both runs write the same bytes.
TEST_F(IntegrationDriverTest, TheObserverIsToldWhatTheScreenShows) {
    write_elements({elements_record()});
    platform::Files files(root.path());
    TreeEphemeris alone(files);
    ToldSteps quiet;
    ASSERT_EQ(integrate_asteroid_unattended(alone, quiet, 1, kEpoch + 100, kEpoch + 150).outcome,
              IntegrationOutcome::integrated);
    // The bytes must be read now, because the run with the screen writes the same two files again.
    const std::string tmp = read_file(root.path() / "asteroid" / "asteroid.tmp");
    const std::string pos = read_file(root.path() / "asteroid" / "asteroid.pos");

    start("");
    IntegrationScreen screen(*p, true);
    ToldSteps shown(&screen, &p->console);
    ASSERT_EQ(integrate_asteroid_unattended(*eph, shown, 1, kEpoch + 100, kEpoch + 150).outcome,
              IntegrationOutcome::integrated);
    EXPECT_EQ(read_file(root.path() / "asteroid" / "asteroid.tmp"), tmp);
    EXPECT_EQ(read_file(root.path() / "asteroid" / "asteroid.pos"), pos);
    EXPECT_EQ(shown.screens_differing, 0);

    EXPECT_EQ(quiet.passes, 2);
    EXPECT_EQ(shown.passes, 2);
    ASSERT_EQ(quiet.initial.size(), 2u);
    EXPECT_EQ(quiet.initial[0].number, elements_record().number);
    // The first call gets the record from the elements file; the second gets the one that pass 1
    // stored, which is the first record of asteroid.tmp.
    EXPECT_EQ(elements::encode_record(quiet.initial[1]), tmp.substr(0, elements::kAsteroidRecordLength));
    ASSERT_EQ(shown.steps.size(), quiet.steps.size());
    for (size_t k = 0; k < quiet.steps.size(); ++k) {
        EXPECT_EQ(shown.steps[k].jd, quiet.steps[k].jd) << k;
        EXPECT_EQ(shown.steps[k].elements.mean_anomaly_rad, quiet.steps[k].elements.mean_anomaly_rad) << k;
    }
    // Pass 2 writes a record at each of its steps, and the last one stands on the screen.
    const std::vector<AsteroidPositionRecord> records = positions();
    ASSERT_FALSE(records.empty());
    // The steps of both passes are recorded, but only those of the second write a position record,
    // so there may be more steps than records.
    ASSERT_GE(quiet.steps.size(), records.size());
    EXPECT_EQ(quiet.steps.back().jd, kEpoch + 150);
    EXPECT_EQ(date_of(records.back().elements), quiet.steps.back().jd);
    EXPECT_TRUE(quiet.skipped.empty());

    // A record that is no orbit is told as the screen tells it.
    AsteroidRecord damaged = elements_record();
    damaged.eccentricity = fit_field("-0.5", 10);
    write_elements({damaged});
    ToldSteps told;
    // The ephemeris from the beginning of the test is used again, and the run must find the
    // damaged record just written over the first one.
    EXPECT_EQ(integrate_asteroid_unattended(alone, told, 1, kEpoch + 100, kEpoch + 150).outcome,
              IntegrationOutcome::damaged);
    ASSERT_EQ(told.skipped.size(), 1u);
    EXPECT_EQ(told.skipped[0], "Record 1: eccentricity -0.5 is negative - asteroid skipped");
}

// A batch job's integration keeps in memory what the files would hold, byte for byte, for
// each way an integration ends: integrated, backwards, passed over (equinox 1950), damaged
// elements, and a period past the planetary table (table missing). The memory is reused from
// one asteroid to the next as a job does, so nothing of the one before may stay in it.
TEST_F(IntegrationDriverTest, ResultsKeptInMemoryAreTheBytesOfAsteroidTmpAndAsteroidPos) {
    AsteroidRecord equinox_1950 = elements_record();
    equinox_1950.equinox = fit_field("1950", 8);
    AsteroidRecord damaged = elements_record();
    damaged.eccentricity = fit_field("-0.5", 10);
    // The second record's epoch lies at +200, after its period from +40 to +90, so that
    // integration runs backwards.
    write_elements({elements_record(), elements_record(kEpoch + 200), equinox_1950, damaged});
    const struct {
        long index;
        double start, end_plus_10;
    } cases[] = {
        {1, kEpoch + 100, kEpoch + 150}, {2, kEpoch + 40, kEpoch + 90},   {3, kEpoch + 100, kEpoch + 150},
        {4, kEpoch + 100, kEpoch + 150}, {1, kEpoch + 100, kEpoch + 150}, {1, kEpoch + 100, kEpoch + 9000},
    };
    // Cuts a file's bytes into whole records of the given length, the form in which the results
    // are kept in memory.
    const auto records_of = [](const std::string& bytes, size_t length) {
        std::vector<std::string> records;
        for (size_t at = 0; at + length <= bytes.size(); at += length) records.push_back(bytes.substr(at, length));
        return records;
    };
    // Declared outside the loop so that all six cases share it. Their order matters: a good run
    // follows the damaged one, and the missing table comes directly after a good run, whose
    // records must not remain.
    IntegratedPositions kept;
    std::vector<IntegrationOutcome> seen;
    for (const auto& c : cases) {
        start("");
        const UnattendedIntegration on_file = integrate_asteroid_unattended(*p, *eph, c.index, c.start, c.end_plus_10);
        const std::string tmp = read_file(root.path() / "asteroid" / "asteroid.tmp");
        const std::string pos = read_file(root.path() / "asteroid" / "asteroid.pos");
        // The run in memory gets a platform and an ephemeris of its own on the same tree, so that
        // nothing read by the run on files can help it.
        auto q = test_support::scripted_platform(root.path(), "");
        platform::RecordFile elements_file;
        EXPECT_FALSE(q->files.open_record_file(elements::kElementsFile, elements::kAsteroidRecordLength, elements_file));
        TreeEphemeris q_eph(q->files);
        const UnattendedIntegration in_memory =
            integrate_asteroid_in_memory(*q, q_eph, elements_file, c.index, c.start, c.end_plus_10, kept);
        EXPECT_EQ(in_memory.outcome, on_file.outcome) << c.index;
        EXPECT_EQ(in_memory.earth_approach.has_value(), on_file.earth_approach.has_value()) << c.index;
        EXPECT_EQ(kept.scratch_records, records_of(tmp, elements::kAsteroidRecordLength)) << c.index;
        EXPECT_EQ(kept.records, records_of(pos, kAsteroidPositionRecordLength)) << c.index;
        // The files are left as the file-bound integration wrote them.
        EXPECT_EQ(read_file(root.path() / "asteroid" / "asteroid.pos"), pos);
        seen.push_back(on_file.outcome);
    }
    // Makes sure that the cases really ended in these different ways; otherwise the comparisons
    // above could agree without covering them.
    EXPECT_EQ(seen, (std::vector<IntegrationOutcome>{IntegrationOutcome::integrated, IntegrationOutcome::integrated,
                                                     IntegrationOutcome::skipped, IntegrationOutcome::damaged,
                                                     IntegrationOutcome::integrated, IntegrationOutcome::table_missing}));
}

TEST_F(IntegrationDriverTest, ArmsItsTrapOnlyWhileItRuns) {
    write_elements({elements_record()});
    start("");
    std::vector<int> codes;
    // The test's own trap notes every error code that reaches it and skips the error.
    p->files.set_trap([&](int code) {
        codes.push_back(code);
        return platform::TrapAnswer::skip;
    });
    ASSERT_EQ(integrate_asteroid(*p, *eph, 1, kEpoch + 100, kEpoch + 150), IntegrationOutcome::integrated);
    EXPECT_TRUE(codes.empty());  // the missing output files of the first run went to the module's trap
    // Provokes an error after the run: its code arriving in the list shows that the test's trap is
    // in force again.
    EXPECT_EQ(p->files.remove("\\zelmar\\asteroid\\nothing.dat").code(), platform::err::kFileNotFound);
    EXPECT_EQ(codes, std::vector<int>{platform::err::kFileNotFound});
}

TEST_F(IntegrationDriverTest, AFileErrorIsReturnedWithoutAUserAndAskedAboutWithOne) {
    // The disk fills while asteroid.pos is written: its second record does not fit (a file
    // bigger than this process may write: error 75).
    write_elements({elements_record()});
    // One whole record fits with 50 bytes to spare, so the first write succeeds and the second
    // crosses the limit.
    const rlim_t limit = kAsteroidPositionRecordLength + 50;

    start("");
    UnattendedIntegration alone;
    {
        // The limit is confined to this block, so that the checks and any output after it are not
        // held to it.
        const test_support::FileSizeLimit full(limit);
        alone = integrate_asteroid_unattended(*p, *eph, 1, kEpoch + 100, kEpoch + 150);
    }
    EXPECT_EQ(alone.outcome, IntegrationOutcome::file_failed);
    EXPECT_EQ(alone.failure.kind(), platform::FailureKind::file);
    EXPECT_EQ(alone.failure.code(), platform::err::kPathAccess);
    EXPECT_FALSE(p->files.trap());  // the trap before it is back

    // At the keyboard the trap shows the error and waits for the key that retries.
    start("");
    std::string shown;
    // Collects the whole screen each time the program waits for a key, since the message is wanted
    // as the user would see it at that moment.
    p->on_wait = [&](const platform::Console& con) {
        for (int row = 1; row <= con.rows(); ++row) shown += con.row_text(row);
    };
    {
        const test_support::FileSizeLimit full(limit);
        // No keys are scripted, so the wait for the retry key ends the script with an exception.
        // This is also the way out: the limit still stands, and a retry would meet the same error.
        EXPECT_THROW(integrate_asteroid(*p, *eph, 1, kEpoch + 100, kEpoch + 150), platform::ScriptEnded);
    }
    EXPECT_NE(shown.find("Error Number  75 "), std::string::npos) << shown;
}

TEST(IntegrationErrorTrap, SkipsMissingFilesAndRetriesOthersAfterAKey) {
    test_support::TempDir root;
    // Two keys for the two errors that wait; the missing file must use up neither.
    auto p = test_support::scripted_platform(root.path(), "xy");
    std::vector<std::string> shown;
    p->on_wait = [&](const platform::Console& con) { shown.push_back(con.row_text(41)); };
    EXPECT_EQ(integration_error_trap(*p, platform::err::kFileNotFound), platform::TrapAnswer::skip);
    EXPECT_TRUE(shown.empty());

    EXPECT_EQ(integration_error_trap(*p, platform::err::kNotReady), platform::TrapAnswer::retry);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].substr(0, 58), "Printer error - printer off-line. Press any key when ready");
    // The printer message is wiped once the key has come, and the row is blank again.
    EXPECT_EQ(p->console.row_text(41).substr(0, 58), std::string(58, ' '));

    // This message appears at the cursor, so the cursor is put at a known place: column 5 is index
    // 4 in the row's text. Unlike the printer message, it is still there after the key.
    p->console.locate(20, 5);
    EXPECT_EQ(integration_error_trap(*p, platform::err::kDiskFull), platform::TrapAnswer::retry);
    // The entries count the waits here; row 41 itself is not where this message stands.
    EXPECT_EQ(shown.size(), 2u);
    EXPECT_EQ(p->console.row_text(20).substr(4, 17), "Error Number  61 ");
}

}  // namespace
}  // namespace zelmar::ephemeris
