#include "search/search_stop.hpp"

#include "ui/screen.hpp"

namespace zelmar::search {

void report_search_stop(platform::Platform& p, const std::string& what, bool events_kept) {
    platform::Console& con = p.console;
    ui::print_at(con, 40, 1, (events_kept ? "The search stopped: " : "The search cannot start: ") + what, 12, 0);
    if (events_kept)
        ui::print_at(con, 41, 1, "The events found so far are kept in the file of occultation elements.", 12, 0);
    ui::print_at(con, 43, 1, "Press any key to continue", 3, 0);
    p.wait_key();
}

}  // namespace zelmar::search
