#pragma once
// The files of the asteroid directory that the review reads and writes, named by the OCCELMNT
// extension: occelmnt., summary. and kxrfile. with the extension's trailing blanks dropped
// (the name alone for a blank extension).
#include <string>
#include <string_view>

#include "platform/files.hpp"

namespace zelmar::review {

// "\zelmar\asteroid\" + base + "." + extension, or the base alone for a blank extension.
std::string asteroid_file_path(std::string_view base, std::string_view extension);

// Opens a review file to read, or to write (afresh or appending). The extension is typed by
// the user and may not lead out of the directory: one with a path separator fails as a bad
// file name (52) through the armed trap. Answers what the trap skipped, if anything.
[[nodiscard]] platform::Failure open_review_input(platform::Files& files, std::string_view base,
                                                  std::string_view extension, platform::TextInput& input);
[[nodiscard]] platform::Failure open_review_output(platform::Files& files, std::string_view base,
                                                   std::string_view extension, platform::TextOutput& output,
                                                   bool append);
// Gives a review file the text whole, or leaves it as it was (Files::write_file_safely).
[[nodiscard]] platform::Failure write_review_file(platform::Files& files, std::string_view base,
                                                  std::string_view extension, std::string_view text);

}  // namespace zelmar::review
