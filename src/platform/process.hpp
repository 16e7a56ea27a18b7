#pragma once
// The program's own process: its standard streams, and the program it hands over to.
#include <filesystem>
#include <string>
#include <string_view>

namespace zelmar::platform {

// True when both the standard input and the standard output are a terminal.
bool standard_streams_are_a_terminal();

// Writes text to the standard output in whole with write(2), after what std::cout holds: a
// reader that takes the first bytes and goes (head -1) then never cuts the program off part
// way with SIGPIPE.
void write_standard_output(std::string_view text);

// True for a regular file this user may run.
bool is_executable_file(const std::filesystem::path& path);

// Runs the program at path in place of this one, without arguments. Returns only when it
// cannot: then why not (strerror).
std::string replace_process(const std::filesystem::path& path);

}  // namespace zelmar::platform
