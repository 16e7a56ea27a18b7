#pragma once
// A lock on a directory held by another process, as a second program on the tree would
// hold it: a child process takes it, says so, and keeps it until the test lets it go (or
// until hold_ms have passed, when that is given).
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "platform/file_lock.hpp"

namespace zelmar::test_support {

class LockElsewhere {
public:
    LockElsewhere(const std::filesystem::path& dir, platform::LockMode mode, int hold_ms = -1) {
        int ready[2], release[2];
        if (::pipe(ready) != 0 || ::pipe(release) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            ::close(release[1]);
            platform::DirectoryLock lock;
            const bool taken = platform::lock_directory(dir, mode, 0, lock) == platform::LockResult::taken;
            const char answer = taken ? 'y' : 'n';
            if (::write(ready[1], &answer, 1) != 1) ::_exit(2);
            pollfd wait{release[0], POLLIN, 0};
            ::poll(&wait, 1, hold_ms);  // the test closes its end, or the time is up
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(release[0]);
        release_fd_ = release[1];
        char answer = 0;
        taken_ = ::read(ready[0], &answer, 1) == 1 && answer == 'y';
        ::close(ready[0]);
    }
    ~LockElsewhere() { release(); }
    LockElsewhere(const LockElsewhere&) = delete;
    LockElsewhere& operator=(const LockElsewhere&) = delete;

    bool taken() const { return taken_; }
    long pid() const { return static_cast<long>(pid_); }
    // Lets the lock go and waits for the child to end.
    void release() {
        if (release_fd_ >= 0) ::close(release_fd_);
        release_fd_ = -1;
        if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    int release_fd_ = -1;
    bool taken_ = false;
};

}  // namespace zelmar::test_support
