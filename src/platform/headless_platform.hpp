#pragma once
// A platform for runs without anyone at the machine (the batch commands, the search jobs, the
// benchmarks): a console nobody sees, no keys and the virtual clock. Nothing waits or sleeps: a
// wait for a key ends the run with ScriptEnded, and pauses pass at once.
#include <filesystem>
#include <memory>

#include "platform/platform.hpp"

namespace zelmar::platform {

std::unique_ptr<Platform> headless_platform(const std::filesystem::path& root);

}  // namespace zelmar::platform
