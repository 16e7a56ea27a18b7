// (1) Ceres from its real elements over a year, with the planets from the real tables:
// against a fine-step reference integration of our own on the same planets, and against the
// Swiss Ephemeris tool (JPL DE431) for the heliocentric positions and for the geocentric
// places the driver writes. Needs the tree of ZELMAR_REAL_TREE (tables 245 and 246 and
// asteroid.dat); the comparison with the Swiss Ephemeris also needs swetest and its files.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "elements/asteroid_record.hpp"
#include "ephemeris/asteroid_position_file.hpp"
#include "ephemeris/integration_driver.hpp"
#include "ephemeris/integrator.hpp"
#include "ephemeris/osculating_elements.hpp"
#include "ephemeris/planet_table.hpp"
#include "ephemeris/tree_ephemeris.hpp"
#include "test_support/scripted_platform.hpp"
#include "test_support/temp_dir.hpp"
#include "time/angle_constants.hpp"
#include "time/calendar.hpp"

namespace zelmar::ephemeris {
namespace {

using elements::field_value;

// Dividing degrees by this gives radians and multiplying radians by it gives degrees; 90 / kDeg is
// about 1.5708.
constexpr double kDeg = time::kDegreesPerRadian;
const std::filesystem::path kSweDir = "/usr/share/libswe/ephe";

// What the tests share. Both integrations start from the same orbit and epoch, so a difference
// between them cannot come from the starting elements. The temporary directory belongs to the
// setup, which must outlive any work on its files.
struct CeresSetup {
    test_support::TempDir root;  // the tables copied, asteroid.dat holding Ceres only
    elements::AsteroidRecord record;
    double epoch = 0;
    TwoBodyOrbit orbit;
};

// Skips unless the real tree has what the test needs.
#define CERES_SETUP(setup)                                                                                        \
    const char* tree_env = std::getenv("ZELMAR_REAL_TREE");                                                       \
    if (!tree_env) GTEST_SKIP() << "ZELMAR_REAL_TREE is not set: no real tree with tables and asteroid.dat";     \
    const std::filesystem::path tree(tree_env);                                                                    \
    for (const char* f : {"planets/2450000.xyz", "planets/2460000.xyz", "asteroid/asteroid.dat"})                \
        if (!std::filesystem::exists(tree / f)) GTEST_SKIP() << (tree / f).string() << " is missing";             \
    CeresSetup setup;                                                                                             \
    if (!make_setup(tree, setup)) GTEST_SKIP() << "(1) Ceres is not in " << (tree / "asteroid/asteroid.dat").string()

// Reads Ceres from the real tree, then builds a small tree of its own in s.root, so that the later
// writes go to the copy. It returns false when the record is not found or when its epoch lies too
// near the ends of the two tables.
bool make_setup(const std::filesystem::path& tree, CeresSetup& s) {
    platform::Files real(tree);
    const long index = elements::find_record_by_number(real, 1);
    if (index < 1) return false;
    s.record = elements::read_record(real, index);
    std::filesystem::create_directories(s.root.path() / "planets");
    std::filesystem::create_directories(s.root.path() / "asteroid");
    for (const char* table : {"2450000.xyz", "2460000.xyz"})
        std::filesystem::copy_file(tree / "planets" / table, s.root.path() / "planets" / table);
    platform::Files files(s.root.path());
    // Ceres becomes record 1 whatever its index in the real file was; the tests below pass 1 to
    // the integration for that reason. A false result means the write succeeded.
    EXPECT_FALSE(elements::write_record(files, 1, s.record));
    const auto& r = s.record;
    s.epoch = time::julian_day(static_cast<float>(field_value(r.epoch_year)), static_cast<float>(field_value(r.epoch_month)),
                               static_cast<float>(field_value(r.epoch_day)));
    // The record holds its angles in degrees and the orbit takes radians, hence the four
    // divisions. The order is mean anomaly, argument of perihelion, node, inclination.
    s.orbit = two_body_orbit(s.epoch, field_value(r.semimajor_axis), field_value(r.eccentricity),
                             field_value(r.mean_anomaly) / kDeg, field_value(r.arg_perihelion) / kDeg,
                             field_value(r.node) / kDeg, field_value(r.inclination) / kDeg);
    // Leaves room for the interpolation, which reads from 30 days before a table date to 40 days
    // after it. From an epoch of 2450040.5 the earliest read is 2450010.5; after 370 days the
    // latest is at most epoch + 410, inside the 500 days asked for.
    return s.epoch >= 2450040.5 && s.epoch + 500 < 2469990.5;
}

// Centre states of the method at epoch + 10 k, k = 1 .. steps.
std::vector<OrbitState> integrate(const CeresSetup& s, int steps) {
    platform::Files files(s.root.path());
    Integrator in;
    in.orbit = s.orbit;
    TreeEphemeris tables(files);
    // The callback holds tables by reference, so the integrator may be stepped only while tables
    // is alive, as it is to the end of this function.
    in.planets = [&tables](double jd, PlanetPositions& out) { return read_planet_positions(tables, jd, out); };
    // Must come before the first integration_step. A failure is recorded but does not stop the
    // function, because ASSERT_TRUE cannot be used in a function that returns a value.
    EXPECT_TRUE(start_integration(in).ok());
    std::vector<OrbitState> states;
    for (int k = 1; k <= steps; ++k) {
        EXPECT_TRUE(integration_step(in).ok());
        // Taken after the step, so states[0] belongs to epoch + 10 and not to the epoch itself;
        // the reference and the swetest rows are lined up the same way.
        states.push_back(centre_state(in));
    }
    return states;
}

// The planets between the table dates, by eight-point Lagrange interpolation.
class InterpolatedPlanets {
public:
    explicit InterpolatedPlanets(const std::filesystem::path& root) : files_(root) {}
    PlanetVectors at(double jd) {
        // Table dates end in .5. For jd 2451234.7 the quotient 245123.42 is floored to 245123,
        // which gives 2451230.5; a jd of exactly 2451230.5 gives itself.
        const double base = 10 * std::floor((jd - 0.5) / 10) + 0.5;  // table date at or before jd
        PlanetVectors out{};
        // Four dates on each side put jd in the middle interval of the eight, where the
        // interpolation error is smallest. At jd equal to base the weight of j = 0 is 1 and the
        // others are 0, so the table's own value comes back.
        for (int j = -3; j <= 4; ++j) {
            double weight = 1;
            for (int m = -3; m <= 4; ++m)
                if (m != j) weight *= (jd - (base + 10 * m)) / (10.0 * (j - m));
            const PlanetVectors& p = record(base + 10 * j);
            for (int body = 1; body <= 9; ++body)
                for (int c = 0; c < 3; ++c) out[body][c] += weight * p[body][c];
        }
        return out;
    }

private:
    // Reads a date once and keeps it. A year of reference steps asks for about 95,000 records (37
    // x 80 steps, 4 stages, 8 dates) but for only some 45 different dates. Looking up a double by
    // equality works because the dates are exact half days.
    const PlanetVectors& record(double jd) {
        auto it = kept_.find(jd);
        if (it == kept_.end()) {
            PlanetPositions pos;
            EXPECT_TRUE(read_planet_positions(tables_, jd, pos).ok());
            it = kept_.emplace(jd, pos.position).first;
        }
        return it->second;
    }
    // Must stay declared before tables_, which is built from it; members are initialised in the
    // order of declaration.
    platform::Files files_;
    TreeEphemeris tables_{files_};
    std::map<double, PlanetVectors> kept_;
};

// The reference: classical Runge-Kutta with a step of 0.125 day in double precision, the
// same masses, the planets interpolated. Positions at epoch + 10 k.
std::vector<Vec3> reference(const CeresSetup& s, int steps) {
    InterpolatedPlanets planets(s.root.path());
    const OrbitState s0 = kepler_state(s.orbit, s.epoch);
    // The scaling by kGaussK brings the velocity to AU per day, the unit that a step h in days
    // needs.
    Vec3 x = s0.position, v = kGaussK * s0.velocity;  // AU, AU per day
    auto accel = [&](double jd, const Vec3& pos) {
        const PlanetVectors p = planets.at(jd);
        const double r = norm(pos);
        // The pull of the Sun, entry 0 of the masses. The factor 1e-9 turns the entries into the
        // gravitational parameters that fit AU and days.
        Vec3 a = (-double{kPlanetMasses[0]} * 1e-9 / (r * r * r)) * pos;
        for (int body = 1; body <= 9; ++body) {
            const Vec3 d = pos - p[body];
            const double dn = norm(d), pn = norm(p[body]);
            // The first part is the planet's pull on Ceres, the second its pull on the Sun. The
            // second is needed because positions are counted from the Sun, which is itself
            // accelerated; without it the orbit would drift away from the method's.
            a = a - (double{kPlanetMasses[body]} * 1e-9) * ((1 / (dn * dn * dn)) * d + (1 / (pn * pn * pn)) * p[body]);
        }
        return a;
    };
    // An eighth of a day is exact in binary, so 80 additions move jd by exactly 10 days and the
    // outputs fall on the method's dates without rounding drift.
    const double h = 0.125;
    std::vector<Vec3> out;
    double jd = s.epoch;
    for (int k = 1; k <= steps; ++k) {
        for (int i = 0; i < static_cast<int>(10 / h); ++i) {
            // Position and velocity advance together: each k..x is a velocity and each k..v an
            // acceleration, and every stage after the first starts from the slopes of the one
            // before. x and v must stay unchanged until all four stages are done.
            const Vec3 k1v = accel(jd, x), k1x = v;
            const Vec3 k2v = accel(jd + h / 2, x + (h / 2) * k1x), k2x = v + (h / 2) * k1v;
            const Vec3 k3v = accel(jd + h / 2, x + (h / 2) * k2x), k3x = v + (h / 2) * k2v;
            const Vec3 k4v = accel(jd + h, x + h * k3x), k4x = v + h * k3v;
            x = x + (h / 6) * (k1x + 2 * k2x + 2 * k3x + k4x);
            v = v + (h / 6) * (k1v + 2 * k2v + 2 * k3v + k4v);
            jd += h;
        }
        out.push_back(x);
    }
    return out;
}

// Lets the tests skip instead of fail. The command below discards its error output, so a tool that
// is not there would show only as an empty list of positions.
bool have_swetest() {
    return std::filesystem::exists("/usr/bin/swetest") && std::filesystem::exists(kSweDir / "seas_18.se1") &&
           std::filesystem::exists(kSweDir / "sepl_18.se1");
}

// Ceres by the Swiss Ephemeris, equatorial rectangular J2000, every 10 days from first_jd.
std::vector<Vec3> swetest_ceres(double first_jd, int count, const std::string& options) {
    char command[512];
    // The date is a Julian Day in dynamical time, as no option asks for universal time. One
    // decimal is enough for epochs at 0 h, which end in .5. The caller's options choose between
    // heliocentric and geocentric places.
    std::snprintf(command, sizeof command, "swetest -bj%.1f -pF %s -j2000 -fx -head -edir%s -n%d -s10 2>/dev/null",
                  first_jd, options.c_str(), kSweDir.c_str(), count);
    std::vector<Vec3> out;
    if (FILE* pipe = popen(command, "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, pipe)) {
            Vec3 v;
            // Lines without three numbers, such as messages, are passed over. The list can
            // therefore be shorter than count, and callers have to check its size.
            if (std::sscanf(line, "%lf %lf %lf", &v[0], &v[1], &v[2]) == 3) out.push_back(v);
        }
        pclose(pipe);
    }
    return out;
}

TEST(CeresRealData, MethodAgreesWithAFineStepReferenceOnTheSamePlanets) {
    CERES_SETUP(s);
    const int steps = 37;  // a year and a little more
    const auto method = integrate(s, steps);
    const auto ref = reference(s, steps);
    double worst = 0;
    for (int k = 0; k < steps; ++k) worst = std::max(worst, norm(method[static_cast<size_t>(k)].position - ref[static_cast<size_t>(k)]));
    std::cout << "[ measured ] Ceres, " << steps * 10 << " days: method against the reference integration "
              << worst << " AU\n";
    RecordProperty("ceres_reference_difference_au", std::to_string(worst));
    // 1e-7 AU is about 15 km. With the same planets, masses and start on both sides, this bounds
    // the method's own error.
    EXPECT_LT(worst, 1e-7);
}

TEST(CeresRealData, HeliocentricPositionsMeetDE431) {
    CERES_SETUP(s);
    if (!have_swetest()) GTEST_SKIP() << "swetest or its files in " << kSweDir.string() << " are missing (swe-basic-data)";
    const int steps = 37;
    const auto method = integrate(s, steps);
    // Starts at epoch + 10 to match the first state of integrate. The options ask for geometric
    // positions seen from the Sun, with no light time, which is what the integration produces.
    const auto de431 = swetest_ceres(s.epoch + 10, steps, "-hel -true");
    // Fatal, because the loop indexes de431 up to steps.
    ASSERT_EQ(de431.size(), static_cast<size_t>(steps));
    double worst = 0;
    for (int k = 0; k < steps; ++k) worst = std::max(worst, norm(method[static_cast<size_t>(k)].position - de431[static_cast<size_t>(k)]));
    std::cout << "[ measured ] Ceres, " << steps * 10 << " days: heliocentric against DE431 " << worst << " AU\n";
    RecordProperty("ceres_de431_heliocentric_au", std::to_string(worst));
    // About 450 km, thirty times the bound against the reference, since here the elements and the
    // planet tables count as well as the method.
    EXPECT_LT(worst, 3e-6);
}

// The worst separation of the geocentric places of asteroid.pos records (its bytes, one after
// another, the first at first_jd) from DE431's astrometric places of Ceres, and of the distances.
struct GeocentricOff {
    double arcsec = 0;
    double distance_au = 0;
};
GeocentricOff geocentric_off_de431(std::string_view bytes, double first_jd, int count) {
    // Without aberration and deflection but with light time, which makes the place astrometric.
    const auto astrometric = swetest_ceres(first_jd, count, "-noaberr -nodefl");
    EXPECT_EQ(astrometric.size(), static_cast<size_t>(count));
    GeocentricOff worst;
    for (int k = 0; k < count && k < static_cast<int>(astrometric.size()); ++k) {
        // Record k starts at byte 158 k, the third at 316. The bytes must hold count whole
        // records.
        const auto rec = decode_position_record(bytes.substr(static_cast<size_t>(k) * 158, 158));
        const double ra = field_value(rec.ra_hours) * 15 / kDeg, dec = field_value(rec.dec_degrees) / kDeg;
        const Vec3 ours{std::cos(dec) * std::cos(ra), std::cos(dec) * std::sin(ra), std::sin(dec)};
        const Vec3& ref = astrometric[static_cast<size_t>(k)];
        // The angle from cross and dot product does not depend on the length of ref, which is a
        // full distance and not a unit vector. It also keeps its precision for separations below
        // an arcsecond, where an arc cosine would lose digits.
        const double sep = std::atan2(norm(cross(ours, ref)), dot(ours, ref)) * kDeg * 3600;
        worst.arcsec = std::max(worst.arcsec, sep);
        worst.distance_au = std::max(worst.distance_au, std::fabs(field_value(rec.distance_au) - norm(ref)));
    }
    return worst;
}

TEST(CeresRealData, GeocentricPlacesOfThePositionFileMeetTheAstrometricPlace) {
    CERES_SETUP(s);
    if (!have_swetest()) GTEST_SKIP() << "swetest or its files in " << kSweDir.string() << " are missing (swe-basic-data)";
    auto p = test_support::scripted_platform(s.root.path(), "");
    TreeEphemeris eph(p->files);
    // Reads record 1, the one make_setup wrote, and leaves its result in asteroid.pos under the
    // same root.
    ASSERT_EQ(integrate_asteroid(*p, eph, 1, s.epoch + 20, s.epoch + 20 + 365), IntegrationOutcome::integrated);
    std::ifstream in(s.root.path() / "asteroid" / "asteroid.pos", std::ios::binary);
    const std::string bytes(std::istreambuf_iterator<char>(in), {});
    const int count = static_cast<int>(bytes.size() / kAsteroidPositionRecordLength);
    // The end asked for, epoch + 385, is not on a 10-day step from epoch + 20, so the file runs on
    // to the next one: 370 / 10 + 1 = 38 records.
    ASSERT_EQ(count, 38);  // epoch + 20 to epoch + 390
    const GeocentricOff worst = geocentric_off_de431(bytes, s.epoch + 20, count);
    std::cout << "[ measured ] Ceres, asteroid.pos over a year: geocentric place against DE431 astrometric "
              << worst.arcsec << " arcsec, distance " << worst.distance_au << " AU\n";
    RecordProperty("ceres_de431_geocentric_arcsec", std::to_string(worst.arcsec));
    EXPECT_LT(worst.arcsec, 0.9);
}

// The integration needs no platform and no screen: from the tree's files alone, told to an
// observer, it gives the places DE431 gives, and its observer hears of every step written.
TEST(CeresRealData, WithoutAPlatformTheIntegrationMeetsTheAstrometricPlace) {
    CERES_SETUP(s);
    if (!have_swetest()) GTEST_SKIP() << "swetest or its files in " << kSweDir.string() << " are missing (swe-basic-data)";
    struct Steps : IntegrationObserver {
        double perihelion_day(const elements::AsteroidRecord&) override { return 0; }
        // With sound elements no skip is expected, so being told of one fails the test with the
        // integration's message.
        bool asteroid_skipped(const std::string& message, bool) override {
            ADD_FAILURE() << message;
            return false;
        }
        void pass_started() override { ++passes; }
        // Steps are counted over both passes, which is why the check below asks for at least 38
        // and not exactly 38. last_jd keeps the date of the latest call.
        void step(double jd, const OsculatingElements&, double) override { last_jd = jd, ++steps; }
        int passes = 0, steps = 0;
        double last_jd = 0;
    } observer;
    platform::Files files(s.root.path());
    TreeEphemeris eph(files);
    platform::RecordFile elements_file;
    ASSERT_FALSE(files.open_record_file(elements::kElementsFile, elements::kAsteroidRecordLength, elements_file));
    IntegratedPositions positions;
    const UnattendedIntegration result =
        integrate_asteroid_in_memory(eph, observer, elements_file, 1, s.epoch + 20, s.epoch + 20 + 365, positions);
    ASSERT_EQ(result.outcome, IntegrationOutcome::integrated);
    ASSERT_EQ(positions.records.size(), 38u);
    EXPECT_EQ(observer.passes, 2);
    EXPECT_GE(observer.steps, 38);
    // Exact equality holds because these dates are sums of whole days and an epoch that doubles
    // represent without rounding.
    EXPECT_EQ(observer.last_jd, s.epoch + 20 + 370);  // the last record's date
    std::string bytes;
    // Joined in order, the records have the layout of asteroid.pos, so the same comparison serves
    // both tests.
    for (const std::string& record : positions.records) bytes += record;
    const GeocentricOff worst = geocentric_off_de431(bytes, s.epoch + 20, 38);
    EXPECT_LT(worst.arcsec, 0.9);
    // About 15,000 km.
    EXPECT_LT(worst.distance_au, 1e-4);
}

}  // namespace
}  // namespace zelmar::ephemeris
