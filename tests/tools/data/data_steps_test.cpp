// The builder's steps of the asteroid elements, observatories, Delta T, defaults and one-off
// star, run on a temporary tree.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "data/asteroid_record.hpp"
#include "data/builder.hpp"
#include "data/defaults_file.hpp"
#include "data/kstars_asteroids.hpp"
#include "elements/asteroid_number.hpp"
#include "test_support/temp_dir.hpp"

namespace zelmar::data {
namespace {

// Finds the step by name in the builder's registry and runs it on the given context. An unknown
// name throws, so a renamed step fails its test instead of being passed over.
StepReport run_step(const std::string& name, const BuildContext& ctx) {
    for (const auto& step : registered_steps())
        if (step.name == name) return step.run(ctx);
    throw std::runtime_error("no step " + name);
}

// Binary mode keeps every CR and LF as stored. A file that cannot be opened gives an empty string,
// not an error, so the size checks in the tests also catch a file that was not written.
std::string read_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Makes the folders above the file first and replaces what the file held. The stream is a
// temporary, closed at the end of its statement, so the bytes are there when the next step opens
// the file.
void write_bytes(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Reads a number from a fixed column, with offsets counted from 0. Cutting out the width first
// keeps digits of the next field from running into it. A blank field gives 0, which is why the
// range checks below also notice missing values.
double field_value(const std::string& record, size_t offset, size_t width) {
    return std::strtod(record.substr(offset, width).c_str(), nullptr);
}

// A fresh tree for each test. The shipped folder exists but is empty, and the root is only named,
// so a step has to create the folders it writes to.
struct Tree {
    test_support::TempDir dir;
    BuildContext ctx;
    Tree() {
        ctx.root = dir.path() / "zelmar";
        ctx.shipped = dir.path() / "shipped";
        std::filesystem::create_directories(ctx.shipped);
    }
};

// The numbers stand in the order 10, 2, 200000, so a step that merely kept the input's order would
// fail. Nulls in G and the diameter cover objects with incomplete data.
const std::string kJson = R"json({"fields":["full_name","H","G","diameter","epoch_mjd","e","a","q","i","om","w","ma"],
 "data":[["    10 Hygiea (A849 GA)","5.60",null,"407.12","59800",".1113782559615029","3.14097945050426","2.791142637296176","3.831224630322835","283.1759501155389","312.517746926598","4.280324744612909"],
         ["     2 Pallas (A802 FA)","4.12","0.11","513","59800",".229986445975499","2.769463340774141","2.132524309770064","34.92714126736759","172.9179047880803","310.8426241527283","315.0911121671828"],
         ["200000 Far (2007 XY)","11","0.15",null,"59800",".1","3","2.7","1","1","1","1"]]})json";

// Ceres is not among the objects of kJson, so its record can come only from this line. The packed
// epoch K2555 reads as K = 20, year 25, month 5, day 5.
const std::string kCeresMpcorb =
    "00001    3.34  0.15 K2555 188.70269   73.27343   80.25221   10.58780  0.0794013  0.21424651   2.7660512  0 "
    "E2024-V47  7330 125 1801-2024 0.80 M-v 30k MPCLINUX   4000      (1) Ceres              20241101\n";

// Three objects of the JSON and one MPCORB line must merge into four records of 128 bytes, ordered
// by number. Sorting by text would put 10 before 2.
TEST(AsteroidStep, WritesSortedRecordsFromBothSources) {
    Tree t;
    write_bytes(t.dir.path() / "asteroids.json", kJson);
    write_bytes(t.dir.path() / "MPCORB.DAT", kCeresMpcorb);
    t.ctx.inputs["kstars-asteroids"] = t.dir.path() / "asteroids.json";
    t.ctx.inputs["mpcorb"] = t.dir.path() / "MPCORB.DAT";
    run_step("asteroids", t.ctx);
    const std::string file = read_bytes(t.ctx.root / "asteroid" / "asteroid.dat");
    ASSERT_EQ(file.size(), 4u * 128);
    // The number takes five columns and the name follows at once. Above 99999 a letter replaces
    // the leading digits, with A = 10: 200000 is 20 and 0000, hence K0000.
    const char* idents[] = {"1    Ceres", "2    Pallas", "10   Hygiea", "K0000Far"};  // 200000 packed
    for (size_t k = 0; k < 4; ++k) {
        const std::string record = file.substr(k * 128, 128);
        EXPECT_EQ(record.substr(0, std::string(idents[k]).size()), idents[k]);
    }
    EXPECT_EQ(file.substr(38, 14), "20255 5       ");  // Ceres from MPCORB: epoch 2025 May 5
}

// An orbit of the MPC's export that is none (e = -0.1) took the place of Pallas's good one.
TEST(AsteroidStep, AnImpossibleOrbitKeepsTheGoodOneAndIsNamed) {
    Tree t;
    write_bytes(t.dir.path() / "asteroids.json", kJson);
    // The same "mpcorb" input is given the JSON export here instead of MPCORB lines. Pallas has
    // the impossible eccentricity, while Hygiea is valid and shows that one refused orbit does not
    // discard the others.
    write_bytes(t.dir.path() / "orbits.json", R"json([
 {"Number":"(2)","Name":"Pallas","Epoch":2460800.5,"M":1,"Peri":2,"Node":3,"i":4,"e":-0.1,"a":2.77,"H":4.1},
 {"Number":"(10)","Name":"Hygiea","Epoch":2460800.5,"M":1,"Peri":2,"Node":3,"i":4,"e":0.11,"a":3.14,"H":5.6}])json");
    t.ctx.inputs["kstars-asteroids"] = t.dir.path() / "asteroids.json";
    t.ctx.inputs["mpcorb"] = t.dir.path() / "orbits.json";
    const StepReport report = run_step("asteroids", t.ctx);
    const std::string file = read_bytes(t.ctx.root / "asteroid" / "asteroid.dat");
    // Both objects of the export are in kJson as well, so the count stays at three: 2, 10 and
    // 200000.
    ASSERT_EQ(file.size(), 3u * 128);
    EXPECT_EQ(file.substr(0, 11), "2    Pallas");
    EXPECT_NEAR(field_value(file, 82, 10), 0.229986445, 1e-8);  // kstars-data's eccentricity
    EXPECT_EQ(file.substr(128 + 82, 4), "0.11");                // Hygiea's from the export
    // The report's lines are joined with line ends so that the count and the orbit named below it
    // can be searched as one text.
    std::string said;
    for (const auto& line : report.lines) said += line + "\n";
    EXPECT_NE(said.find("1 orbit left out as impossible:\n    (2) Pallas: eccentricity -0.1 is negative"),
              std::string::npos)
        << said;
}

// The error has to carry the name of the package to install. Only MissingSource is caught, so an
// exception of another type leaves the test body and fails it.
TEST(AsteroidStep, NamesThePackageWhenItsFileIsMissing) {
    Tree t;
    t.ctx.inputs["kstars-asteroids"] = t.dir.path() / "absent.dat";
    try {
        run_step("asteroids", t.ctx);
        FAIL() << "no error";
    } catch (const MissingSource& e) {
        EXPECT_EQ(e.package_name, "kstars-data");
    }
}

// Each step runs twice over a file the user has changed: without force the file must survive, with
// force it must be replaced. The inputs are written beforehand because the forced runs really
// build their files.
TEST(DataSteps, KeepExistingFilesUnlessForced) {
    Tree t;
    write_bytes(t.dir.path() / "asteroids.json", kJson);
    t.ctx.inputs["kstars-asteroids"] = t.dir.path() / "asteroids.json";
    write_bytes(t.ctx.shipped / "deltat.dat", "2000, 64\r\n");
    write_bytes(t.ctx.shipped / "observatories.txt", "568 204.52780 0.94171 +0.33725 Mauna Kea\n");
    const struct { const char* step; const char* file; } cases[] = {
        {"asteroids", "asteroid/asteroid.dat"}, {"observatories", "asteroid/observty.iau"},
        {"deltat", "deltat.dat"}, {"defaults", "defaults.dat"}, {"special-star", "starcats/special.dat"},
    };
    for (const auto& c : cases) {
        write_bytes(t.ctx.root / c.file, "user's own");
        run_step(c.step, t.ctx);
        EXPECT_EQ(read_bytes(t.ctx.root / c.file), "user's own") << c.step;
        t.ctx.force = true;
        run_step(c.step, t.ctx);
        EXPECT_NE(read_bytes(t.ctx.root / c.file), "user's own") << c.step;
        // Without this reset the next step's first run would be forced too and would overwrite the
        // user's file.
        t.ctx.force = false;
    }
}

// With no shipped table the step must throw and leave nothing behind; a leftover file would count
// as existing and block the second, unforced run. The table mixes lines with and without a comma,
// so any reformatting would show.
TEST(DeltaTStep, CopiesTheShippedTableByteForByte) {
    Tree t;
    EXPECT_THROW(run_step("deltat", t.ctx), std::runtime_error);
    EXPECT_FALSE(std::filesystem::exists(t.ctx.root / "deltat.dat"));
    const std::string table = "1998, 63\r\n1999 64\r\n2000, 64.5\r\n";
    write_bytes(t.ctx.shipped / "deltat.dat", table);
    run_step("deltat", t.ctx);
    EXPECT_EQ(read_bytes(t.ctx.root / "deltat.dat"), table);
}

TEST(DefaultsStep, WritesTheDefaultsText) {
    Tree t;
    run_step("defaults", t.ctx);
    EXPECT_EQ(read_bytes(t.ctx.root / "defaults.dat"), defaults_file_text());
}

// The star's data take 14 bytes and the name 10, padded with blanks: "Regulus" and three blanks.
TEST(SpecialStarStep, WritesOneRecordOfTwentyFourBytes) {
    Tree t;
    run_step("special-star", t.ctx);
    const std::string file = read_bytes(t.ctx.root / "starcats" / "special.dat");
    ASSERT_EQ(file.size(), 24u);
    EXPECT_EQ(file.substr(14), "Regulus   ");
}

// Word k (0 to 2) of an observatory's record: longitude, rho cos phi', rho sin phi'. Records are 6
// bytes long and indexed by code, with the low byte first. The casts to unsigned char stop bytes
// above 127 from spreading their sign: 4 and 249 give 63748, which as a signed word is -1788. The
// caller must have checked the file's size.
int16_t record_word(const std::string& file, int code, int k) {
    const size_t at = static_cast<size_t>(code) * 6 + static_cast<size_t>(2 * k);
    return static_cast<int16_t>(static_cast<unsigned char>(file[at]) | (static_cast<unsigned char>(file[at + 1]) << 8));
}

// Runs the step first on the project's own list alone, then with an MPC list added, and compares
// the two files. One record for each code from 0 to 999 makes 6000 bytes.
TEST(ObservatoryStep, FillsThousandRecordsFromTheShippedListAndTheMpcList) {
    Tree t;
    t.ctx.shipped = ZELMAR_SOURCE_DIR "/data";
    run_step("observatories", t.ctx);
    const std::string shipped = read_bytes(t.ctx.root / "asteroid" / "observty.iau");
    ASSERT_EQ(shipped.size(), 6000u);
    // Codes the shipped list must hold, with the signs of their places.
    const struct { int code; bool south; } known[] = {
        {0, false}, {304, true}, {309, true}, {413, true}, {493, false}, {511, false}, {568, false},
        {675, false}, {691, false}, {705, false}, {809, true}, {950, false},
    };
    for (const auto& k : known) {
        EXPECT_LT(record_word(shipped, k.code, 1), -200) << k.code;  // rho cos phi' above 0.47
        // Both rho terms are stored with their sign reversed, so a southern place, whose rho sin
        // phi' is negative, has a positive third word.
        EXPECT_EQ(record_word(shipped, k.code, 2) > 0, k.south) << k.code;
    }
    // Longitudes are in hundredths of a degree. 34212 would exceed the 32767 a signed word can
    // hold, so 342.12 - 360 = -17.88 is stored instead; 204.53 fits and stays positive as 20453.
    EXPECT_EQ(record_word(shipped, 950, 0), -1788);  // La Palma, 342.12 E, stored negative
    for (int k = 0; k < 3; ++k) EXPECT_EQ(record_word(shipped, 500, k), 0);  // the Earth's centre
    EXPECT_EQ(record_word(shipped, 1, 1), 0);  // a code without observatory holds zeros

    // The list has lines that are no observatories, and values that touch without a blank, as in
    // 0.72327-0.68855. G96 has a letter in its code, so it has no place in a file indexed by
    // number.
    write_bytes(t.dir.path() / "ObsCodes.html",
                "<pre>\nCode  Long.   cos      sin    Name\n"
                "474 170.46540 0.72327-0.68855 Mount John Observatory, Lake Tekapo\n"
                "500   0.0000 0.62411 +0.77873 A list that gets the geocentre wrong\n"
                "568 204.53000 0.94200 +0.33700 Mauna Kea (revised)\n"
                "G96 249.21128 0.845111+0.533614Mt. Lemmon Survey\n</pre>\n");
    t.ctx.inputs["obscodes"] = t.dir.path() / "ObsCodes.html";
    // The first run left an observatory file, which an unforced run would keep.
    t.ctx.force = true;
    run_step("observatories", t.ctx);
    const std::string merged = read_bytes(t.ctx.root / "asteroid" / "observty.iau");
    // 170.46540 degrees is 17046.54 hundredths, rounded to 17047.
    EXPECT_EQ(record_word(merged, 474, 0), 17047);
    EXPECT_EQ(record_word(merged, 474, 2), 294);   // -(-0.68855) * 426.35 = 293.57
    EXPECT_EQ(record_word(merged, 568, 0), 20453);
    // -0.94200 * 426.35 = -401.62, rounded to -402.
    EXPECT_EQ(record_word(merged, 568, 1), -402);  // the MPC list takes precedence
    // The geocentre stays at zero whatever the list says; its 0.62411 would otherwise give -266.
    for (int k = 0; k < 3; ++k) EXPECT_EQ(record_word(merged, 500, k), 0);
    EXPECT_EQ(merged.substr(809 * 6, 6), shipped.substr(809 * 6, 6));  // the rest is kept
}

// No input path is set, so the step falls back to the installed package's file, and without an
// MPCORB input every record comes from there.
TEST(AsteroidStepOnRealData, ConvertsTheKstarsOrbits) {
    if (!std::filesystem::exists(kKstarsAsteroids))
        GTEST_SKIP() << kKstarsAsteroids << " is missing: apt-get install kstars-data";
    Tree t;
    const StepReport report = run_step("asteroids", t.ctx);
    const std::string file = read_bytes(t.ctx.root / "asteroid" / "asteroid.dat");
    ASSERT_EQ(file.size() % 128, 0u);
    const size_t count = file.size() / 128;
    // Every numbered object of the package's export, 919 of them above 99999 in packed form.
    EXPECT_EQ(count, 3808u);
    for (const auto& line : report.lines) std::cout << "    " << line << "\n";
    long previous = 0, packed = 0;
    std::map<long, std::string> big;
    for (size_t k = 0; k < count; ++k) {
        const std::string record = file.substr(k * 128, 128);
        const double number = elements::asteroid_number_value(record.substr(0, 5));
        // Strictly greater than the previous number, starting from 0, which rules out wrong order,
        // duplicates and numbers that do not decode to a positive value.
        ASSERT_GT(number, previous) << "record " << k + 1;  // ascending, no duplicates
        previous = static_cast<long>(number);
        if (number > 99999) {
            ++packed;
            // Packing the decoded number again must give the same five characters, so reader and
            // writer agree on the form.
            ASSERT_EQ(record.substr(0, 5), elements::pack_asteroid_number(previous).value()) << "record " << k + 1;
            big[previous] = record.substr(0, 20);
        }
        ASSERT_EQ(record.substr(20, 8), "2000    ") << "record " << k + 1;
        ASSERT_EQ(record[127], '\r');
        ASSERT_NE(field_value(record, 28, 10), 0) << "record " << k + 1;  // never read as a perihelion date
        ASSERT_GT(field_value(record, 92, 10), 0) << "record " << k + 1;
        ASSERT_GE(field_value(record, 124, 3), 1) << "record " << k + 1;
        const double g = field_value(record, 120, 4);
        ASSERT_TRUE(g > 0 && g < 1) << "record " << k + 1;
    }
    EXPECT_EQ(packed, 919);
    // The dwarf planets and large trans-Neptunian objects that the plain field left out.
    const struct { long number; const char* ident; } dwarfs[] = {
        {136199, "D6199Eris           "}, {136108, "D6108Haumea         "}, {136472, "D6472Makemake       "},
        {225088, "M5088Gonggong       "}, {120347, "C0347Salacia        "}, {174567, "H4567Varda          "},
    };
    // A number that is absent from the map yields an empty string, so the comparison fails and
    // names it. 136199 is 13 and 6199, written D6199.
    for (const auto& d : dwarfs) EXPECT_EQ(big[d.number], d.ident) << d.number;
    // (1) Ceres: a 2.77 AU, e 0.079, i 10.6 degrees, H 3.3, 939 km, epoch 2022 Aug 9.
    const std::string ceres = file.substr(0, 128);
    EXPECT_EQ(ceres.substr(0, 20), "1    Ceres          ");
    EXPECT_NEAR(field_value(ceres, 92, 10), 2.7666, 0.001);
    EXPECT_NEAR(field_value(ceres, 82, 10), 0.0786, 0.001);
    EXPECT_NEAR(field_value(ceres, 72, 10), 10.587, 0.01);
    EXPECT_NEAR(field_value(ceres, 62, 10), 80.27, 0.05);
    // The perihelion distance must equal a(1 - e) computed from the record's own rounded fields,
    // about 2.549 AU here, so the three stay consistent for a reader that uses any of them.
    EXPECT_NEAR(field_value(ceres, 102, 10), field_value(ceres, 92, 10) * (1 - field_value(ceres, 82, 10)), 1e-6);
    EXPECT_NEAR(field_value(ceres, 112, 4), 3.33, 0.05);
    EXPECT_NEAR(field_value(ceres, 124, 3), 939, 2);
    EXPECT_EQ(ceres.substr(38, 14), "20228 9       ");
}

}  // namespace
}  // namespace zelmar::data
