// The astrometry entry through its screen with key scripts: records read from a source file in
// the 80-column layout, the shift keys, the default observatory code, lines that are not
// observations, manual entry, the pairing pass, and files that survive a failed write.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <sstream>

#include "astrometry/astrometry_entry.hpp"
#include "astrometry/astrometry_record.hpp"
#include "astrometry/mpc_lines.hpp"
#include "review/review_fixture.hpp"
#include "test_support/scripted_platform.hpp"
#include "test_support/temp_dir.hpp"

namespace zelmar::astrometry {
namespace {

namespace fs = std::filesystem;
using test_support::mpc_line;

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void write_file(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// The 55 bytes of an asteroid record as the entry writes them.
std::string asteroid_bytes(const std::string& number4, const std::string& rest) {
    return number4 + rest + " 0.000 0.000\r";
}

class AstrometryEntry : public ::testing::Test {
protected:
    fs::path root() const { return dir_.path(); }
    fs::path asteroid_dir() const { return dir_.path() / "asteroid"; }
    // Runs the entry with the keys; the header asks for asteroid 4, star PPM 123456, default
    // observatory 511 and the date 2023 3 7.
    std::unique_ptr<platform::Platform> run(const std::string& source_name, const std::string& line_keys) {
        fs::create_directories(asteroid_dir());
        auto p = test_support::scripted_platform(root(), "4{ENTER}123456{ENTER}511{ENTER}2023{ENTER}3{ENTER}7{ENTER}" +
                                                             source_name + "{ENTER}" + line_keys);
        enter_astrometry(*p, "   ");
        return p;
    }
    std::string ast() const { return read_file(asteroid_dir() / "20230307.ast"); }
    std::string str() const { return read_file(asteroid_dir() / "20230307.str"); }

private:
    test_support::TempDir dir_;
};

const std::string kLine1 = mpc_line("     4", "2023 03 07.12345 ", "05 12 03.456", "-12 34 56.78", "809");
const std::string kLine2 = mpc_line("     4", "2023 03 07.20000 ", "05 12 04.000", "-12 34 50.00", "809");

TEST_F(AstrometryEntry, CrLfLinesAreOneObservationEach) {
    write_file(asteroid_dir() / "obs.txt", kLine1 + "\r\n" + kLine2 + "\r\n");
    const auto p = run("\\asteroid\\obs.txt", "13n");
    EXPECT_EQ(ast(), asteroid_bytes("4   ", "20230307.12345051203.456-123456.788091"));
    EXPECT_EQ(str(), "123456" "20230307.20000051204.000-123450.00" "8091" " 0.000 0.000\r");
}

TEST_F(AstrometryEntry, LastLineWithoutALineEndIsRead) {
    write_file(asteroid_dir() / "obs.txt", kLine1 + "\n" + kLine2);
    run("\\asteroid\\obs.txt", "11n");
    EXPECT_EQ(ast().size(), 2u * kAsteroidRecordBytes);
}

TEST_F(AstrometryEntry, ShiftKeysLineUpColumnsForOneLine) {
    // Three columns to the right: three presses of f5 line it up; the next line starts at 0.
    write_file(asteroid_dir() / "obs.txt", "   " + kLine1 + "\n" + kLine2 + "\n");
    const auto p = run("\\asteroid\\obs.txt", "5551" "1n");
    const std::string bytes = ast();
    ASSERT_EQ(bytes.size(), 2u * kAsteroidRecordBytes);
    EXPECT_EQ(bytes.substr(0, 55), asteroid_bytes("4   ", "20230307.12345051203.456-123456.788091"));
    EXPECT_EQ(bytes.substr(55), asteroid_bytes("4   ", "20230307.20000051204.000-123450.008091"));
    // f6 moves the other way: one blank in front shows the line one place to the right.
    write_file(asteroid_dir() / "one.txt", kLine1 + "\n");
    const auto q = run("\\asteroid\\one.txt", "68n");
    EXPECT_EQ(q->console.row_text(12).substr(0, 20), " " + kLine1.substr(0, 19));
}

TEST_F(AstrometryEntry, BlankOrZeroObservatoryCodeTakesTheHeadersDefault) {
    const std::string blank = mpc_line("     4", "2023 03 07.12345 ", "05 12 03.456", "-12 34 56.78", "");
    const std::string zero = mpc_line("     4", "2023 03 07.20000 ", "05 12 04.000", "-12 34 50.00", "000");
    write_file(asteroid_dir() / "obs.txt", blank + "\n" + zero + "\n");
    run("\\asteroid\\obs.txt", "11n");
    const std::string bytes = ast();
    ASSERT_EQ(bytes.size(), 2u * kAsteroidRecordBytes);
    EXPECT_EQ(bytes.substr(38, 3), "511");
    EXPECT_EQ(bytes.substr(55 + 38, 3), "511");
}

TEST_F(AstrometryEntry, ACodeWithALetterIsAnObservatoryOfItsOwnNotTheDefault) {
    const std::string j75 = mpc_line("     4", "2023 03 07.12345 ", "05 12 03.456", "-12 34 56.78", "J75");
    write_file(asteroid_dir() / "obs.txt", j75 + "\n");
    const auto p = run("\\asteroid\\obs.txt", "1n");
    EXPECT_EQ(ast().substr(38, 3), "J75");
    EXPECT_EQ(p->console.row_text(20).substr(0, 29), "This observatory not in file!");
}

TEST_F(AstrometryEntry, ALineNotInTheLayoutIsNamedAndNeverSaved) {
    // A heading line and an empty line among the observations: f1 on them saves nothing and
    // says which line it was.
    write_file(asteroid_dir() / "obs.txt", "COD 809\n\n" + kLine1 + "\n");
    const auto p = run("\\asteroid\\obs.txt", "1" "1" "1" "n");
    EXPECT_EQ(ast(), asteroid_bytes("4   ", "20230307.12345051203.456-123456.788091"));

    write_file(asteroid_dir() / "bad.txt", "COD 809\n" + kLine1 + "\n");
    const auto q = run("\\asteroid\\bad.txt", "1" "9" "n");
    EXPECT_NE(q->console.row_text(13).find("Line 1 is not in the 80-column layout"), std::string::npos)
        << q->console.row_text(13);
}

TEST_F(AstrometryEntry, APositionThatCannotBeSavedIsSaidAndAskedAgain) {
    // The file's scratch copy cannot be made (a directory holds its name): f1 saves nothing,
    // says so, and the line waits for another key.
    write_file(asteroid_dir() / "obs.txt", kLine1 + "\n");
    fs::create_directories(asteroid_dir() / "20230307.ast$");
    const auto p = run("\\asteroid\\obs.txt", "1" "9" "n");
    EXPECT_NE(p->console.row_text(13).find("the position was not saved"), std::string::npos) << p->console.row_text(13);
    EXPECT_EQ(p->console.row_text(13).rfind("Error: ", 0), 0u) << p->console.row_text(13);
    EXPECT_EQ(ast(), "");
}

TEST_F(AstrometryEntry, ManualEntryStoresTheTypedValues) {
    // Year, month, day, code, RA h m s, Dec d m s, weight; then f3 saves a star position.
    const auto p = run("", "2023{ENTER}3{ENTER}07.5{ENTER}{ENTER}5{ENTER}12{ENTER}3.5{ENTER}-12{ENTER}34{ENTER}"
                           "56.7{ENTER}2{ENTER}" "3" "n");
    EXPECT_EQ(str(), "123456" "20233 07.5    5 123.5   -123456.7 " "5112" " 0.000 0.000\r");
    EXPECT_EQ(ast(), "");
}

TEST_F(AstrometryEntry, SourceFileThatCannotBeOpenedIsReportedAndAskedAgain) {
    write_file(asteroid_dir() / "obs.txt", kLine1 + "\n");
    const auto p = run("\\asteroid\\none.txt", "{UP}{UP}{UP}{UP}{UP}{UP}{UP}");
    EXPECT_EQ(p->console.row_text(8).substr(34, 22), "Error:  File not found");
}

TEST_F(AstrometryEntry, ASourceFileIsNamedByAPathOfTheMachine) {
    write_file(asteroid_dir() / "obs.txt", kLine1 + "\n");
    run((asteroid_dir() / "obs.txt").string(), "1n");
    EXPECT_EQ(ast(), asteroid_bytes("4   ", "20230307.12345051203.456-123456.788091"));
}

// The header typed as a user would, the date as "yyyy mm dd".
std::unique_ptr<platform::Platform> run_header(const fs::path& root, const std::string& keys) {
    fs::create_directories(root / "asteroid");
    auto p = test_support::scripted_platform(root, "4{ENTER}123456{ENTER}511{ENTER}" + keys);
    try {
        enter_astrometry(*p, "tst");
    } catch (const platform::ScriptEnded&) {
    }
    return p;
}

TEST_F(AstrometryEntry, TheDateGoesPartByPartAndARefusedPartSaysWhy) {
    write_file(asteroid_dir() / "obs.txt", kLine1 + "\n");
    run_header(root(), "2023 03 07 \\asteroid\\obs.txt{ENTER}1n");
    EXPECT_EQ(ast(), asteroid_bytes("4   ", "20230307.12345051203.456-123456.788091"));
    const struct { const char* keys; const char* says; } cases[] = {
        {"1700 ", "A year is 1800 to 2200."},
        {"2023 13 ", "A month is 1 to 12."},
        {"2023/3/32/", "A day is 1 to 31."},
    };
    for (const auto& c : cases) {
        const auto p = run_header(root(), c.keys);
        EXPECT_EQ(p->console.row_text(5).substr(0, 61), (std::string(c.says) + std::string(61, ' ')).substr(0, 61)) << c.keys;
    }
}

TEST_F(AstrometryEntry, ADateWithNoEventOfTheAsteroidIsSaid) {
    events::EventRecord vesta = review::test::asteroid_event("4 Vesta");
    vesta.date_text = " 2023 Mar 8 ";
    const auto occelmnt = [&](const std::vector<events::EventRecord>& events) {
        write_file(asteroid_dir() / "occelmnt.tst", review::test::occelmnt_text(events));
    };
    const std::string keys = "2023 3 7 ";  // the keys end in the source file field
    auto p = run_header(root(), keys);
    EXPECT_EQ(p->console.row_text(5).substr(0, 50), "No OCCELMNT.tst: the date 2023 3 7 is not checked.");
    occelmnt({vesta, review::test::asteroid_event("5 Astraea")});
    p = run_header(root(), keys);
    EXPECT_EQ(p->console.row_text(5).substr(0, 52), "No event of asteroid 4 on 2023 3 7 in OCCELMNT.tst. ");
    vesta.date_text = " 2023 Mar 7 ";
    occelmnt({vesta});
    p = run_header(root(), keys);
    EXPECT_EQ(p->console.row_text(5), std::string(80, ' '));
}

TEST_F(AstrometryEntry, EnteringTwiceForOneDateAppends) {
    write_file(asteroid_dir() / "obs.txt", kLine1 + "\n");
    run("\\asteroid\\obs.txt", "1y{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}1n");
    EXPECT_EQ(ast().size(), 2u * kAsteroidRecordBytes);
}

TEST_F(AstrometryEntry, LeftBeforeADateWasTypedWritesNothing) {
    fs::create_directories(asteroid_dir());
    auto p = test_support::scripted_platform(root(), "{ESC}");
    enter_astrometry(*p, "   ");
    EXPECT_TRUE(fs::is_empty(asteroid_dir()));
}

TEST(AstrometryFileNames, MonthAndDayGetTheirLeadingZero) {
    EXPECT_EQ(astrometry_date_name("2023", "8 ", "7 "), "20230807");
    EXPECT_EQ(astrometry_date_name("1997", "11", "30"), "19971130");
    EXPECT_EQ(astrometry_path("20230807", AstrometryKind::star), "\\zelmar\\asteroid\\20230807.str");
}

TEST(AstrometryRecordNumbers, FromTheLengthOfTheFile) {
    const struct { long length; long next, rounded, whole; } cases[] = {
        {0, 1, 0, 0}, {54, 2, 1, 0}, {55, 2, 1, 1}, {82, 2, 2, 1}, {109, 3, 2, 1}, {110, 3, 2, 2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(next_record_number(c.length, AstrometryKind::asteroid), c.next) << c.length;
        EXPECT_EQ(rounded_record_count(c.length, AstrometryKind::asteroid), c.rounded) << c.length;
        EXPECT_EQ(whole_record_count(c.length, AstrometryKind::asteroid), c.whole) << c.length;
    }
}

// Pairing: files of records with the given day texts; the weights afterwards.
TEST(AstrometryPairing, OnTheExactDayTextFirstMatchOnly) {
    test_support::TempDir dir;
    platform::Files files(dir.path());
    fs::create_directories(dir.path() / "asteroid");
    auto write = [&](AstrometryKind kind, std::initializer_list<const char*> days) {
        std::string bytes;
        long n = 1;
        for (const char* day : days) {
            AstrometryRecord r;
            r.object_number = kind == AstrometryKind::asteroid ? "4" : "123456";
            r.day = day;
            r.weight = "1";
            put_record(bytes, n++, kind, r);
        }
        ASSERT_EQ(write_astrometry_bytes(files, astrometry_path("20230307", kind), bytes).code(), 0);
    };
    auto weights = [&](AstrometryKind kind) {
        std::string bytes, out;
        EXPECT_EQ(read_astrometry_bytes(files, astrometry_path("20230307", kind), bytes).code(), 0);
        for (long n = 1; n <= whole_record_count(static_cast<long>(bytes.size()), kind); ++n)
            out += decode_astrometry(record_at(bytes, n, kind), kind).weight;
        return out;
    };
    write(AstrometryKind::asteroid, {"07.12345", "07.12345", "07.12346", "07.20000"});
    write(AstrometryKind::star, {"07.12345", "07.1234 ", "07.20000", "07.12345"});
    ASSERT_EQ(pair_simultaneous_positions(files, "20230307").code(), 0);
    // Both stars of 07.12345 pair with the first asteroid record of that day; 07.1234 pairs
    // with nothing, nor does the asteroid's 07.12346.
    EXPECT_EQ(weights(AstrometryKind::asteroid), "5115");
    EXPECT_EQ(weights(AstrometryKind::star), "5155");
}

// A write that fails part way, by a full disk or by the process dying, must leave the file
// as it was. The child process writes under a file size limit below what the new file needs.
int append_under_size_limit(const fs::path& root, bool die_on_limit) {
    const pid_t child = fork();
    if (child == 0) {
        std::signal(SIGXFSZ, die_on_limit ? SIG_DFL : SIG_IGN);
        const rlimit limit{100, 100};
        setrlimit(RLIMIT_FSIZE, &limit);
        platform::Files files(root);
        files.set_trap([](int) { return platform::TrapAnswer::skip; });
        AstrometryRecord r;
        r.object_number = "4";
        r.day = "07.30000";
        const int rc = append_astrometry_record(files, astrometry_path("20230307", AstrometryKind::asteroid),
                                                AstrometryKind::asteroid, r)
                           .code();
        _exit(rc == 0 ? 0 : 3);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return status;
}

TEST(AstrometrySafeWrites, AFailedAppendLeavesTheEarlierRecordsWhole) {
    for (const bool die : {false, true}) {
        test_support::TempDir dir;
        platform::Files files(dir.path());
        fs::create_directories(dir.path() / "asteroid");
        const std::string path = astrometry_path("20230307", AstrometryKind::asteroid);
        std::string before;
        for (long n = 1; n <= 2; ++n) {
            AstrometryRecord r;
            r.object_number = "4";
            r.day = n == 1 ? "07.10000" : "07.20000";
            put_record(before, n, AstrometryKind::asteroid, r);
        }
        ASSERT_EQ(write_astrometry_bytes(files, path, before).code(), 0);
        const int status = append_under_size_limit(dir.path(), die);
        if (die) EXPECT_TRUE(WIFSIGNALED(status)) << status;
        else EXPECT_EQ(WEXITSTATUS(status), 3);
        EXPECT_EQ(read_file(dir.path() / "asteroid" / "20230307.ast"), before) << (die ? "killed" : "disk full");
        // The next append, with room on the disk, goes after the two whole records.
        AstrometryRecord r;
        r.object_number = "4";
        ASSERT_EQ(append_astrometry_record(files, path, AstrometryKind::asteroid, r).code(), 0);
        EXPECT_EQ(read_file(dir.path() / "asteroid" / "20230307.ast").substr(0, 110), before);
    }
}

}  // namespace
}  // namespace zelmar::astrometry
