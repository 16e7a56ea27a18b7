// The Minor Planet Center's orbit files as users keep them: MPCORB lines (MPCORB.DAT,
// NumObs.txt), gzip-compressed or not, and the JSON export.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "data/mpcorb.hpp"
#include "data/orbit_file.hpp"
#include "test_support/run_binary.hpp"
#include "test_support/temp_dir.hpp"

namespace zelmar::data {
namespace {

namespace fs = std::filesystem;

// Lines in MPCORB's published columns: number 1-5 (packed above 99999), H 9-13, G 15-19,
// epoch 21-25, M 27-35, peri 38-46, node 49-57, incl 60-68, e 71-79, n 81-91, a 93-103,
// readable designation 167-194.
const std::string kCeres =
    "00001    3.34  0.15 K2555 188.70269   73.27343   80.25221   10.58780  0.0794013  0.21424651   2.7660512  0 "
    "E2024-V47  7330 125 1801-2024 0.80 M-v 30k MPCLINUX   4000      (1) Ceres              20241101";
// Overwrites as many characters as the text has, from the 1-based column given, so the line keeps
// its length and the later fields stay in their columns. A text must therefore fill its field,
// blanks included: " 35.89492" is nine characters for columns 49-57. A column beyond the end of
// the line makes replace throw std::out_of_range.
std::string with_columns(std::string line, size_t first, const std::string& text) {
    line.replace(first - 1, text.size(), text);
    return line;
}
// Eris starts as a copy of the Ceres line, so whatever isn't overwritten, such as the epoch, G and
// the daily motion, is still that of Ceres. The packed number D6199 reads as D = 13, then 6199: 13
// x 10000 + 6199 = 136199.
const std::string kEris = with_columns(
    with_columns(with_columns(with_columns(with_columns(with_columns(with_columns(kCeres, 1, "D6199"), 9, "-1.12"),
                                                        27, "211.13642"),
                                           38, "151.29838"),
                              49, " 35.89492"),
                 60, " 43.86835"),
    71, "0.4360606");
// The text starts at column 167, left of where "(1) Ceres" begins in the copied line. The first
// blank after Eris falls on column 180 and clears the last letter of Ceres.
const std::string kErisLine = with_columns(with_columns(kEris, 93, " 67.9964331"), 167, "(136199) Eris              ");
// The first columns hold a packed provisional designation instead of a number. A reader has to
// count this line but leave it out of the numbered orbits.
const std::string kUnnumbered =
    "K24A01A 18.1   0.15 K2555 188.70269   73.27343   80.25221   10.58780  0.0794013  0.21424651   2.7660512  0 "
    "E2024-V47  7330 125 1801-2024 0.80 M-v 30k MPCLINUX   4000     2024 AA1               20241101";
// Four lines, one of them blank, which matter for the line counts expected below. The dashes are
// as wide as an orbit line, 202 characters, so length alone doesn't tell the two apart.
const std::string kHeader =
    "MINOR PLANET CENTER ORBIT DATABASE (MPCORB)\n\n"
    "Des'n     H     G   Epoch     M        Peri.      Node       Incl.       e            n           a        Reference\n" +
    std::string(202, '-') + "\n";

// The export's objects, as documented for mpcorb_extended.json (numbers as JSON numbers).
const std::string kJson = R"json([
 {"Number":"(1)","Name":"Ceres","Principal_desig":"A899 OF","H":3.34,"G":0.15,"Epoch":2460800.5,
  "M":188.70269,"Peri":73.27343,"Node":80.25221,"i":10.5878,"e":0.0794013,"n":0.21424651,"a":2.7660512},
 {"Principal_desig":"2024 AA1","H":18.1,"Epoch":2460800.5,"M":1,"Peri":2,"Node":3,"i":4,"e":0.1,"a":2.2},
 {"Number":"(136199)","Name":"Eris","Principal_desig":"2003 UB313","H":-1.12,"Epoch":2460800.5,
  "M":211.13642,"Peri":151.29838,"Node":35.89492,"i":43.86835,"e":0.4360606,"a":67.9964331}
])json";

// Binary mode keeps the CR LF and gzip bytes as given. The temporary stream is closed at the end
// of the statement, so the file is complete before anyone opens it.
void write_plain(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// Returns void because the ASSERT macros leave a function with a plain return. A failure here ends
// this helper, not the test that called it.
void write_gzip(const fs::path& path, const std::string& bytes) {
    gzFile f = gzopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    // gzwrite returns the number of uncompressed bytes it took, so the result is compared with the
    // input size and not with the size of the file.
    ASSERT_EQ(gzwrite(f, bytes.data(), static_cast<unsigned>(bytes.size())), static_cast<int>(bytes.size()));
    // Closing writes out what zlib still buffers and the gzip trailer; without it the file would
    // be cut short.
    gzclose(f);
}

void expect_ceres_and_eris(const OrbitFile& got) {
    // Stops here when the count is wrong, since the lines below index both entries. Exactly two
    // also proves that 2024 AA1 was left out where the input has it.
    ASSERT_EQ(got.numbered.size(), 2u);
    EXPECT_EQ(got.numbered[0].number, 1);
    EXPECT_EQ(got.numbered[0].name, "Ceres");
    // K2555 unpacks to K = 20, year 25, month 5, day 5. The JSON export gives the same day as
    // Julian date 2460800.5, which is 0 h on 2025 May 5, so one set of expectations serves both
    // formats.
    EXPECT_EQ(got.numbered[0].epoch_year, 2025);
    EXPECT_EQ(got.numbered[0].epoch_month, 5);
    EXPECT_EQ(got.numbered[0].epoch_day, 5);
    EXPECT_EQ(got.numbered[0].mean_anomaly_deg, 188.70269);
    EXPECT_EQ(got.numbered[1].number, 136199);
    EXPECT_EQ(got.numbered[1].name, "Eris");
    EXPECT_EQ(got.numbered[1].inclination_deg, 43.86835);
    EXPECT_EQ(got.numbered[1].semimajor_axis_au, 67.9964331);
    // Neither format's sample gives the perihelion distance, so it has to come from a(1 - e), here
    // about 38.346 AU. Being a computed value it is compared with a few units of rounding allowed,
    // unlike the fields read straight from the text.
    EXPECT_DOUBLE_EQ(got.numbered[1].perihelion_distance_au, 67.9964331 * (1 - 0.4360606));
}

TEST(OrbitFile, EveryKindAndPackingGivesTheSameOrbits) {
    test_support::TempDir dir;
    const std::string mpcorb = kHeader + kCeres + "\n" + kUnnumbered + "\n" + kErisLine + "\n";
    const std::string numobs = kCeres + "\r\n" + kErisLine + "\r\n";  // no header, CR LF
    // The entries count the lines of an MPCORB file, header and blank line included: 4 + 3 = 7
    // with the header, 2 for the bare lines. For JSON they count objects, 3 with the unnumbered
    // one.
    const struct { const char* name; std::string bytes; bool gzip; const char* kind; long entries; } cases[] = {
        {"MPCORB.DAT", mpcorb, false, "MPCORB lines", 7},
        {"MPCORB.DAT.gz", mpcorb, true, "MPCORB lines, gzip", 7},
        {"NumObs.txt", numobs, false, "MPCORB lines", 2},
        {"NumObs.txt.gz", numobs, true, "MPCORB lines, gzip", 2},
        {"mpcorb_extended.json", kJson, false, "JSON export", 3},
        {"mpcorb_extended.json.gz", kJson, true, "JSON export, gzip", 3},
        {"orbits", "\n  " + kJson, true, "JSON export, gzip", 3},  // told by the content
    };
    for (const auto& c : cases) {
        const fs::path path = dir.path() / c.name;
        if (c.gzip) write_gzip(path, c.bytes);
        else write_plain(path, c.bytes);
        const OrbitFile got = read_orbit_file(path);
        // Adds the file name to failures reported inside the shared check, which doesn't know
        // which case it is looking at.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(got.kind, c.kind);
        EXPECT_EQ(got.entries, c.entries);
        expect_ceres_and_eris(got);
    }
}

TEST(OrbitFile, DamageIsReportedWithTheFileName) {
    test_support::TempDir dir;
    write_gzip(dir.path() / "whole.gz", kHeader + kCeres + "\n" + kErisLine + "\n");
    std::ifstream in(dir.path() / "whole.gz", std::ios::binary);
    const std::string gz(std::istreambuf_iterator<char>(in), {});
    const struct { const char* name; std::string bytes; const char* says; } cases[] = {
        {"cut.gz", gz.substr(0, gz.size() / 2), "damaged"},
        {"broken.json", "[{\"Number\":\"(1)\",", "not the MPC's JSON export"},
        // The parser held an object whole: one endless name was memory without end.
        {"endless.json", "[{\"Number\":\"(1)\",\"Name\":\"" + std::string(20 << 20, 'x') + "\"}]",
         "an object of more than 16 MB, which no orbit is"},
    };
    for (const auto& c : cases) {
        write_plain(dir.path() / c.name, c.bytes);
        try {
            read_orbit_file(dir.path() / c.name);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.name), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
    }
    EXPECT_THROW(read_orbit_file(dir.path() / "absent"), std::runtime_error);
}

// strtod took "nan", "inf" and "0x1p-1" as numbers of the columns; orbits that are none were
// kept. Lines of another file (one of 2 GiB without a line end) were held whole in memory.
TEST(OrbitFile, ImpossibleOrbitsAndOverlongLinesAreLeftOut) {
    test_support::TempDir dir;
    const struct { const char* column_71; bool kept; const char* refused; } cases[] = {
        {"0.0794013", true, ""},
        {"      nan", false, ""},  // not read: not a number of the columns
        {"      inf", false, ""},
        {"   0x1p-1", false, ""},
        {"-0.100000", false, "(1) Ceres: eccentricity -0.1 is negative"},
        {"1.5000000", false, "(1) Ceres: eccentricity 1.5 with a semi-major axis is no closed orbit"},
    };
    for (const auto& c : cases) {
        std::istringstream in(with_columns(kCeres, 71, c.column_71) + "\n");
        const MpcorbOrbits got = read_mpcorb(in);
        EXPECT_EQ(got.numbered.size(), c.kept ? 1u : 0u) << c.column_71;
        EXPECT_EQ(got.refused.count, *c.refused ? 1 : 0) << c.column_71;
        if (*c.refused) {
            EXPECT_EQ(got.refused.named, std::vector<std::string>{c.refused});
        }
    }
    // A line of a million characters between two orbits is passed over; Eris given twice is
    // kept once, with its later orbit.
    const std::string eris_again = with_columns(kErisLine, 27, "999.00000");
    std::istringstream in(kCeres + "\n" + std::string(1'000'000, 'x') + "\n" + kErisLine + "\n" + eris_again);
    const MpcorbOrbits got = read_mpcorb(in);
    EXPECT_EQ(got.lines, 4);
    ASSERT_EQ(got.numbered.size(), 2u);
    EXPECT_EQ(got.numbered[0].number, 1);
    EXPECT_EQ(got.numbered[1].number, 136199);
    EXPECT_EQ(got.numbered[1].mean_anomaly_deg, 999);
}

// A gzip of a few hundred KB that inflates to 384 MiB without a line end was read into memory
// whole (std::getline): a reader held to 160 MB of address space ran out. It reads a line at
// a time, so the limit is never near. Not under AddressSanitizer, which reserves terabytes.
TEST(OrbitFile, AFileThatInflatesToHundredsOfMegabytesIsReadInLittleMemory) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "address space limits do not hold under AddressSanitizer (the release tests run this)";
#else
    test_support::TempDir dir;
    const fs::path bomb = dir.path() / "MPCORB.DAT.gz";
    {
        gzFile f = gzopen(bomb.c_str(), "wb9");
        ASSERT_NE(f, nullptr);
        const std::string block(1 << 20, ' ');
        for (int k = 0; k < 384; ++k) ASSERT_EQ(gzwrite(f, block.data(), static_cast<unsigned>(block.size())), 1 << 20);
        const std::string tail = "\n" + kCeres + "\n";
        gzwrite(f, tail.data(), static_cast<unsigned>(tail.size()));
        gzclose(f);
    }
    ASSERT_LT(fs::file_size(bomb), 2u << 20);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        rlimit low{160u << 20, 160u << 20};
        ::setrlimit(RLIMIT_AS, &low);
        try {
            const OrbitFile got = read_orbit_file(bomb);
            ::_exit(got.numbered.size() == 1 && got.numbered[0].number == 1 ? 0 : 3);
        } catch (...) {
            ::_exit(4);  // std::bad_alloc
        }
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "3: Ceres not read; 4: out of memory";
#endif
}

// The first two cases show that a number may come as "(5)" or 5, and the epoch and mean anomaly as
// strings or numbers. The others have to give an empty result instead of an exception, even where
// the value isn't an object.
TEST(MpcJsonOrbit, UnnumberedOrIncompleteObjectsAreLeftOut) {
    const struct { const char* json; bool numbered; } cases[] = {
        {R"j({"Number":"(5)","Epoch":2460800.5,"M":1,"Peri":2,"Node":3,"i":4,"e":0.1,"a":2.5,"H":9})j", true},
        {R"j({"Number":5,"Epoch":"2460800.5","M":"1","Peri":2,"Node":3,"i":4,"e":0.1,"a":2.5,"H":9})j", true},
        {R"j({"Number":"(5)","Epoch":2460800.5,"M":1,"Peri":2,"Node":3,"i":4,"e":0.1,"a":2.5})j", false},  // no H
        {R"j({"Number":"(5x)","Epoch":2460800.5,"M":1,"Peri":2,"Node":3,"i":4,"e":0.1,"a":2.5,"H":9})j", false},
        {R"j({"Principal_desig":"2024 AA","Epoch":2460800.5,"M":1,"Peri":2,"Node":3,"i":4,"e":0.1,"a":2.5,"H":9})j", false},
        // An epoch no calendar date of the file can hold (found by fuzzing: it overflowed the year).
        {R"j({"Number":"(1)","Epoch":246060044444444444444444444.5,"M":1,"Peri":2,"Node":3,"i":4,"e":0.1,"a":2.5,"H":9})j", false},
        {R"j({"Number":"(1)","Epoch":-1e9,"M":1,"Peri":2,"Node":3,"i":4,"e":0.1,"a":2.5,"H":9})j", false},
        {R"j([1, 2])j", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parse_mpc_json_orbit(nlohmann::json::parse(c.json)).has_value(), c.numbered) << c.json;
    const auto named = parse_mpc_json_orbit(nlohmann::json::parse(
        R"j({"Number":"(5)","Principal_desig":"1845 XA","Epoch":2460800.75,"M":10,"Peri":2,"Node":3,"i":4,"e":0.1,"a":2.5,"H":9})j"));
    ASSERT_TRUE(named);
    EXPECT_EQ(named->name, "1845 XA");  // no name: the designation
    EXPECT_EQ(named->epoch_day, 5);     // 2025 May 5.25 moves to 0 h, the mean anomaly with it
    // The object gives no daily motion, but a = 2.5 implies 0.9856 / 2.5^1.5, about 0.249 degrees
    // a day. Going back a quarter of a day takes about 0.062 off the 10 degrees.
    EXPECT_LT(named->mean_anomaly_deg, 10);
}

// Runs the real program twice on one tree: first to build it from the installed package, then with
// --force to put new orbits into the asteroid file alone.
TEST(OrbitRefresh, OnlyTheElementsOfAnExistingTreeAreRewritten) {
    if (!fs::exists("/usr/share/kstars/asteroids.dat")) GTEST_SKIP() << "kstars-data is not installed";
    test_support::TempDir dir;
    const fs::path root = dir.path() / "tree";
    const auto first = test_support::run_binary(ZELMAR3_DATA_BINARY, {"--root", root.string(), "--only", "asteroids,deltat"});
    ASSERT_EQ(first.status, 0) << first.output;
    const fs::path elements = root / "asteroid" / "asteroid.dat";
    // Taken before the second run, to show at the end that a step not named in --only leaves its
    // file untouched.
    const auto deltat_time = fs::last_write_time(root / "deltat.dat");
    std::ifstream before_in(elements, std::ios::binary);
    const std::string before(std::istreambuf_iterator<char>(before_in), {});
    EXPECT_EQ(before.substr(38, 14), "20228 9       ");  // Ceres at the package's epoch

    write_gzip(dir.path() / "MPCORB.DAT.gz", kHeader + kCeres + "\n" + kErisLine + "\n");
    const auto refresh = test_support::run_binary(
        ZELMAR3_DATA_BINARY,
        {"--root", root.string(), "--only", "asteroids", "--force", "--mpcorb", (dir.path() / "MPCORB.DAT.gz").string()});
    ASSERT_EQ(refresh.status, 0) << refresh.output;
    // Six lines are the four of the header and the two orbits.
    EXPECT_NE(refresh.output.find("MPCORB.DAT.gz (MPCORB lines, gzip): 6 lines, 2 numbered asteroids"), std::string::npos)
        << refresh.output;
    EXPECT_NE(refresh.output.find("3808 asteroids, sorted by number, 2 orbits from MPCORB"), std::string::npos)
        << refresh.output;
    std::ifstream after_in(elements, std::ios::binary);
    const std::string after(std::istreambuf_iterator<char>(after_in), {});
    // New elements go into the existing records, so the size may not change. Checking it first
    // also keeps the byte offsets below comparable.
    ASSERT_EQ(after.size(), before.size());
    // Year 2025, month 5, day 5: the epoch K2555 of the Ceres line, in the place where the
    // package's epoch stood.
    EXPECT_EQ(after.substr(38, 14), "20255 5       ");  // Ceres at MPCORB's epoch
    // The second 128-byte record belongs to an asteroid the orbit file doesn't list, so it has to
    // stay the same byte for byte.
    EXPECT_EQ(after.substr(128, 128), before.substr(128, 128));  // Pallas as it was
    EXPECT_EQ(fs::last_write_time(root / "deltat.dat"), deltat_time);
}

}  // namespace
}  // namespace zelmar::data
