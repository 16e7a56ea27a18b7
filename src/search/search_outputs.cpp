#include "search/search_outputs.hpp"

#include <vector>

#include "ephemeris/asteroid_position_file.hpp"
#include "platform/write_access.hpp"
#include "search/occelmnt.hpp"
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

}  // namespace zelmar::search
