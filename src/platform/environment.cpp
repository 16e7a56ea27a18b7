/*
 * Reads environment variables, treating an empty value like an unset one.
 */
#include "platform/environment.hpp"

#include <cstdlib>

namespace zelmar::platform {

std::optional<std::string> environment_text(const char* name) {
    const char* value = std::getenv(name);
    if (!value || !*value) return std::nullopt;
    return std::string(value);
}

}  // namespace zelmar::platform
