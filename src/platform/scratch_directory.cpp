#include "platform/scratch_directory.hpp"

#include <signal.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "platform/files.hpp"

namespace zelmar::platform {

namespace fs = std::filesystem;

namespace {

// Removes the directories "<prefix><pid>-..." of parent whose process is gone (killed with -9,
// say). A directory whose process still runs is another run's, and stays.
void remove_stale(const fs::path& parent, std::string_view prefix) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(parent, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) != 0) continue;
        const std::string rest = name.substr(prefix.size());
        const size_t dash = rest.find('-');
        if (dash == 0 || dash == std::string::npos || rest.find_first_not_of("0123456789") != dash) continue;
        const long pid = std::strtol(rest.substr(0, dash).c_str(), nullptr, 10);
        if (pid <= 0 || (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)) {
            std::error_code remove_ec;
            fs::remove_all(entry.path(), remove_ec);
        }
    }
}

}  // namespace

fs::path machine_scratch_parent() {
    const char* dir = std::getenv("TMPDIR");
    return dir && *dir ? fs::path(dir) : fs::path("/tmp");
}

ScratchDirectory::ScratchDirectory(const fs::path& parent, std::string_view prefix) {
    std::error_code ec;
    fs::create_directories(parent, ec);
    remove_stale(parent, prefix);
    std::string name = (parent / (std::string(prefix) + std::to_string(::getpid()) + "-XXXXXX")).string();
    if (!::mkdtemp(name.data()))
        throw FatalError(Failure::file(error_code_from_errno(errno)), "make a scratch directory in " + parent.string());
    path_ = name;
}

ScratchDirectory::~ScratchDirectory() {
    std::error_code ec;
    fs::remove_all(path_, ec);
}

fs::path ScratchDirectory::subdirectory(std::string_view name) const {
    fs::path dir = path_ / name;
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) throw FatalError(Failure::file(error_code_from_errno(ec.value())), "make the scratch directory " + dir.string());
    return dir;
}

DirectoryRoom directory_room(const fs::path& dir) {
    DirectoryRoom room;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        room.error_code = fs::exists(dir, ec) ? err::kPathAccess : err::kPathNotFound;
        return room;
    }
    // Making a file needs write and search permission on the directory (a read-only mount
    // answers EROFS).
    if (::access(dir.c_str(), W_OK | X_OK) != 0) {
        room.error_code = error_code_from_errno(errno);
        return room;
    }
    struct statvfs fs_info {};
    if (::statvfs(dir.c_str(), &fs_info) != 0) {
        room.error_code = error_code_from_errno(errno);
        return room;
    }
    // The blocks free are counted in fragments; the superuser may use the reserved ones too.
    const std::uintmax_t fragment = fs_info.f_frsize ? fs_info.f_frsize : fs_info.f_bsize;
    const auto blocks = ::geteuid() == 0 ? fs_info.f_bfree : fs_info.f_bavail;
    room.free_bytes = static_cast<std::uintmax_t>(blocks) * fragment;
    room.block_bytes = std::max<std::uintmax_t>(fs_info.f_bsize, fragment);
    // A file system that counts its files (inodes) and has none left has no room either.
    if (fs_info.f_files != 0 && fs_info.f_favail == 0) room.free_bytes = 0;
    return room;
}

std::uintmax_t bytes_on_disk(std::uintmax_t bytes, std::uintmax_t block_bytes) {
    if (block_bytes == 0) return bytes;
    return (bytes + block_bytes - 1) / block_bytes * block_bytes;
}

}  // namespace zelmar::platform
