/*
 * Builds a file's new contents in a scratch file next to it and swaps them in by rename. begin
 * resolves the target and creates the scratch file, write and write_present_contents fill it
 * through write_all and count the bytes in written_, and commit syncs it, checks its size against
 * that count and renames it. begin, a failed commit and the destructor all call abandon, which
 * takes an empty scratch_ to mean there is nothing to remove. Without a begin that succeeded, the
 * writing calls and commit return kBadFileName.
 */
#include "platform/file_replacement.hpp"

#include <cerrno>
#include <string>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files.hpp"

namespace zelmar::platform {

namespace fs = std::filesystem;

namespace {

// All of the bytes to the descriptor, through short writes and interruptions; errno tells a
// failure.
int write_all(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return error_code_from_errno(errno);
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return 0;
}

}  // namespace

fs::path replacement_scratch_path(const fs::path& target) { return fs::path(target.string() + "$"); }

int FileReplacement::failed(int code) {
    // errno is read here, so call this straight after the failing call; a close in between could
    // leave another value there.
    failed_errno_ = errno;
    return code;
}

FileReplacement::~FileReplacement() { abandon(); }

int FileReplacement::begin(const fs::path& target) {
    abandon();
    failed_errno_ = 0;
    std::error_code ec;
    target_ = target;
    if (fs::symlink_status(target, ec).type() == fs::file_type::symlink) {
        target_ = fs::weakly_canonical(target, ec);
            if (ec) {
            failed_errno_ = ec.value();
            return error_code_from_errno(ec.value());
        }
    }
    scratch_ = replacement_scratch_path(target_);
    written_ = 0;
    // A scratch file left by a killed run is ours to replace; whatever else is there by that
    // name (a link planted in its place) is removed, not written through.
    if (::unlink(scratch_.c_str()) != 0 && errno != ENOENT) {
        // The name is forgotten when the old entry could not be removed, so that abandon does not
        // try to unlink something this object did not make.
        scratch_.clear();
        return failed(error_code_from_errno(errno));
    }
    fd_ = ::open(scratch_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd_ < 0) {
        scratch_.clear();
        return failed(error_code_from_errno(errno));
    }
    return 0;
}

int FileReplacement::write(std::string_view bytes) {
    if (fd_ < 0) return err::kBadFileName;
    const int code = write_all(fd_, bytes.data(), bytes.size());
    if (code != 0) return failed(code);
    written_ += bytes.size();
    return 0;
}

int FileReplacement::write_present_contents() {
    if (fd_ < 0) return err::kBadFileName;
    const int in = ::open(target_.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return errno == ENOENT ? 0 : failed(error_code_from_errno(errno));
    std::vector<char> block(1 << 20);
    int code = 0;
    for (;;) {
        const ssize_t n = ::read(in, block.data(), block.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) code = failed(error_code_from_errno(errno));
        if (n <= 0) break;
        if ((code = write_all(fd_, block.data(), static_cast<size_t>(n))) != 0) {
            // write_all returns only a code; errno is noted here before the close below can change
            // it.
            failed(code);
            break;
        }
        written_ += static_cast<unsigned long long>(n);
    }
    ::close(in);
    return code;
}

int FileReplacement::commit() {
    if (fd_ < 0) return err::kBadFileName;
    int code = 0;
    struct stat st {};
    // The file keeps its permissions (a new one gets those of any file made here).
    if (::stat(target_.c_str(), &st) == 0) ::fchmod(fd_, st.st_mode & 07777);
    if (::fsync(fd_) != 0) code = failed(error_code_from_errno(errno));
    struct stat written {};
    // With 300 bytes counted and 200 found in the scratch file, the commit ends here with
    // kDeviceIo, before the rename, and the target is untouched.
    if (code == 0 && (::fstat(fd_, &written) != 0 || static_cast<unsigned long long>(written.st_size) != written_)) {
        errno = EIO;
        code = failed(err::kDeviceIo);
    }
    // Closed even after an earlier error, whose code is kept.
    if (::close(fd_) != 0 && code == 0) code = failed(error_code_from_errno(errno));
    fd_ = -1;
    if (code == 0 && ::rename(scratch_.c_str(), target_.c_str()) != 0) code = failed(error_code_from_errno(errno));
    if (code != 0) {
        abandon();
        return code;
    }
    // Cleared so that a later abandon cannot unlink a file that another replacement has since made
    // under this name.
    scratch_.clear();
    // The rename itself reaches the disk with the directory.
    const fs::path dir = target_.has_parent_path() ? target_.parent_path() : fs::path(".");
    if (const int d = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); d >= 0) {
        ::fsync(d);
        ::close(d);
    }
    return 0;
}

void FileReplacement::abandon() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!scratch_.empty()) ::unlink(scratch_.c_str());
    scratch_.clear();
}


}  // namespace zelmar::platform
