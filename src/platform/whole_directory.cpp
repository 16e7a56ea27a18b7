#include "platform/whole_directory.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/whole_file.hpp"

namespace zelmar::platform {

namespace fs = std::filesystem;

namespace {

// The directory a target names: absolute, without a trailing "/", a link followed to the
// directory it points to (which is the one to replace).
fs::path resolved(const fs::path& target) {
    std::error_code ec;
    fs::path p = fs::absolute(target, ec).lexically_normal();
    if (!p.has_filename()) p = p.parent_path();
    if (fs::is_symlink(p, ec)) {
        const fs::path real = fs::canonical(p, ec);
        if (!ec) return real;
    }
    return p;
}

// The nearest directory of `p` and its parents that exists.
fs::path existing_ancestor(fs::path p) {
    std::error_code ec;
    while (!p.empty() && !fs::exists(p, ec) && p.has_parent_path() && p.parent_path() != p) p = p.parent_path();
    return p;
}

std::string errno_text(const fs::path& path, const char* what, int error) {
    return std::string("cannot ") + what + " " + path.string() + ": " + std::strerror(error);
}

// Flushes a file or directory to the disk.
int sync_path(const fs::path& path, bool directory) {
    const int fd = ::open(path.c_str(), (directory ? O_RDONLY | O_DIRECTORY : O_RDONLY) | O_CLOEXEC);
    if (fd < 0) return errno;
    const int error = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return error;
}

}  // namespace

namespace {

// The fault of whole_directory_fault in words, or empty.
std::string whole_directory_fault_text(const fs::path& target_given, std::string_view marker) {
    if (target_given.empty()) return "an empty directory name";
    const fs::path target = resolved(target_given);
    std::error_code ec;
    if (fs::exists(target, ec)) {
        if (!fs::is_directory(target, ec)) return target_given.string() + " is a file, not a directory";
        if (!fs::is_empty(target, ec) && !fs::exists(target / marker, ec))
            return target_given.string() + " is a directory this program did not write (it has no " +
                   std::string(marker) + "): give a new or empty directory";
    }
    const fs::path parent = existing_ancestor(target.parent_path());
    if (!fs::is_directory(parent, ec)) return "cannot write " + target_given.string() + ": no directory " + parent.string();
    if (::access(parent.c_str(), W_OK | X_OK) != 0) return errno_text(target_given, "write", errno);
    return {};
}

}  // namespace

Failure whole_directory_fault(const fs::path& target, std::string_view marker) {
    std::string fault = whole_directory_fault_text(target, marker);
    return fault.empty() ? Failure() : Failure::stated(std::move(fault));
}

WholeDirectory::WholeDirectory(const fs::path& target, std::string_view marker)
    : target_(resolved(target)), marker_(marker) {
    scratch_ = std::make_unique<ScratchDirectory>(target_.parent_path(), "." + target_.filename().string() + ".new-");
}

WholeDirectory::~WholeDirectory() = default;

std::string WholeDirectory::write(std::string_view relative, std::string_view bytes) {
    const fs::path rel = fs::path(relative).lexically_normal();
    if (rel.empty() || rel.is_absolute() || *rel.begin() == "..") return "not a file inside the directory: " + rel.string();
    const fs::path path = scratch_->path() / rel;
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    if (ec) return errno_text(path.parent_path(), "make", ec.value());
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return errno_text(path, "write", errno);
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    const int error = written ? 0 : errno;
    if (std::fclose(f) != 0 || !written) return errno_text(path, "write", error ? error : EIO);
    return {};
}

std::string WholeDirectory::copy(std::string_view relative, const fs::path& source) {
    std::string why;
    const std::optional<std::string> bytes = read_whole_file(source, why);
    if (!bytes) return why;
    return write(relative, *bytes);
}

std::string WholeDirectory::commit() {
    const fs::path& scratch = scratch_->path();
    if (std::string fault = write(marker_, "zelmar3\n"); !fault.empty()) return fault;
    // Everything on the disk before the directory takes its place: a crash after the exchange
    // never shows a directory of empty files.
    // One flush of the file system they are on costs one commit of its journal, where a flush
    // of each file costs one each (seconds for the hundreds of files of a report).
    {
        const int fd = ::open(scratch.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return errno_text(scratch, "write", errno);
        const int error = ::syncfs(fd) == 0 ? 0 : errno;
        ::close(fd);
        if (error != 0) return errno_text(scratch, "write", error);
    }
    std::error_code ec;
    // The scratch directory is made for this user alone; the report is for whoever may read
    // the directory it lands in.
    if (::chmod(scratch.c_str(), 0755) != 0) return errno_text(scratch, "write", errno);
    if (const int error = sync_path(scratch, true); error != 0) return errno_text(scratch, "write", error);

    if (!fs::exists(target_, ec)) {
        if (std::rename(scratch.c_str(), target_.c_str()) != 0) return errno_text(target_, "write", errno);
    } else if (::renameat2(AT_FDCWD, scratch.c_str(), AT_FDCWD, target_.c_str(), RENAME_EXCHANGE) != 0) {
        // A file system that cannot exchange two names: the earlier directory is moved aside
        // first, and back when the new one cannot take its place.
        if (errno != EINVAL && errno != ENOSYS) return errno_text(target_, "write", errno);
        const fs::path aside = scratch.string() + "-old";
        if (std::rename(target_.c_str(), aside.c_str()) != 0) return errno_text(target_, "write", errno);
        if (std::rename(scratch.c_str(), target_.c_str()) != 0) {
            const int error = errno;
            std::rename(aside.c_str(), target_.c_str());
            return errno_text(target_, "write", error);
        }
        // The earlier directory now stands where the scratch one stood, to be removed with it.
        std::rename(aside.c_str(), scratch.c_str());
    }
    sync_path(target_.parent_path(), true);
    return {};
}

}  // namespace zelmar::platform
