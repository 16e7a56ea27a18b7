/*
 * Puts the command name together once, so that the complaint and the help hint below it agree.
 */
#include "cli/argument_error.hpp"

namespace zelmar::cli {

int argument_error(std::ostream& err, std::string_view command, std::string_view what) {
    const std::string name = command.empty() ? std::string("zelmar3") : "zelmar3 " + std::string(command);
    err << name << ": " << what << "\nsee " << name << " --help\n";
    return 2;
}

}  // namespace zelmar::cli
