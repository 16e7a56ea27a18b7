/*
 * Builds the platform on an empty key script, so its key source is exhausted from the start and no
 * wait can loop.
 */
#include "platform/headless_platform.hpp"

#include <vector>

namespace zelmar::platform {

std::unique_ptr<Platform> headless_platform(const std::filesystem::path& root) {
    return std::make_unique<Platform>(root, std::make_unique<HeadlessDisplay>(),
                                      std::make_unique<ScriptKeys>(std::vector<ScriptedKey>{}),
                                      std::make_unique<VirtualClock>());
}

}  // namespace zelmar::platform
