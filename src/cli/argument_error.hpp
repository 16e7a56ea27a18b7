#pragma once
// What a command-line form says of arguments it cannot take: the one line of what is wrong
// and where to read more, not the whole help.
#include <ostream>
#include <string_view>

namespace zelmar::cli {

// Writes "zelmar3 COMMAND: WHAT" and "see zelmar3 COMMAND --help" (without a command: the
// program's own options) to err. Returns 2, the exit status of wrong arguments.
int argument_error(std::ostream& err, std::string_view command, std::string_view what);

}  // namespace zelmar::cli
