#pragma once
// zelmar3 [--root DIR] merge --ext EXT PART...: the OCCELMNT parts of a search spread over
// several runs (search --shard K/N) put together into the file one run writes.
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/command_line.hpp"

namespace zelmar::cli {

std::string merge_usage();

// Exit status: 0 written, 1 the file could not be written, 2 wrong arguments or parts.
extern const FormRun run_merge_command;

}  // namespace zelmar::cli
