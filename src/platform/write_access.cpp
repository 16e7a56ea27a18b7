#include "platform/write_access.hpp"

#include <cerrno>
#include <system_error>

#include <unistd.h>

namespace zelmar::platform {

namespace {

int write_access_code(const Files& files, std::string_view dos_path) {
    const auto path = files.native(dos_path);
    if (!path) return err::kBadFileName;
    std::error_code ec;
    // access() asks with the real user id, the one the program runs as; EROFS answers for root
    // on a read-only file system too.
    if (std::filesystem::exists(*path, ec)) return ::access(path->c_str(), W_OK) == 0 ? 0 : error_code_from_errno(errno);
    const std::filesystem::path dir = path->parent_path();
    if (!std::filesystem::is_directory(dir, ec)) return err::kPathNotFound;
    return ::access(dir.c_str(), W_OK | X_OK) == 0 ? 0 : error_code_from_errno(errno);
}

}  // namespace

Failure write_access(const Files& files, std::string_view dos_path) {
    return Failure::file(write_access_code(files, dos_path), std::string(dos_path));
}

}  // namespace zelmar::platform
