/*
 * Answers directory and path questions through error codes instead of file system exceptions.
 */
#include "platform/directories.hpp"

namespace zelmar::platform {

namespace fs = std::filesystem;

bool is_directory(const fs::path& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

bool make_directories(const fs::path& path) {
    std::error_code ec;
    // create_directories returns false for a directory that already exists, so the second test
    // decides.
    return fs::create_directories(path, ec) || fs::is_directory(path, ec);
}

bool same_file(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    return fs::weakly_canonical(fs::absolute(a, ec), ec) == fs::weakly_canonical(fs::absolute(b, ec), ec);
}

}  // namespace zelmar::platform
