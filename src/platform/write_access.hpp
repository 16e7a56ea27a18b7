#pragma once
// Whether this user may write a file of the tree, asked before a run that would otherwise
// find out part way (a tree the user may only read, a file system mounted read-only).
#include <string_view>

#include "platform/files.hpp"

namespace zelmar::platform {

// Nothing when the file may be written (an existing one opened for writing, a missing one
// created in its directory), else the refusal and its error code (70 permission denied, 76 no
// such directory, 52 a name the tree refuses). A query: nothing goes to the trap, nothing is made.
[[nodiscard]] Failure write_access(const Files& files, std::string_view dos_path);

}  // namespace zelmar::platform
