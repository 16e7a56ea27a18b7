/*
 * Reads and writes the user's files whole, and tells beforehand whether a write could succeed.
 * Writing goes through a FileReplacement in the fixed order begin, write, commit; reading gathers
 * the bytes in blocks and gives them up altogether on an error. whole_file_fault only asks about
 * permissions and directories, so its answer holds for the moment it is asked, and
 * write_whole_file still reports failures of its own.
 */
#include "platform/whole_file.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/file_replacement.hpp"

namespace zelmar::platform {

namespace fs = std::filesystem;

namespace {

std::string failure(const fs::path& path, int error) {
    return "cannot write " + path.string() + ": " + std::strerror(error);
}

// A bare name such as "out.csv" has an empty parent, which is no directory to the system calls;
// "." stands for the working directory instead.
fs::path directory_of(const fs::path& path) {
    const fs::path parent = path.parent_path();
    return parent.empty() ? fs::path(".") : parent;
}

}  // namespace

std::string write_whole_file(const fs::path& path, std::string_view bytes) {
    FileReplacement replacement;
    // The first step that returns non-zero ends the chain, so nothing is committed after a failed
    // begin or write. The error number is then taken from the replacement, not from errno, which
    // later calls could have changed.
    if (replacement.begin(path) == 0 && replacement.write(bytes) == 0 && replacement.commit() == 0) return {};
    return failure(path, replacement.failed_errno());
}

namespace {

// The fault of whole_file_fault in words, or empty.
std::string whole_file_fault_text(const fs::path& path) {
    std::error_code ec;
    if (path.empty()) return "an empty file name";
    // Tested ahead of the permissions, because a directory that may be written would pass them.
    if (fs::is_directory(path, ec)) return "cannot write " + path.string() + ": it is a directory";
    const fs::path dir = directory_of(path);
    if (!fs::is_directory(dir, ec)) return "cannot write " + path.string() + ": no directory " + dir.string();
    // Creating a name in a directory and renaming onto it takes both write and search permission
    // there.
    if (::access(dir.c_str(), W_OK | X_OK) != 0) return failure(path, errno);
    // A rename asks permission of the directory, not of the file it replaces, so a write-protected
    // file has to be tested separately. A missing file skips the test.
    if (fs::exists(path, ec) && ::access(path.c_str(), W_OK) != 0) return failure(path, errno);
    return {};
}

}  // namespace

Failure whole_file_fault(const fs::path& path) {
    std::string fault = whole_file_fault_text(path);
    return fault.empty() ? Failure() : Failure::stated(std::move(fault));
}

bool is_file(const fs::path& path) {
    std::error_code ec;
    // A path that cannot be examined gives false rather than an exception; so do devices and
    // pipes.
    return fs::is_regular_file(path, ec);
}

// error is set only on failure. An empty file gives an empty string, which is not the same as
// nothing, so callers test the optional and not the length.
std::optional<std::string> read_whole_file(const fs::path& path, std::string& error) {
    std::error_code ec;
    // Linux lets fopen open a directory for reading and fails only at the first read; asking first
    // gives a message that names the cause.
    if (fs::is_directory(path, ec)) {
        error = "cannot read " + path.string() + ": it is a directory";
        return std::nullopt;
    }
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        error = "cannot read " + path.string() + ": " + std::strerror(errno);
        return std::nullopt;
    }
    std::string bytes;
    char buffer[65536];
    // Appending by count keeps zero bytes in the data. fread returns 0 both at the end of the file
    // and on an error, so the loop alone cannot tell them apart.
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) bytes.append(buffer, n);
    // Asked before fclose, after which the stream may not be used. On an error the bytes read so
    // far are dropped, so a caller never takes part of a file for the whole.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        error = "cannot read " + path.string();
        return std::nullopt;
    }
    return bytes;
}

}  // namespace zelmar::platform
