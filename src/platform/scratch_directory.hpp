#pragma once
// Directories of a run's own for scratch files outside the tree (under the machine's TMPDIR):
// each is named after the process that made it, removed with its contents when the run ends,
// and removed by a later run when its process was killed before it could do so itself.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace zelmar::platform {

// The machine's directory for scratch files: $TMPDIR when it is set, else /tmp. Whether it
// exists is not checked here (see directory_room).
std::filesystem::path machine_scratch_parent();

class ScratchDirectory {
public:
    // Makes parent when it is missing, removes the directories "<prefix><pid>-..." in it whose
    // process is gone, and makes "<prefix><pid>-XXXXXX" for this process. FatalError when it
    // cannot be made.
    ScratchDirectory(const std::filesystem::path& parent, std::string_view prefix);
    // Removes the directory with everything in it.
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // Makes a directory inside this one and returns its path; FatalError when it cannot be made.
    std::filesystem::path subdirectory(std::string_view name) const;

private:
    std::filesystem::path path_;
};

// Whether this user can make files in a directory, and the room they would have there.
struct DirectoryRoom {
    int error_code = 0;              // 0, or why no file can be made in it (53/76 missing, 70 permission denied)
    std::uintmax_t free_bytes = 0;   // available to this user
    std::uintmax_t block_bytes = 0;  // a file takes whole blocks of this many bytes
};
DirectoryRoom directory_room(const std::filesystem::path& dir);

// The bytes a file of `bytes` bytes takes on a disk whose blocks are block_bytes long.
std::uintmax_t bytes_on_disk(std::uintmax_t bytes, std::uintmax_t block_bytes);

}  // namespace zelmar::platform
