#pragma once
// A file given new contents whole or not at all. The new bytes go to a scratch file beside it
// (its name with "$" after it: "summary.abc$"), are forced to the disk and then take its place
// in one step (a rename). Until then the file holds what it held, whatever happens part way: a
// full disk, a crash, a kill. A scratch file that a killed program left behind is written over
// by the next replacement of the same file. Files of the tree are given new contents through
// Files::write_file_safely, files of the user's through write_whole_file (whole_file.hpp).
#include <filesystem>
#include <string_view>

namespace zelmar::platform {

class FileReplacement {
public:
    FileReplacement() = default;
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;
    // A replacement not committed is abandoned: its scratch file goes, the file stays.
    ~FileReplacement();

    // Begins the replacement of target, a path of the machine (a link is followed: the file it
    // names is replaced and the link kept). Returns 0 or the error code of the failure.
    int begin(const std::filesystem::path& target);
    // Adds bytes to the new contents. 0 or the error code (61 for a full disk).
    int write(std::string_view bytes);
    // Adds the file's present contents, as a writer that appends keeps them; a file that is not
    // there adds nothing. Read and written a block at a time.
    int write_present_contents();
    // Forces the new contents to the disk and puts them in the file's place, with the file's
    // permissions. 0 or the error code; on an error the file is as it was.
    int commit();
    // Removes the scratch file; the file stays as it was.
    void abandon();

    const std::filesystem::path& scratch_path() const { return scratch_; }
    // The system's errno of the last failure, for messages (strerror).
    int failed_errno() const { return failed_errno_; }

private:
    int failed(int code);  // notes errno, returns code

    int fd_ = -1;
    std::filesystem::path target_;
    std::filesystem::path scratch_;
    unsigned long long written_ = 0;  // bytes of the new contents
    int failed_errno_ = 0;
};

// The scratch file beside a file that a FileReplacement of it writes.
std::filesystem::path replacement_scratch_path(const std::filesystem::path& target);

}  // namespace zelmar::platform
