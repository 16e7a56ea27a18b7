/*
 * Tests the step from asteroid records held as text to apparent places, first against
 * apparent_place called directly, then against Swiss Ephemeris positions. Numeric elements become
 * text through position_record, two records ten days apart give rates through element_rates, and
 * asteroid_ephemeris combines a record, rates, an instant and an observatory code. The first
 * fixture builds a temporary tree with a motionless Earth, so its results can be compared exactly.
 * The second needs the tree named by ZELMAR_REAL_TREE and skips without it. A test that moves to
 * another tree must replace the platform first and then the TreeEphemeris, which is built from the
 * platform's files.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iomanip>
#include <iostream>

#include "catalogue/asteroid_ephemeris.hpp"
#include "catalogue/reference_orbits.hpp"
#include "ephemeris/asteroid_position_file.hpp"
#include "ephemeris/fixed_point_text.hpp"
#include "ephemeris/integration_driver.hpp"
#include "ephemeris/planet_table.hpp"
#include "ephemeris/planet_series.hpp"
#include "ephemeris/tree_ephemeris.hpp"
#include "test_support/scripted_platform.hpp"
#include "test_support/temp_dir.hpp"
#include "time/calendar.hpp"
#include "ui/number_text.hpp"

namespace zelmar::catalogue {
namespace {

using namespace reference_orbits;

// The record of a position file for a set of elements, its fields written as the integrator
// writes them: 8 decimals, cut to the field; the date as the shortest text of its parts.
elements::AsteroidRecord position_record(const EphemerisElements& el) {
    using elements::fit_field;
    using ephemeris::fixed_point_field;
    elements::AsteroidRecord r;
    r.number = fit_field("1", 5);
    r.name = fit_field("Test", 15);
    r.equinox = fit_field("2000", 8);
    // With 8 decimals 73.4 becomes 73.40000000, which is 11 characters, so the 10 places keep 7
    // decimals; an angle of 100 or more keeps 6.
    r.mean_anomaly = fixed_point_field(el.mean_anomaly_deg, 10);
    const time::CalendarDate date = time::calendar_date(el.epoch_jd);
    // The first character of decimal_text is dropped because a four-digit year fills its field,
    // and one more character in front would leave too little room.
    const auto text = [](float v) { return ui::decimal_text(v).substr(1); };
    r.epoch_year = fit_field(text(date.year), 4);
    r.epoch_month = fit_field(text(date.month), 2);
    r.epoch_day = fit_field(text(date.day), 8);
    r.arg_perihelion = fixed_point_field(el.arg_perihelion_deg, 10);
    r.node = fixed_point_field(el.node_deg, 10);
    r.inclination = fixed_point_field(el.inclination_deg, 10);
    r.eccentricity = fixed_point_field(el.eccentricity, 10);
    r.semimajor_axis = fixed_point_field(el.semimajor_axis_au, 10);
    r.perihelion_distance = fixed_point_field(el.perihelion_distance_au, 10);
    // The magnitude fields are fixed text and ignore el, so setting el.mag_h or its neighbours
    // changes nothing here.
    r.mag_h = fit_field("3.3", 4);
    r.mag_log_r_coeff = fit_field("5", 4);
    r.mag_phase_coeff = fit_field(".12", 4);
    r.diameter_km = fit_field("939", 3);
    return r;
}

// An Earth series file with one constant term per coordinate: the Earth stands still at
// (x, y, z), ecliptic J2000.
std::string constant_earth_series(double x, double y, double z) {
    std::string bytes;
    const double values[] = {x, y, z};
    for (int c = 0; c < 3; ++c) {
        // A term takes 26 bytes: the coordinate's digit from 1 to 3, a '0', and three 8-byte
        // doubles. The empty initializer supplies the zeros that stay in place after the amplitude
        // is copied in.
        char term[26] = {};
        term[0] = static_cast<char>('1' + c);
        term[1] = '0';
        std::memcpy(term + 2, &values[c], 8);  // amplitude; phase and frequency 0
        // The length is passed explicitly because the term contains zero bytes, at which a C
        // string would end.
        bytes.append(term, 26);
    }
    return bytes;
}

// Runs on a temporary tree that holds nothing but the constant Earth series, so expected places
// come from apparent_place with the same Earth and must match to the last bit.
class AsteroidEphemeris : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(dir.path() / "planets");
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the ephemeris is made.
        std::ofstream(dir.path() / "planets" / "earth.dat", std::ios::binary) << constant_earth_series(0.2, -0.9, 0.0001);
        p = test_support::scripted_platform(dir.path(), "");
        eph = std::make_unique<ephemeris::TreeEphemeris>(p->files);
        // This is 2024 January 1, 0 h, a whole day, which the record's date fields can hold
        // without loss.
        base.epoch_jd = 2460310.5;
        base.mean_anomaly_deg = 60;
        base.arg_perihelion_deg = 73.4;
        base.node_deg = 80.3;
        base.inclination_deg = 10.6;
        base.eccentricity = 0.0785;
        base.semimajor_axis_au = 2.766;
        base.perihelion_distance_au = 2.766 * (1 - 0.0785);
        later = base;
        // Rates are changes between records ten days apart, so later has to be exactly one such
        // step on. The 2.14 degrees suit the orbit: 0.9856 / 2.766^1.5 is about 0.214 degree a
        // day.
        later.epoch_jd += 10;
        later.mean_anomaly_deg += 2.14;
        later.node_deg -= 0.002;
    }
    // Takes no instant: the Earth stands still, so one place serves for every date in these tests.
    // It can be called only after SetUp has made eph.
    EarthPlace earth() {
        const ephemeris::PlanetPosition e = ephemeris::compute_planet_position(*eph, 0, 3, 0);
        return {e.equatorial_au[0], e.equatorial_au[1], e.equatorial_au[2], e.radius_au};
    }

    // Members are destroyed in reverse order, so eph goes before the platform it was built from,
    // and the directory goes last.
    test_support::TempDir dir;
    std::unique_ptr<platform::Platform> p;
    std::unique_ptr<ephemeris::TreeEphemeris> eph;
    EphemerisElements base, later;
};

TEST_F(AsteroidEphemeris, ReadsTheRecordAsNumbersAndTheEpochToTheWholeDay) {
    elements::AsteroidRecord r = position_record(base);
    r.epoch_day = elements::fit_field("1.75", 8);  // only the whole day counts
    const EphemerisElements el = ephemeris_elements(r);
    // If the fraction counted, day 1.75 would give 2460311.25.
    EXPECT_EQ(el.epoch_jd, 2460310.5);
    EXPECT_NEAR(el.mean_anomaly_deg, 60, 1e-8);
    EXPECT_NEAR(el.semimajor_axis_au, 2.766, 1e-8);
    EXPECT_NEAR(el.mag_phase_coeff, 0.12, 1e-12);
    const ElementRates rates = element_rates(position_record(base), position_record(later));
    EXPECT_NEAR(rates.d_mean_anomaly, 2.14, 1e-7);
    // Each node loses less than 1e-7 when it is cut to the field, so the difference of the two
    // stays within 2e-7.
    EXPECT_NEAR(rates.d_node, -0.002, 2e-7) << "the node is written with 7 decimals in its 10 places";
}

TEST_F(AsteroidEphemeris, TakesTheEarthFromThePlanetaryTheory) {
    const elements::AsteroidRecord r = position_record(base);
    const ElementRates rates = element_rates(r, position_record(later));
    const double jd = base.epoch_jd + 4.3;
    const ApparentPlace got = asteroid_ephemeris(*eph, r, rates, jd, kGeocentreCode, 0);
    // The expected place starts from the record read back, not from base, so both sides carry the
    // same loss from the text fields and exact equality can be asked for.
    const ApparentPlace want = apparent_place(ephemeris_elements(r), rates, jd, std::nullopt, earth());
    EXPECT_EQ(got.ra_hours, want.ra_hours);
    EXPECT_EQ(got.dec_degrees, want.dec_degrees);
    EXPECT_EQ(got.sun_ra_deg, want.sun_ra_deg);
}

TEST_F(AsteroidEphemeris, ObservatoryCodes) {
    const elements::AsteroidRecord r = position_record(base);
    const double jd = base.epoch_jd + 2.5;
    // Code 500 never opens the file; any other code does, which creates it when missing.
    const auto file = dir.path() / "asteroid" / "observty.iau";
    // This call must come before the one with code 568, which creates the file and would make the
    // next check fail.
    asteroid_ephemeris(*eph, r, ElementRates{}, jd, kGeocentreCode, 0);
    EXPECT_FALSE(std::filesystem::exists(file));
    asteroid_ephemeris(*eph, r, ElementRates{}, jd, 568, 0);
    EXPECT_TRUE(std::filesystem::exists(file));

    const ObservatoryRecord site = mauna_kea();
    // The result is false on success. Writing comes after the existence checks, since it needs the
    // file as well.
    EXPECT_FALSE(write_observatory(p->files, 568, site));
    const ApparentPlace topo = asteroid_ephemeris(*eph, r, ElementRates{}, jd, 568, 0);
    const ApparentPlace want = apparent_place(ephemeris_elements(r), ElementRates{}, jd, site, earth());
    EXPECT_EQ(topo.ra_hours, want.ra_hours);
    EXPECT_EQ(topo.dec_degrees, want.dec_degrees);
    // A code with zeros, or past the end of the file, is the Earth's centre.
    const ApparentPlace centre = asteroid_ephemeris(*eph, r, ElementRates{}, jd, kGeocentreCode, 0);
    for (int code : {0, 567, 999}) {
        const ApparentPlace z = asteroid_ephemeris(*eph, r, ElementRates{}, jd, code, 0);
        EXPECT_EQ(z.ra_hours, centre.ra_hours) << code;
        EXPECT_EQ(z.distance_au, centre.distance_au) << code;
    }
    // Guards the comparisons above: if the code were ignored, topo and centre would be equal and
    // the loop would still pass.
    EXPECT_NE(topo.ra_hours, centre.ra_hours);
}

// The chain the search runs: position records with their fields as text, the rates between
// them, the Earth from the planetary series of a real data tree; against the Swiss Ephemeris.
class AsteroidEphemerisOnRealTree : public ::testing::Test {
protected:
    // GTEST_SKIP returns from SetUp and GoogleTest then leaves out the test body, so p and eph may
    // stay null on those paths. An empty variable counts as an unset one.
    void SetUp() override {
        if (const std::string why = SwissReference::missing(); !why.empty()) GTEST_SKIP() << why;
        const char* tree = std::getenv("ZELMAR_REAL_TREE");
        if (!tree || !*tree) GTEST_SKIP() << "ZELMAR_REAL_TREE is not set: no planetary series to take the Earth from";
        root = tree;
        if (!std::filesystem::exists(root / "planets" / "earth.dat"))
            GTEST_SKIP() << "the tree " << tree << " has no planets/earth.dat (the data-tree builder's planets step)";
        p = test_support::scripted_platform(root, "");
        eph = std::make_unique<ephemeris::TreeEphemeris>(p->files);
    }

    // The largest separation and the instant it occurred; of equal separations the first is kept.
    struct Worst {
        double arcsec = 0;
        double jd = 0;
    };
    // Returns the largest separation between our places and the reference over all instants that
    // have rates. observatory_code and topo must describe the same site, because one goes to our
    // side and the other to the reference.
    Worst compare(char body, int observatory_code, float precision, const std::string& topo = {}) {
        // This variable hides the namespace elements for plain use, but a name before :: is looked
        // up only among namespaces and types, so elements::AsteroidRecord below still works.
        const auto elements = position_records(body);
        std::vector<elements::AsteroidRecord> records;
        for (const auto& el : elements) records.push_back(position_record(el));
        const auto reference = reference_places(body, topo);
        Worst worst;
        for (size_t i = 0; i < reference.size(); ++i) {
            const double jd = kStartJd + kInstantStep * static_cast<double>(i);
            // Picks the last record at or before the instant: 13 days after the start gives k = 1,
            // with rates from records 1 and 2. The final record has no successor to form rates
            // with, so the loop ends there.
            const size_t k = static_cast<size_t>(std::floor((jd - kStartJd) / 10));
            if (k + 1 >= records.size()) break;
            const ApparentPlace a = asteroid_ephemeris(*eph, records[k], element_rates(records[k], records[k + 1]), jd,
                                                       observatory_code, precision);
            // The reference gives right ascension in degrees and our place gives hours, hence the
            // division: 90 degrees is 6 h.
            const double sep = separation_arcsec(a.ra_hours, a.dec_degrees, reference[i][1] / 15, reference[i][2]);
            if (sep > worst.arcsec) worst = {sep, jd};
        }
        return worst;
    }

    std::filesystem::path root;
    std::unique_ptr<platform::Platform> p;
    std::unique_ptr<ephemeris::TreeEphemeris> eph;
};

// Only the run at precision 0 has a limit; the coarser two are printed for comparison. An Earth
// wrong by 1e-5 AU shifts an asteroid at 1.5 AU by up to about 1.4 arcsec, beyond the limit by
// itself.
TEST_F(AsteroidEphemerisOnRealTree, GeocentricFirstFourAsteroidsAtEachPrecisionOfTheSearch) {
    for (const Body& body : kBodies) {
        const Worst full = compare(body.letter, kGeocentreCode, 0);
        const Worst hourly = compare(body.letter, kGeocentreCode, 0.000001f);
        const Worst daily = compare(body.letter, kGeocentreCode, 0.00001f);
        std::cout << std::fixed << std::setprecision(3) << "  " << body.name << ": worst " << full.arcsec
                  << " arcsec (JD " << full.jd << "); with the Earth to 1e-6 AU " << hourly.arcsec
                  << ", to 1e-5 AU " << daily.arcsec << "\n";
        EXPECT_LT(full.arcsec, 0.5) << body.name;
    }
}

TEST_F(AsteroidEphemerisOnRealTree, ElementsFileRecordsNearTheirEpoch) {
    // The first four records of the tree's asteroid.dat, used as they stand (no rates) within
    // three days of their epoch, where the two-body orbit is still good to a few hundredths of
    // an arc second.
    if (elements::count_records(p->files) < 4) GTEST_SKIP() << "the tree has no asteroid.dat with the first four asteroids";
    for (int index = 1; index <= 4; ++index) {
        const elements::AsteroidRecord r = elements::read_record(p->files, index);
        // The reference body is chosen by index, so the file's record at that index must be the
        // asteroid of the same number.
        ASSERT_EQ(elements::field_value(r.number), index);
        const double epoch = ephemeris_elements(r).epoch_jd;
        const char letter = kBodies[index - 1].letter;
        // 25 rows at steps of 0.25 day run from epoch - 3 to epoch + 3. Each row is read as date,
        // right ascension in degrees and declination.
        const auto reference = SwissReference::rows(std::string("-p") + letter + " -j2000 -noaberr -nodefl -fJadR -bj" +
                                                    std::to_string(epoch - 3) + " -s0.25 -n25");
        ASSERT_EQ(reference.size(), 25u);
        double worst = 0;
        for (const auto& ref : reference) {
            const ApparentPlace a = asteroid_ephemeris(*eph, r, ElementRates{}, ref[0], kGeocentreCode, 0);
            worst = std::max(worst, separation_arcsec(a.ra_hours, a.dec_degrees, ref[1] / 15, ref[2]));
        }
        std::cout << std::fixed << std::setprecision(3) << "  " << kBodies[index - 1].name
                  << " from asteroid.dat, within 3 days of the epoch: worst " << worst << " arcsec\n";
        EXPECT_LT(worst, 0.5) << kBodies[index - 1].name;
    }
}

TEST_F(AsteroidEphemerisOnRealTree, FromTheRecordsOfTheIntegration) {
    // The search's whole chain: the tree's elements integrated through the year with the
    // planetary tables, and each instant computed from its 10-day record and the rates to the
    // next one, as the search calls it.
    if (elements::count_records(p->files) < 4) GTEST_SKIP() << "the tree has no asteroid.dat with the first four asteroids";
    const test_support::TempDir dir;
    std::filesystem::create_directories(dir.path() / "planets");
    std::filesystem::create_directories(dir.path() / "asteroid");
    // Planet files are linked one by one, so a new file made in planets/ lands in the temporary
    // directory and not in the real tree. The elements file is copied for the same reason.
    for (const char* planet : {"mercury", "venus", "earth", "mars", "jupiter", "saturn", "uranus", "neptune", "pluto"}) {
        const std::string file = std::string(planet) + ".dat";
        std::filesystem::create_symlink(root / "planets" / file, dir.path() / "planets" / file);
    }
    std::filesystem::copy_file(root / "asteroid" / "asteroid.dat", dir.path() / "asteroid" / "asteroid.dat");
    p = test_support::scripted_platform(dir.path(), "");
    eph = std::make_unique<ephemeris::TreeEphemeris>(p->files);
    const double epoch = ephemeris_elements(elements::read_record(p->files, 1)).epoch_jd;
    // The tables must span the time from the elements' epoch to the end of the integration. The
    // epoch comes from the first asteroid, so the others should not start earlier, and kSteps
    // above 39 would pass kStartJd + 400.
    for (long block = ephemeris::planet_table_block(epoch); block <= ephemeris::planet_table_block(kStartJd + 400); ++block)
        ephemeris::write_planet_table(*eph, block);

    for (int index = 1; index <= 4; ++index) {
        const char letter = kBodies[index - 1].letter;
        // The extra ten days ask for a record beyond the last step, so that instants in that step
        // still have a next record for their rates.
        ASSERT_EQ(ephemeris::integrate_asteroid(*p, *eph, index, kStartJd, kStartJd + 10 * kSteps + 10),
                  ephemeris::IntegrationOutcome::integrated);
        platform::RecordFile pos;
        ASSERT_EQ(p->files.open_record_file(ephemeris::kAsteroidPositionFile, ephemeris::kAsteroidPositionRecordLength, pos).code(), 0);
        std::vector<elements::AsteroidRecord> records;
        std::string bytes;
        // File records count from 1 and the vector from 0, so record k ends up in records[k - 1].
        for (long k = 1; k <= pos.record_count(); ++k) {
            EXPECT_FALSE(pos.read(k, bytes));
            records.push_back(ephemeris::decode_position_record(bytes).elements);
        }
        // The next asteroid's integration uses the same position file, so it is read into memory
        // and closed first.
        pos.close();
        // Has to be an ASSERT, since records[0] is read next.
        ASSERT_GE(records.size(), static_cast<size_t>(kSteps));
        const double first = ephemeris_elements(records[0]).epoch_jd;
        EXPECT_EQ(first, kStartJd);
        const auto reference = reference_places(letter);
        double worst = 0, worst_jd = 0;
        for (size_t i = 0; i < reference.size(); ++i) {
            const double jd = kStartJd + kInstantStep * static_cast<double>(i);
            // Counted from the date in the first record: 27.5 days after it gives k = 2, 7.5 days
            // into that record's step.
            const size_t k = static_cast<size_t>(std::floor((jd - first) / 10));
            if (k + 1 >= records.size()) break;
            const ApparentPlace a = asteroid_ephemeris(*eph, records[k], element_rates(records[k], records[k + 1]), jd,
                                                       kGeocentreCode, 0);
            const double sep = separation_arcsec(a.ra_hours, a.dec_degrees, reference[i][1] / 15, reference[i][2]);
            if (sep > worst) {
                worst = sep;
                worst_jd = jd;
            }
        }
        std::cout << std::fixed << std::setprecision(3) << "  " << kBodies[index - 1].name
                  << " from the integration's records: worst " << worst << " arcsec (JD " << worst_jd << ")\n";
        RecordProperty(std::string(kBodies[index - 1].name) + " integrated, worst arcsec", std::to_string(worst));
        EXPECT_LT(worst, 0.5) << kBodies[index - 1].name;
    }
}

TEST_F(AsteroidEphemerisOnRealTree, TopocentricFromMaunaKea) {
    const test_support::TempDir dir;
    // The real tree's planets, with an observatory file of our own beside them.
    std::filesystem::create_directories(dir.path() / "asteroid");
    // The whole directory can be linked here, because the only file this test writes itself goes
    // to asteroid/.
    std::filesystem::create_directory_symlink(root / "planets", dir.path() / "planets");
    p = test_support::scripted_platform(dir.path(), "");
    eph = std::make_unique<ephemeris::TreeEphemeris>(p->files);
    EXPECT_FALSE(write_observatory(p->files, 568, mauna_kea()));
    // Both sides take the site from mauna_kea(). Parallax reaches about 4.4 arcsec at 2 AU, so
    // leaving out the observer's offset would break the 0.5 limit.
    const Worst topo = compare('I', 568, 0, topo_option(mauna_kea()));
    std::cout << std::fixed << std::setprecision(3) << "  (4) Vesta from 568: worst " << topo.arcsec << " arcsec (JD "
              << topo.jd << ")\n";
    EXPECT_LT(topo.arcsec, 0.5);
}

}  // namespace
}  // namespace zelmar::catalogue
