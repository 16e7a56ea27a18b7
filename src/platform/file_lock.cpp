#include "platform/file_lock.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace zelmar::platform {

bool locks_as_directory(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::is_directory(path, ec);
}

std::filesystem::path real_directory(const std::filesystem::path& dir) {
    std::error_code ec;
    std::filesystem::path real = std::filesystem::canonical(dir, ec);
    return ec ? std::filesystem::path() : real;
}

DirectoryLock& DirectoryLock::operator=(DirectoryLock&& other) noexcept {
    if (this != &other) {
        release();
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

void DirectoryLock::release() {
    if (fd_ >= 0) ::close(fd_);  // closing the descriptor lets the lock go
    fd_ = -1;
}

namespace {

// Polled rather than blocking, so that the wait has an end; 20 ms is short beside any run
// that holds the lock. The descriptor is the lock's from here on, or closed.
LockResult lock_descriptor(int fd, LockMode mode, int wait_ms, int& held_fd, Clock& clock) {
    const int operation = (mode == LockMode::exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB;
    const double deadline = clock.monotonic_seconds() + wait_ms / 1000.0;
    for (;;) {
        if (::flock(fd, operation) == 0) {
            held_fd = fd;
            return LockResult::taken;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
            // A file system without flock: the programs cannot be kept apart, as before.
            ::close(fd);
            return LockResult::taken;
        }
        if (wait_ms >= 0 && clock.monotonic_seconds() >= deadline) break;
        clock.pause_milliseconds(20);
    }
    ::close(fd);
    return LockResult::busy;
}

}  // namespace

LockResult lock_directory(const std::filesystem::path& dir, LockMode mode, int wait_ms, DirectoryLock& lock,
                          Clock& clock) {
    lock.release();
    // Not O_DIRECTORY: a lock file (lock_file) is taken the same way.
    const int fd = ::open(dir.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return LockResult::taken;
    return lock_descriptor(fd, mode, wait_ms, lock.fd_, clock);
}

LockResult lock_file(const std::filesystem::path& path, LockMode mode, int wait_ms, DirectoryLock& lock,
                     Clock& clock) {
    lock.release();
    // Made when it is not there yet: a lock file stays (empty) once made, so that every later
    // program locks the same file. Not through a link.
    int fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return LockResult::taken;
    return lock_descriptor(fd, mode, wait_ms, lock.fd_, clock);
}

namespace {

std::string command_line(long pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
    std::ostringstream raw;
    raw << in.rdbuf();
    std::string text = raw.str();
    while (!text.empty() && text.back() == '\0') text.pop_back();
    // The program by its name, not its directory: the words after it say more in the room.
    const size_t first_end = std::min(text.find('\0'), text.size());
    const size_t slash = text.rfind('/', first_end);
    if (slash != std::string::npos && slash < first_end) text.erase(0, slash + 1);
    for (char& c : text)
        if (c == '\0') c = ' ';
        else if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) >= 127) c = '?';
    return text;
}

}  // namespace

std::vector<LockHolder> lock_holders(const std::filesystem::path& dir) {
    struct ::stat st {};
    if (::stat(dir.c_str(), &st) != 0) return {};
    // Lines such as "3: FLOCK  ADVISORY  WRITE 1234 fe:00:10978203 0 EOF"; a process waiting
    // for a lock has "->" after the number and holds nothing.
    std::ifstream in("/proc/locks");
    std::vector<LockHolder> by_device, by_inode;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string id, kind, advisory, access, where;
        long pid = 0;
        if (!(words >> id >> kind) || kind == "->" || kind != "FLOCK") continue;
        if (!(words >> advisory >> access >> pid >> where)) continue;
        unsigned major = 0, minor = 0;
        unsigned long long inode = 0;
        if (std::sscanf(where.c_str(), "%x:%x:%llu", &major, &minor, &inode) != 3) continue;
        if (inode != static_cast<unsigned long long>(st.st_ino) || pid == static_cast<long>(::getpid()) || pid <= 0) continue;
        LockHolder holder{pid, access == "WRITE", command_line(pid)};
        // The device of a layered file system may be listed otherwise than stat() shows it:
        // the inode alone serves when no line names the device too.
        if (major == ::major(st.st_dev) && minor == ::minor(st.st_dev)) by_device.push_back(holder);
        else by_inode.push_back(holder);
    }
    return by_device.empty() ? by_inode : by_device;
}

std::string holder_text(const LockHolder& holder, size_t max_program) {
    std::string text = "process " + std::to_string(holder.pid);
    if (holder.program.empty()) return text;
    std::string program = holder.program;
    if (program.size() > max_program) program = program.substr(0, max_program > 3 ? max_program - 3 : 0) + "...";
    return text + " (" + program + ")";
}

}  // namespace zelmar::platform
