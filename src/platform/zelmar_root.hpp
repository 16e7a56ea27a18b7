#pragma once
// Where the suite's \zelmar\ directory lives on this machine, and how a DOS path of the
// suite ("\zelmar\asteroid\asteroid.dat") becomes a path below it.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelmar::platform {

// The root: the --root option when given, else $ZELMAR_ROOT, else $XDG_DATA_HOME/zelmar,
// else ~/.local/share/zelmar.
std::filesystem::path resolve_zelmar_root(const std::optional<std::string>& root_option);

// Splits a DOS path into its components below \zelmar\: "\zelmar\asteroid\ASTEROID.DAT"
// gives {"asteroid", "ASTEROID.DAT"}. Either slash is accepted and a leading "\zelmar\"
// (any case, with or without a drive letter) is dropped. Empty components, "." and ".."
// are refused: the result is empty then.
std::optional<std::vector<std::string>> split_dos_path(std::string_view dos_path);

// The native path of a DOS path below root. Each component is matched case-insensitively
// against what already exists, as DOS does; components that do not exist yet are taken in
// lower case, so new files are created in lower case. Empty when the path is refused.
std::optional<std::filesystem::path> map_dos_path(const std::filesystem::path& root,
                                                  std::string_view dos_path);

}  // namespace zelmar::platform
