/*
 * Turns a Failure into the words shown to the user, by its kind; success gives an empty text.
 */
#include "platform/failure.hpp"

#include "platform/files.hpp"

namespace zelmar::platform {

std::string Failure::message(std::string_view path_shown) const {
    // path_shown wins over the stored path. With both empty, a file error begins directly with
    // "error 53 (" and no colon.
    const std::string path = path_shown.empty() ? dos_path_ : std::string(path_shown);
    switch (kind_) {
        case FailureKind::none: return {};
        case FailureKind::file: {
            std::string text = "error " + std::to_string(code_) + " (" + error_meaning(code_) + ")";
            return path.empty() ? text : path + ": " + text;
        }
        case FailureKind::damaged: return path + " is damaged: " + detail_;
        case FailureKind::interrupted: return "interrupted";
        case FailureKind::internal: return "internal error: " + detail_;
        case FailureKind::stated: return detail_;
    }
    return {};
}

}  // namespace zelmar::platform
