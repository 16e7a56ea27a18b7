#pragma once
// The line printer: whole lines appended to a spool file, or sent through a command of the
// machine (lp, lpr) when one is configured. A printer that cannot be written, or a command
// that fails, is "not ready" (error 71) and goes to the error trap like any file failure.
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/canvas.hpp"
#include "platform/console.hpp"
#include "platform/files.hpp"

namespace zelmar::platform {

class Printer {
public:
    Printer(Files& files, std::filesystem::path spool_file) : files_(files), spool_(std::move(spool_file)) {}
    const std::filesystem::path& spool_file() const { return spool_; }
    // A command run by the shell ("lp -d office") that takes each printout on its standard
    // input, in place of the spool; empty: the spool.
    void set_command(std::string command) { command_ = std::move(command); }
    const std::string& command() const { return command_; }

    // Appends text and a CR LF. Answers what the trap skipped, if anything.
    [[nodiscard]] Failure print_line(std::string_view text);
    // Sends the text screen to the printer, one line per row with trailing blanks kept; it is
    // a printout of its own.
    [[nodiscard]] Failure print_screen(const Console& console);
    // Writes a graphics screen as a PNG beside the spool file: screen-NNNN.png, numbered on
    // from the pictures already there.
    [[nodiscard]] Failure print_picture(const Canvas& canvas);
    // Through a command, lines gather into one printout until it is complete: the program
    // ends it when it next waits for a key, or at its end. Sends what has gathered; answers
    // what the trap skipped (the lines are then dropped).
    [[nodiscard]] Failure end_printout();
    bool printout_pending() const { return !pending_.empty(); }

private:
    Failure append(std::string_view bytes);
    Failure send(const std::string& bytes);
    Files& files_;
    std::filesystem::path spool_;
    std::string command_;
    std::string pending_;  // the printout gathering for the command
    bool sending_ = false; // the trap's own wait for a key does not send it again
};

}  // namespace zelmar::platform
