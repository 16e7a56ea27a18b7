#pragma once
// A directory of the user's written whole (a report of many files): every file goes into a
// scratch directory beside it, and the finished directory takes the place of the earlier one
// in one step at the end. A run that is interrupted or fails leaves the earlier directory as
// it was (and its scratch directory, which the next run removes when its process is gone).
//
// Only a directory this program wrote is ever replaced: one that does not exist, an empty one,
// or one that holds the marker file the writer leaves in it. Any other (a home directory given
// by mistake) is refused.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/failure.hpp"
#include "platform/scratch_directory.hpp"

namespace zelmar::platform {

// Why `target` could not be written whole, checked before any work is done (it is a file, a
// directory this program did not write, or its parent cannot be made or written), stated, or
// nothing.
[[nodiscard]] Failure whole_directory_fault(const std::filesystem::path& target, std::string_view marker);

class WholeDirectory {
public:
    // The scratch directory beside target. FatalError when it cannot be made.
    WholeDirectory(const std::filesystem::path& target, std::string_view marker);
    // Without commit the scratch directory is removed and target stays as it was.
    ~WholeDirectory();
    WholeDirectory(const WholeDirectory&) = delete;
    WholeDirectory& operator=(const WholeDirectory&) = delete;

    // A file at `relative` (such as "events/x.html"), directories made as needed. Empty when
    // written, else why not.
    std::string write(std::string_view relative, std::string_view bytes);
    // A copy of the file `source` at `relative`.
    std::string copy(std::string_view relative, const std::filesystem::path& source);

    // Writes the marker, puts every file on the disk and the directory in target's place;
    // the earlier one is removed. Empty when done, else why not (target is then as it was).
    std::string commit();

    const std::filesystem::path& scratch() const { return scratch_->path(); }

private:
    std::filesystem::path target_;
    std::string marker_;
    std::unique_ptr<ScratchDirectory> scratch_;
};

}  // namespace zelmar::platform
