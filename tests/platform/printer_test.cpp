// The printer: the spool file, and a command of the machine that takes each printout.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/platform.hpp"
#include "test_support/scripted_platform.hpp"
#include "test_support/temp_dir.hpp"

namespace zelmar::platform {
namespace {

namespace fs = std::filesystem;

std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(Printer, LinesGoToTheSpoolByDefault) {
    const test_support::TempDir root;
    const auto p = test_support::scripted_platform(root.path(), "");
    EXPECT_EQ(p->printer.print_line("one").code(), 0);
    EXPECT_EQ(p->printer.print_line("two").code(), 0);
    EXPECT_EQ(read_file(root.path() / "spool" / "printer.txt"), "one\r\ntwo\r\n");
}

TEST(Printer, ACommandTakesEachPrintoutWhenItIsComplete) {
    const test_support::TempDir root;
    const fs::path paper = root.path() / "paper.txt";
    // Each printout that reaches the command is marked, so that two printouts can be told apart.
    const auto p = test_support::scripted_platform(root.path(), "xy");
    p->printer.set_command("{ cat; echo '<end>'; } >> '" + paper.string() + "'");
    EXPECT_FALSE(p->printer.print_line("first line"));
    EXPECT_FALSE(p->printer.print_line("second line"));
    EXPECT_FALSE(fs::exists(paper));  // not complete yet
    EXPECT_EQ(p->wait_key(), "x");    // the program waits: the printout is complete
    EXPECT_EQ(read_file(paper), "first line\r\nsecond line\r\n<end>\n");
    p->console.clear();
    p->console.set_mode(43);
    EXPECT_FALSE(p->printer.print_screen(p->console));  // a printout of its own
    const std::string after = read_file(paper);
    EXPECT_EQ(after.size(), std::string("first line\r\nsecond line\r\n<end>\n").size() + 43 * 82 + 6);
    EXPECT_FALSE(fs::exists(root.path() / "spool" / "printer.txt"));  // the spool is not written
}

TEST(Printer, ACommandThatFailsIsThePrinterNotReady) {
    const test_support::TempDir root;
    const auto p = test_support::scripted_platform(root.path(), "");
    std::vector<int> codes;
    int attempts = 0;
    p->files.set_trap([&](int code) {
        codes.push_back(code);
        return ++attempts < 2 ? TrapAnswer::retry : TrapAnswer::skip;
    });
    for (const char* command : {"exit 3", "/nonexistent/lp -d office", "head -c 1 >/dev/null; exit 1"}) {
        codes.clear();
        attempts = 0;
        p->printer.set_command(command);
        EXPECT_FALSE(p->printer.print_line(std::string(100000, 'x')));
        EXPECT_EQ(p->printer.end_printout().code(), err::kNotReady) << command;
        // Asked once, retried, asked again and skipped.
        EXPECT_EQ(codes, (std::vector<int>{err::kNotReady, err::kNotReady})) << command;
        EXPECT_FALSE(p->printer.printout_pending());
    }
    // Without a trap the failure ends the program with a message.
    p->files.set_trap({});
    p->printer.set_command("false");
    EXPECT_FALSE(p->printer.print_line("x"));
    EXPECT_THROW(p->printer.end_printout(), FatalError);
}

}  // namespace
}  // namespace zelmar::platform
