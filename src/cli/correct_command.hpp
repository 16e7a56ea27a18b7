#pragma once
// The path correction without a screen:
//   zelmar3 [--root DIR] correct --ext EXT --asteroid N --astrometry FILE [--star PPM]
//           [--observatory CODE] [--json] [--apply]
// It reads observations of the asteroid in the Minor Planet Center's 80-column layout (the
// observer's own, or lines the MPC or another observatory published), works out the shift of
// the path of the asteroid's event in OCCELMNT as the review menu's key "b" does, and prints
// it with its 95% interval. --apply keeps it for `zelmar3 review` and `zelmar3 path`
// (review/applied_shift.hpp).
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "cli/command_line.hpp"

namespace zelmar::cli {

struct CorrectCommandOptions {
    std::optional<std::string> root;  // --root, given before "correct" or after it
    std::string extension = "   ";
    bool extension_given = false;
    long asteroid_number = 0;
    std::optional<std::string> astrometry_file;  // a path of the machine, or a DOS path of the tree
    std::optional<long> star_number; // --star: the event of this PPM star (0: the one-off star)
    std::string default_code = "500";  // for lines whose observatory code reads as 0
    bool json = false;
    bool apply = false;
    bool help = false;
};
using ParsedCorrectCommand = Parsed<CorrectCommandOptions>;
ParsedCorrectCommand parse_correct_command(const std::vector<std::string>& args);

// The whole command: 0 done; 1 no event of the asteroid, or no position within the blunder
// limit; 2 wrong arguments or files that cannot be read.
extern const FormRun run_correct_command;

std::string correct_command_usage();

}  // namespace zelmar::cli
