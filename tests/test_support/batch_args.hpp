#pragma once
// Arguments of the batch search made from a good set and a few changes. An option of the
// changes that the set already has takes the place of the one there (the command refuses an
// option given twice); the others are added at the end.
#include <algorithm>
#include <string>
#include <vector>

namespace zelmar::test_support {

inline std::vector<std::string> with_options(std::vector<std::string> args, const std::vector<std::string>& more) {
    auto takes_value = [](const std::string& option) { return option != "--one-off" && option != "--help" && option != "-h"; };
    for (size_t i = 0; i < more.size(); ++i) {
        const std::string& option = more[i];
        const bool valued = option.rfind("--", 0) == 0 && takes_value(option) && i + 1 < more.size();
        const auto at = option.rfind("--", 0) == 0 ? std::find(args.begin(), args.end(), option) : args.end();
        if (valued && at != args.end() && at + 1 != args.end()) {
            *(at + 1) = more[++i];
            continue;
        }
        if (at != args.end() && !valued) continue;  // a flag that is there already
        args.push_back(option);
        if (valued) args.push_back(more[++i]);
    }
    return args;
}

}  // namespace zelmar::test_support
