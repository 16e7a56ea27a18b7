#pragma once
// The program's command line: the forms without a screen (zelmar3 [--root DIR] search ...,
// review ..., and the others), and the options of Menu 3 itself.
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace zelmar::cli {

// When the arguments name a form (after --root DIR, or first), runs it with the rest and gives
// its exit status; nothing when they are Menu 3's own.
std::optional<int> run_form(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The options of Menu 3.
struct ProgramOptions {
    std::optional<std::string> root;
    std::optional<std::string> keys;  // --keys, or what --keys-file holds
    std::optional<std::string> screen_out;
    std::optional<std::string> screens_out;
    std::optional<std::string> main_program;
    std::optional<std::string> printer_command;
    bool help = false;
};

// Reads them: the status to end with when the arguments are wrong (said on err) or the help
// was asked for (written to the standard output whole), else nothing.
std::optional<int> read_program_options(const std::vector<std::string>& args, ProgramOptions& options,
                                        std::ostream& err);

}  // namespace zelmar::cli
