// Ctrl-C in a batch search: the run stops after the asteroids being searched, the records
// written so far stay whole and the scratch directories go.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <fstream>

#include "test_support/real_tree.hpp"
#include "test_support/temp_dir.hpp"

namespace zelmar::cli {
namespace {

TEST(BatchInterrupt, StopsCleanlyKeepingWhatWasWritten) {
    std::string why_not;
    const auto real = test_support::real_tree(why_not);
    if (real.empty()) GTEST_SKIP() << why_not;
    test_support::RealTreeView view(real);
    test_support::TempDir scratch;
    const std::string root = view.root().string();
    // The run's progress comes on a pipe: the stop is sent once the first asteroid has been
    // reported, when the run is under way, however long the machine took to get there.
    int progress[2];
    ASSERT_EQ(pipe(progress), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        setenv("TMPDIR", scratch.path().c_str(), 1);
        const int devnull = open("/dev/null", O_WRONLY);
        dup2(devnull, STDOUT_FILENO);
        dup2(progress[1], STDERR_FILENO);
        close(progress[0]);
        execl(ZELMAR3_BINARY, ZELMAR3_BINARY, "--root", root.c_str(), "search", "--from", "2024-01-01", "--to",
              "2024-12-31", "--asteroids", "1-99999", "--min-diameter", "0", "--ext", "int", "--jobs", "2",
              static_cast<char*>(nullptr));
        _exit(127);
    }
    close(progress[1]);
    std::string seen;
    char buf[512];
    while (seen.find("\n[") == std::string::npos) {
        const ssize_t n = read(progress[0], buf, sizeof buf);
        ASSERT_GT(n, 0) << "the run ended before its first asteroid:\n" << seen;
        seen.append(buf, static_cast<size_t>(n));
    }
    kill(pid, SIGINT);
    // The rest of its progress is read (and dropped) so that it never waits on a full pipe.
    while (read(progress[0], buf, sizeof buf) > 0) {
    }
    close(progress[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by a signal";
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_TRUE(std::filesystem::is_empty(scratch.path())) << "a scratch directory was left behind";
    std::ifstream in(view.root() / "asteroid" / "occelmnt.int", std::ios::binary);
    long lines = 0;
    for (std::string line; std::getline(in, line);) ++lines;
    EXPECT_EQ(lines % 9, 0) << "a record was cut short";
}

}  // namespace
}  // namespace zelmar::cli
