/*
 * Builds the title and the file names of an event from its texts; the path file and its exports
 * share one base and differ only in the extension.
 */
#include "paths/path_files.hpp"

#include <algorithm>

#include "events/occelmnt.hpp"
#include "ui/formats.hpp"

namespace zelmar::paths {

std::string path_file_base(std::string_view object_text) {
    std::string base = "path" + ui::trimmed(object_text.substr(0, std::min<size_t>(5, object_text.size())));
    if (base.size() > 8) base.resize(8);
    // The cut can end on a blank: "433 Eros" gives "path433 E", then "path433 ". Trimming first
    // keeps that blank from becoming "_".
    base = ui::trimmed_right(base);
    std::replace(base.begin(), base.end(), ' ', '_');
    return base;
}

std::string path_file_name(std::string_view object_text, std::string_view extension) {
    return "\\zelmar\\asteroid\\" + path_file_base(object_text) + std::string(extension);
}

std::string path_title(const events::EventView& e) {
    return "Occultation of " + ui::trimmed_right(e.star_name) + " by " + ui::trimmed_right(events::event_object_shown(e.object_text)) + " on" + e.date_text;
}

}  // namespace zelmar::paths
