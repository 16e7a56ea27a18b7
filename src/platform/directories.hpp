#pragma once
// Directories and names of the user's files, as the command-line forms ask of them.
#include <filesystem>

namespace zelmar::platform {

// True when path is a directory (following links).
bool is_directory(const std::filesystem::path& path);

// Makes the directory and those above it that are missing: true when it is a directory then.
bool make_directories(const std::filesystem::path& path);

// True when the two names stand for one file, whether or not it exists yet (the same absolute
// path once links and "." and ".." are resolved as far as they exist).
bool same_file(const std::filesystem::path& a, const std::filesystem::path& b);

}  // namespace zelmar::platform
