/*
 * Builds the path of a review file and opens or writes it through platform::Files. The three file
 * functions keep one order: make the path, test the extension with leads_out, then refuse or pass
 * the call on, so a refused extension opens and writes nothing.
 */
#include "review/review_files.hpp"

namespace zelmar::review {

namespace {

// Tests the extension alone, because the finished path has separators of its own.
bool leads_out(std::string_view extension) { return extension.find_first_of("\\/") != std::string_view::npos; }

platform::Failure refuse(platform::Files& files, const std::string& path) {
    // The action handed to guard touches no file and gives the same code however often it is run.
    return files.guard("open", path, [] { return platform::err::kBadFileName; });
}

}  // namespace

std::string asteroid_file_path(std::string_view base, std::string_view extension) {
    while (!extension.empty() && extension.back() == ' ') extension.remove_suffix(1);
    std::string path = "\\zelmar\\asteroid\\" + std::string(base);
    // Tested after the trimming: "a1 " gives "kxrfile.a1", while three blanks give "kxrfile" with
    // no dot.
    if (!extension.empty()) path += "." + std::string(extension);
    return path;
}

platform::Failure open_review_input(platform::Files& files, std::string_view base, std::string_view extension,
                      platform::TextInput& input) {
    const std::string path = asteroid_file_path(base, extension);
    return leads_out(extension) ? refuse(files, path) : files.open_input(path, input);
}

platform::Failure open_review_output(platform::Files& files, std::string_view base, std::string_view extension,
                       platform::TextOutput& output, bool append) {
    const std::string path = asteroid_file_path(base, extension);
    return leads_out(extension) ? refuse(files, path) : files.open_output(path, output, append);
}

platform::Failure write_review_file(platform::Files& files, std::string_view base, std::string_view extension, std::string_view text) {
    const std::string path = asteroid_file_path(base, extension);
    return leads_out(extension) ? refuse(files, path) : files.write_file_safely(path, text);
}

}  // namespace zelmar::review
