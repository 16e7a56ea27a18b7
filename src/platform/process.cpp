/*
 * Thin wrappers over the POSIX calls for terminal checks, raw output, file access and exec.
 */
#include "platform/process.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>

namespace zelmar::platform {

bool standard_streams_are_a_terminal() { return isatty(STDIN_FILENO) && isatty(STDOUT_FILENO); }

void write_standard_output(std::string_view text) {
    std::cout << std::flush;
    for (size_t put = 0; put < text.size();) {
        const ssize_t n = ::write(STDOUT_FILENO, text.data() + put, text.size() - put);
        // A signal before any byte was written only means trying again; other errors end the
        // output silently. After a short write of 4 bytes out of 10, the next starts at offset 4.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        put += static_cast<size_t>(n);
    }
}

bool is_executable_file(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec) && access(path.c_str(), X_OK) == 0;
}

std::string replace_process(const std::filesystem::path& path) {
    const std::string name = path.string();
    char* const args[] = {const_cast<char*>(name.c_str()), nullptr};
    execv(name.c_str(), args);
    // Reached only when execv failed, with errno still its own.
    return std::strerror(errno);
}

}  // namespace zelmar::platform
