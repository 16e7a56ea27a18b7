// What the command line asks of the machine: the environment, executables, directories, the
// signals of a long run.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fstream>

#include "platform/directories.hpp"
#include "platform/environment.hpp"
#include "platform/process.hpp"
#include "platform/signals.hpp"
#include "test_support/temp_dir.hpp"

namespace zelmar::platform {
namespace {

namespace fs = std::filesystem;

TEST(Environment, AVariableThatIsSetAndNotEmpty) {
    ::setenv("ZELMAR_TEST_VARIABLE", "value", 1);
    EXPECT_EQ(environment_text("ZELMAR_TEST_VARIABLE"), "value");
    ::setenv("ZELMAR_TEST_VARIABLE", "", 1);
    // A variable set to nothing reads the same as one that is not set: both give nullopt.
    EXPECT_EQ(environment_text("ZELMAR_TEST_VARIABLE"), std::nullopt);
    ::unsetenv("ZELMAR_TEST_VARIABLE");
    EXPECT_EQ(environment_text("ZELMAR_TEST_VARIABLE"), std::nullopt);
}

TEST(Process, OnlyARegularFileThatMayRunIsAProgram) {
    test_support::TempDir dir;
    const fs::path script = dir.path() / "run.sh", plain = dir.path() / "notes.txt";
    std::ofstream(script) << "#!/bin/sh\n";
    std::ofstream(plain) << "text";
    // Replaces the permissions with read, write and execute for the owner; the execute bit is what
    // sets the script apart from notes.txt.
    fs::permissions(script, fs::perms::owner_all);
    EXPECT_TRUE(is_executable_file(script));
    EXPECT_FALSE(is_executable_file(plain));
    EXPECT_FALSE(is_executable_file(dir.path()));
    EXPECT_FALSE(is_executable_file(dir.path() / "missing"));
    // The call comes back only because it fails, with the system's text for the error; a program
    // that did start would take the place of the test process.
    EXPECT_EQ(replace_process(dir.path() / "missing"), "No such file or directory");
}

TEST(Directories, MadeWhenMissingAndNamesOfOneFile) {
    test_support::TempDir dir;
    EXPECT_TRUE(make_directories(dir.path() / "a" / "b"));
    EXPECT_TRUE(platform::is_directory(dir.path() / "a" / "b"));
    EXPECT_TRUE(make_directories(dir.path() / "a"));  // there already
    std::ofstream(dir.path() / "file") << "x";
    // A regular file already holds the name, so no directory can be made there, unlike the
    // existing directory above, which counts as success.
    EXPECT_FALSE(make_directories(dir.path() / "file"));
    EXPECT_FALSE(platform::is_directory(dir.path() / "file"));
    // new.kml does not exist on either side, so the answer has to come from the resolved paths:
    // a/.. leads back to the temporary directory.
    EXPECT_TRUE(same_file(dir.path() / "a" / ".." / "new.kml", dir.path() / "new.kml"));
    EXPECT_FALSE(same_file(dir.path() / "a" / "new.kml", dir.path() / "new.kml"));
}

// Atomic and at namespace scope because count_interrupt, a plain function without captures, adds
// to it while a signal is being handled.
std::atomic<int> interrupts{0};
void count_interrupt() { ++interrupts; }

TEST(Signals, AnInterruptInTheScopeIsToldAndTheHandlerBeforeComesBack) {
    static std::atomic<int> before{0};
    // The handler has no captures, as std::signal takes a plain function pointer; that is why its
    // counter is static. The previous handler is kept in old and put back at the end, so later
    // tests in this process are not affected.
    const auto old = std::signal(SIGINT, [](int) { ++before; });
    {
        const InterruptScope scope(count_interrupt);
        std::raise(SIGINT);
        // SIGTERM would end the test process by default, so reaching the next line already shows
        // that the scope handles it too. raise returns after the handler has run, so the count can
        // be read at once.
        std::raise(SIGTERM);
        EXPECT_EQ(interrupts.load(), 2);
    }
    // The scope has ended: this interrupt must reach the earlier handler, raising before to 1
    // while interrupts stays at 2.
    std::raise(SIGINT);
    EXPECT_EQ(before.load(), 1);
    EXPECT_EQ(interrupts.load(), 2);
    std::signal(SIGINT, old);
}

}  // namespace
}  // namespace zelmar::platform
