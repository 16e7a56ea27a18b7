#pragma once
// Advisory locks (flock) that let programs on one tree keep out of each other's way: a run
// that changes a file takes its lock exclusive, runs that only read it take it shared. The
// lock is taken on the directory that holds the file, not on the file: a file replaced by a
// rename is a new file, but its directory stays the same one, and a directory can be locked
// by a user who may only read it. The kernel lets the lock go when its holder ends, however
// it ends (kill -9 too).
#include <filesystem>
#include <string>
#include <vector>

#include "platform/clock.hpp"

namespace zelmar::platform {

enum class LockMode { shared, exclusive };

enum class LockResult {
    taken,  // held now; a directory that cannot be opened (not there) counts as taken: there
            // is nothing in it to guard
    busy,   // another program holds it in a mode that excludes this one
};

// A lock held while the object lives (or until release).
class DirectoryLock {
public:
    DirectoryLock() = default;
    DirectoryLock(DirectoryLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    DirectoryLock& operator=(DirectoryLock&& other) noexcept;
    DirectoryLock(const DirectoryLock&) = delete;
    DirectoryLock& operator=(const DirectoryLock&) = delete;
    ~DirectoryLock() { release(); }

    void release();

private:
    friend LockResult lock_directory(const std::filesystem::path& dir, LockMode mode, int wait_ms, DirectoryLock& lock,
                                     Clock& clock);
    friend LockResult lock_file(const std::filesystem::path& path, LockMode mode, int wait_ms, DirectoryLock& lock,
                                Clock& clock);
    int fd_ = -1;
};

// Takes the lock, waiting for it up to wait_ms milliseconds of the clock (0: one try; below 0:
// until it is free): a program under a key script waits on its virtual time. A lock held
// before in lock is let go first. dir may also be a lock file that exists.
LockResult lock_directory(const std::filesystem::path& dir, LockMode mode, int wait_ms, DirectoryLock& lock,
                          Clock& clock = machine_clock());

// The same on a lock file, made (empty) when it is not there: for a file that a run may create
// or write afresh, whose own inode is not there yet to be locked. A lock file that can be
// neither made nor opened (a directory this user may only read) counts as taken: such a run
// is refused its writing anyway.
LockResult lock_file(const std::filesystem::path& path, LockMode mode, int wait_ms, DirectoryLock& lock,
                     Clock& clock = machine_clock());

// Whether path is a directory (locked as it is) rather than a lock file.
bool locks_as_directory(const std::filesystem::path& path);

// The directory itself, through links (two trees that share a directory share its locks);
// empty when it cannot be resolved.
std::filesystem::path real_directory(const std::filesystem::path& dir);

// A process that holds a lock on a directory, as the kernel lists it (/proc/locks).
struct LockHolder {
    long pid = 0;
    bool exclusive = false;
    std::string program;  // its command line, words joined by blanks, the program by its file
                          // name ("zelmar3 --root /data search ..."); "" when it cannot be read
};

// The other processes that hold a lock on dir; empty when none can be found (the lock was let
// go meanwhile, or the list cannot be read).
std::vector<LockHolder> lock_holders(const std::filesystem::path& dir);

// "process 1234 (zelmar3 --root /data search ...)", the command line cut to max_program
// characters; "process 1234" alone when it is not known.
std::string holder_text(const LockHolder& holder, size_t max_program = 50);

}  // namespace zelmar::platform
