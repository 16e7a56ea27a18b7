#pragma once
// The process's environment, as the command line's defaults read it.
#include <optional>
#include <string>

namespace zelmar::platform {

// The value of the environment variable name when it is set and not empty.
std::optional<std::string> environment_text(const char* name);

}  // namespace zelmar::platform
