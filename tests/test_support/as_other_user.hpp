#pragma once
// Runs a part of a test as a user who may only read the test's files. The suite runs as root,
// who may write anything, so a child process takes the id of "nobody" (65534) first; what
// the part returns (a screen, a message) comes back through a pipe for the test to check.
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <functional>
#include <string>

namespace zelmar::test_support {

// Makes every directory below root (root too) readable and searchable by all and writable
// by its owner only, and every file readable by all: the tree of another user.
inline void make_tree_read_only_for_others(const std::filesystem::path& root) {
    namespace fs = std::filesystem;
    const auto dir_perms = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                           fs::perms::others_read | fs::perms::others_exec;
    const auto file_perms = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read;
    fs::permissions(root, dir_perms);
    for (const auto& e : fs::recursive_directory_iterator(root))
        fs::permissions(e.path(), e.is_directory() ? dir_perms : file_perms);
}

// The text part() returns when run as user 65534, or "(...)" saying why it could not run.
inline std::string as_user_nobody(const std::function<std::string()>& part) {
    int fds[2];
    if (::pipe(fds) != 0) return "(no pipe)";
    const pid_t child = ::fork();
    if (child < 0) return "(no fork)";
    if (child == 0) {
        ::close(fds[0]);
        std::string text;
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) text = "(setuid failed)";
        else {
            try {
                text = part();
            } catch (const std::exception& e) {
                text = std::string("(exception: ") + e.what() + ")";
            } catch (...) {
                text = "(exception)";
            }
        }
        for (size_t done = 0; done < text.size();) {
            const ssize_t n = ::write(fds[1], text.data() + done, text.size() - done);
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string text;
    std::array<char, 4096> buf{};
    for (ssize_t n; (n = ::read(fds[0], buf.data(), buf.size())) > 0;) text.append(buf.data(), static_cast<size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status)) return "(the child died)";
    return text;
}

}  // namespace zelmar::test_support
