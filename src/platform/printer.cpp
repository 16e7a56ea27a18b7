/*
 * Output takes one of two routes: with no command set, append writes straight to the spool file;
 * with one, it gathers bytes in pending_ until end_printout passes them to send. Pictures bypass
 * both and become PNG files. The file and pipe work runs inside files_.guard, whose lambdas answer
 * 0 or err::kNotReady.
 */
#include "platform/printer.hpp"

#include <csignal>
#include <cstdio>
#include <string>
#include <system_error>

namespace zelmar::platform {

Failure Printer::append(std::string_view bytes) {
    if (!command_.empty()) {
        pending_ += bytes;
        return {};
    }
    return files_.guard("printer", {}, [&]() -> int {
        std::error_code ec;
        std::filesystem::create_directories(spool_.parent_path(), ec);
        std::FILE* f = std::fopen(spool_.c_str(), "ab");
        if (!f) return err::kNotReady;
        const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
        const bool closed = std::fclose(f) == 0;
        // fwrite may only fill the stream's buffer, so a full disk can first show at fclose; both
        // results count.
        return ok && closed ? 0 : err::kNotReady;
    });
}

Failure Printer::send(const std::string& bytes) {
    return files_.guard("printer command " + command_, {}, [&]() -> int {
        // Flushes this program's buffered C output first, so that it comes out ahead of anything
        // the command prints.
        std::fflush(nullptr);
        // A command that ends before it has read everything must not end the program.
        const auto old_pipe = std::signal(SIGPIPE, SIG_IGN);
        std::FILE* pipe = popen(command_.c_str(), "w");
        bool ok = pipe != nullptr;
        if (pipe) {
            ok = std::fwrite(bytes.data(), 1, bytes.size(), pipe) == bytes.size();
            const int status = pclose(pipe);
            ok = ok && status == 0;
        }
        std::signal(SIGPIPE, old_pipe);
        return ok ? 0 : err::kNotReady;
    });
}

Failure Printer::print_line(std::string_view text) {
    std::string line(text);
    line += "\r\n";
    return append(line);
}

Failure Printer::print_screen(const Console& console) {
    std::string page;
    for (int r = 1; r <= console.rows(); ++r) {
        page += console.row_text(r);
        page += "\r\n";
    }
    if (Failure failure = append(page)) return failure;
    return end_printout();
}

Failure Printer::end_printout() {
    // The outer call still holds pending_ while sending_ is set, so a nested call returns without
    // touching it.
    if (pending_.empty() || sending_) return {};
    sending_ = true;
    Failure failure;
    try {
        failure = send(pending_);
    } catch (...) {
        // The flag must drop here too, or no later printout would be sent; pending_ keeps its
        // text.
        sending_ = false;
        throw;
    }
    sending_ = false;
    pending_.clear();
    return failure;
}

Failure Printer::print_picture(const Canvas& canvas) {
    return files_.guard("printer", {}, [&]() -> int {
        std::error_code ec;
        const auto dir = spool_.parent_path();
        std::filesystem::create_directories(dir, ec);
        // Takes the lowest free number: with 0001 and 0003 present the next is screen-0002.png.
        // With all 9999 taken the printer is not ready.
        for (int n = 1; n <= 9999; ++n) {
            char name[32];
            std::snprintf(name, sizeof name, "screen-%04d.png", n);
            if (std::filesystem::exists(dir / name, ec)) continue;
            return write_png(dir / name, canvas) ? 0 : err::kNotReady;
        }
        return err::kNotReady;
    });
}

}  // namespace zelmar::platform
