/*
 * Runs the built program as a separate process and judges it by its exit status, its output and
 * the files it writes. The ProgramTest cases work on a temporary root that holds little more than
 * a catalogue file, with keys given on the command line in place of a user. The statuses keep
 * three outcomes apart: 0 for a normal end, including a script that runs out, 1 for a failure
 * while running, and 2 for arguments that are refused.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "test_support/run_binary.hpp"
#include "test_support/temp_dir.hpp"

namespace zelmar::app {
namespace {

// A file that cannot be opened reads as an empty string, so a missing output shows up as a failed
// comparison in the test.
std::string read_file(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A newline at the very end adds no empty line, so a screen of 50 ended lines counts as 50.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Characters (not bytes) of a UTF-8 line.
size_t utf8_length(const std::string& s) {
    size_t n = 0;
    // Bytes of the form 10xxxxxx only continue a character and are not counted. U+2554 is E2 95 94
    // in UTF-8: three bytes, of which just the first counts.
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(root.path() / "starcats");
        // One byte is enough, since the menu needs the file to be present for F1 and F2 to work.
        std::ofstream(root.path() / "starcats" / "ppm00.dat") << "x";
    }
    test_support::TempDir root;
};

TEST_F(ProgramTest, EmptyScriptWritesMenu3AndEndsWithStatusZero) {
    const auto screen = root.path() / "screen.txt";
    const auto r = test_support::run_binary(ZELMAR3_BINARY, {"--root", root.path().string(), "--keys", "",
                                                             "--screen-out", screen.string()});
    EXPECT_EQ(r.status, 0) << r.output;
    const auto lines = lines_of(read_file(screen));
    // Fixed positions are indexed below, so a short screen has to stop the test here.
    ASSERT_EQ(lines.size(), 50u);
    for (const auto& line : lines) EXPECT_EQ(utf8_length(line), 80u) << line;
    // The corner character is three bytes long in UTF-8, so this takes exactly one character.
    EXPECT_EQ(lines[0].substr(0, 3), "\u2554");
    EXPECT_NE(lines[2].find("OCCULTATIONS  by  ASTEROIDS  and  PLANETS"), std::string::npos);
    EXPECT_NE(lines[45].find("Exit to ZELMAR main menu"), std::string::npos);
}

TEST_F(ProgramTest, ScreensOutWritesEveryWait) {
    const auto dir = root.path() / "screens";
    // The files are numbered from 1 in the order of the waits: one for the menu before F1, one for
    // the date screen before Escape, and one for the menu when the script has run out.
    const auto r = test_support::run_binary(ZELMAR3_BINARY, {"--root", root.path().string(), "--keys", "{F1}{ESC}",
                                                             "--screens-out", dir.string()});
    EXPECT_EQ(r.status, 0) << r.output;
    // Menu, date screen (waiting in the start year), menu again.
    ASSERT_TRUE(std::filesystem::exists(dir / "screen-0003.txt"));
    EXPECT_NE(read_file(dir / "screen-0002.txt").find("Search for Occultations starting at"), std::string::npos);
    EXPECT_NE(read_file(dir / "screen-0003.txt").find("Menu 3"), std::string::npos);
}

TEST_F(ProgramTest, LeavingThroughTheExitQuestionStartsTheSuiteMainProgram) {
    const auto marker = root.path() / "started";
    const auto main_program = root.path() / "zelmar.exe";
    // A shell script takes the place of the main program and leaves a marker. The temporary stream
    // closes at the end of this statement, so the file is complete before it is made executable
    // and started.
    std::ofstream(main_program) << "#!/bin/sh\necho started > '" << marker.string() << "'\n";
    std::filesystem::permissions(main_program, std::filesystem::perms::owner_all);
    auto r = test_support::run_binary(ZELMAR3_BINARY, {"--root", root.path().string(), "--keys", "{F9}y"});
    EXPECT_EQ(r.status, 0) << r.output;
    // The marker is read as soon as the run returns, so the main program must have done its work
    // by then.
    EXPECT_EQ(read_file(marker), "started\n");
    // Without one the program simply ends.
    std::filesystem::remove(main_program);
    r = test_support::run_binary(ZELMAR3_BINARY, {"--root", root.path().string(), "--keys", "{F9}y"});
    EXPECT_EQ(r.status, 0) << r.output;
}

// The help is written whole at once: a reader that takes its first byte and goes (head) never
// cuts the program off part way (SIGPIPE, status 141), however soon it goes.
TEST_F(ProgramTest, TheHelpReadByHeadEndsWithStatusZero) {
    // The argument after the script becomes $0, here the program under test. PIPESTATUS[0] is the
    // status of the program and not of head, and it exists in bash but not in a plain sh. Thirty
    // rounds give the timing between writer and reader a chance to vary.
    const char* const script =
        "for i in $(seq 30); do \"$0\" --help | head -c 1 >/dev/null; s=${PIPESTATUS[0]}; "
        "[ \"$s\" = 0 ] || { echo \"status $s\"; exit 1; }; done";
    const auto run = test_support::run_binary("/bin/bash", {"-c", script, ZELMAR3_BINARY});
    EXPECT_EQ(run.status, 0) << run.output;
}

TEST_F(ProgramTest, BadArgumentsAreRefused) {
    const struct { std::vector<std::string> args; const char* message; } cases[] = {
        {{"--bogus"}, "unknown option"},
        {{"--keys", "{NOPE}"}, "unknown key"},
        {{"--keys-file", "/nonexistent/keys"}, "cannot read the key file"},
        {{"--root"}, "needs a value"},
        {{"--root", "/nonexistent/zelmar", "--keys", ""}, "does not exist; build it with: zelmar3-data"},
    };
    for (const auto& c : cases) {
        const auto r = test_support::run_binary(ZELMAR3_BINARY, c.args);
        // Refused arguments give 2, so a caller can tell them from a failure during the run, which
        // gives 1.
        EXPECT_EQ(r.status, 2) << c.message;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
    }
}

TEST_F(ProgramTest, AFatalFileErrorEndsWithAMessage) {
    // A Delta T file that ends before its first pair is a failure outside the error trap.
    std::ofstream(root.path() / "deltat.dat") << "";
    // The dates come first because F2 without a period never gets as far as reading Delta T.
    const auto r = test_support::run_binary(
        ZELMAR3_BINARY, {"--root", root.path().string(), "--keys",
                         "{F1}2000{ENTER}1{ENTER}1{ENTER}2000{ENTER}1{ENTER}31{ENTER}{F2}"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find("deltat.dat"), std::string::npos) << r.output;
}

TEST_F(ProgramTest, AFatalFileErrorNamesTheFileAsTheSuiteKnowsItAndWhereItIs) {
    // F8 computing a table in a tree without the planets' coefficient files.
    const auto r = test_support::run_binary(ZELMAR3_BINARY, {"--root", root.path().string(), "--keys", "{F8}250{ENTER}y"});
    EXPECT_EQ(r.status, 1);
    // Error 53 is one that MenuErrorTrap answers with skip; here it ends the program. The message
    // gives the name with backslashes as the suite writes it, and the check below wants the real
    // path too.
    EXPECT_NE(r.output.find("zelmar3: open \\zelmar\\planets\\mercury.dat: error 53 (file not found)"), std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("the file is " + (root.path() / "planets" / "mercury.dat").string()), std::string::npos)
        << r.output;
}

// A wrong argument of any form is said in one line, with where the help is: the help itself
// is not poured out after it.
TEST(CommandLineForms, AnArgumentErrorIsOneLineAndWhereTheHelpIs) {
    const struct { std::vector<std::string> args; const char* line; } cases[] = {
        {{"--nonsense"}, "zelmar3: unknown option --nonsense"},
        {{"search", "--jobs", "-3"}, "zelmar3 search: --jobs -3"},
        {{"review", "--ext", "t"}, "zelmar3 review: nothing to write"},
        {{"path", "--what"}, "zelmar3 path: unknown option --what"},
        {{"plot", "--ext", "t", "--site", "x"}, "zelmar3 plot: --site needs LON,LAT"},
        {{"correct", "--ext", "t"}, "zelmar3 correct: "},
        {{"merge", "--ext", "t"}, "zelmar3 merge: needs the part files"},
        {{"merge", "--frob"}, "zelmar3 merge: unknown argument --frob"},
        {{"local", "--ext", "t", "--date", "2027-02-30"}, "zelmar3 local: --date 2027-02-30: no such day"},
        {{"report", "--ext", "t", "--what"}, "zelmar3 report: unknown option --what"},
    };
    for (const auto& c : cases) {
        const auto r = test_support::run_binary(ZELMAR3_BINARY, c.args);
        EXPECT_EQ(r.status, 2) << c.line << "\n" << r.output;
        const std::vector<std::string> lines = lines_of(r.output);
        // Both lines are indexed below; a third one would mean that the help was poured out as
        // well.
        ASSERT_EQ(lines.size(), 2u) << c.line << "\n" << r.output;
        // Searching backwards from position 0 can match only at the start, so each expected text
        // is a prefix and the rest of the line is free.
        EXPECT_EQ(lines[0].rfind(c.line, 0), 0u) << r.output;
        // The hint repeats the subcommand if there is one: "search" gives "see zelmar3 search
        // --help", while "--nonsense" gives "see zelmar3 --help".
        const std::string command = c.args[0].rfind("--", 0) == 0 ? "" : " " + c.args[0];
        EXPECT_EQ(lines[1], "see zelmar3" + command + " --help") << r.output;
    }
}

}  // namespace
}  // namespace zelmar::app
