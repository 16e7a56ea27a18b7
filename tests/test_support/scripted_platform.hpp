#pragma once
// A platform for one test: a headless console, keys from a script and the virtual clock.
#include <memory>

#include "platform/platform.hpp"

namespace zelmar::test_support {

inline std::unique_ptr<platform::Platform> scripted_platform(const std::filesystem::path& root,
                                                             const std::string& script) {
    auto parsed = platform::parse_key_script(script);
    if (!parsed.error.empty()) throw std::invalid_argument(parsed.error);
    auto clock = std::make_unique<platform::VirtualClock>();
    auto keys = std::make_unique<platform::ScriptKeys>(std::move(parsed.keys),
                                                       [c = clock.get()] { return c->peek(); });
    return std::make_unique<platform::Platform>(root, std::make_unique<platform::HeadlessDisplay>(),
                                                std::move(keys), std::move(clock));
}

// The same on a virtual clock of the test's own (one with peek(), as VirtualClock has).
template <class VirtualTime>
std::unique_ptr<platform::Platform> scripted_platform_on(const std::filesystem::path& root, const std::string& script,
                                                         std::unique_ptr<VirtualTime> clock) {
    auto parsed = platform::parse_key_script(script);
    if (!parsed.error.empty()) throw std::invalid_argument(parsed.error);
    auto keys = std::make_unique<platform::ScriptKeys>(std::move(parsed.keys), [c = clock.get()] { return c->peek(); });
    return std::make_unique<platform::Platform>(root, std::make_unique<platform::HeadlessDisplay>(), std::move(keys),
                                                std::move(clock));
}

}  // namespace zelmar::test_support
