#pragma once
// The line printer: whole lines appended to a spool file. A spool that cannot be written is
// "not ready" (error 71) and goes to the error trap like any file failure.
#include <filesystem>
#include <string_view>

#include "platform/canvas.hpp"
#include "platform/console.hpp"
#include "platform/files.hpp"

namespace zelmar::platform {

class Printer {
public:
    Printer(Files& files, std::filesystem::path spool_file) : files_(files), spool_(std::move(spool_file)) {}
    const std::filesystem::path& spool_file() const { return spool_; }
    // Appends text and a CR LF. Returns 0 or the code the trap skipped.
    int print_line(std::string_view text);
    // Sends the text screen to the printer, one line per row with trailing blanks kept.
    int print_screen(const Console& console);
    // Writes a graphics screen as a PNG beside the spool file: screen-NNNN.png, numbered on
    // from the pictures already there.
    int print_picture(const Canvas& canvas);

private:
    int append(std::string_view bytes);
    Files& files_;
    std::filesystem::path spool_;
};

}  // namespace zelmar::platform
