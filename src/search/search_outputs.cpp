#include "search/search_outputs.hpp"

#include <vector>

#include "ephemeris/asteroid_position_file.hpp"
#include "platform/write_access.hpp"
#include "search/occelmnt.hpp"
#include "ui/lock_wait.hpp"
#include "ui/number_text.hpp"

namespace zelmar::search {

std::string unwritable_search_output(const platform::Files& files, std::string_view extension, bool integrates) {
    std::vector<std::string> outputs;
    if (integrates) {
        outputs.emplace_back(ephemeris::kAsteroidScratchFile);
        outputs.emplace_back(ephemeris::kAsteroidPositionFile);
    }
    outputs.push_back(occelmnt_path(extension));
    for (const std::string& dos : outputs) {
        const int code = platform::write_access(files, dos);
        if (code != platform::err::kPermissionDenied) continue;
        return dos + " may not be written (error" + ui::decimal_text(static_cast<float>(code)) + ", " +
               platform::error_meaning(code) + "): the search writes its files into \\zelmar\\asteroid\\, which this " +
               "user may only read.";
    }
    return {};
}

bool lock_integration_files(platform::Platform& p, platform::DirectoryLock& lock) {
    const auto positions = p.files.native(ephemeris::kAsteroidPositionFile);
    std::error_code ec;
    // Through links: two trees that share one asteroid directory share its files.
    std::filesystem::path dir = positions ? std::filesystem::canonical(positions->parent_path(), ec) : std::filesystem::path();
    dir = ec || dir.empty() ? p.files.root() : dir.parent_path();
    const ui::LockWords words{ephemeris::kAsteroidPositionFile, "which is integrating an asteroid for its search",
                              "which is integrating an asteroid for its search",
                              "It may be used once that search has ended."};
    return ui::wait_for_lock(p, dir, platform::LockMode::exclusive, lock, words);
}

}  // namespace zelmar::search
