#pragma once
// Files of the user's (outside the tree). One is written whole or not at all, through a
// FileReplacement: the bytes go to a scratch file beside it, are flushed to the disk, and take
// the file's place by a rename. An earlier file of that name stays as it was when anything fails.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/failure.hpp"

namespace zelmar::platform {

// Empty when written, else why not ("cannot write /x/y.csv: No space left on device").
std::string write_whole_file(const std::filesystem::path& path, std::string_view bytes);

// Why a file could not be made at path, checked before any work is done (the directory is
// missing or may not be written), stated, or nothing. Nothing is left behind.
[[nodiscard]] Failure whole_file_fault(const std::filesystem::path& path);

// Whether a file (not a directory) is at path, following links.
bool is_file(const std::filesystem::path& path);

// A file of the user's read whole; nothing, with why not in error, when it cannot be read.
std::optional<std::string> read_whole_file(const std::filesystem::path& path, std::string& error);

}  // namespace zelmar::platform
