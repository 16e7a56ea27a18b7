#include "search/search_stop.hpp"

#include <algorithm>

#include "ui/screen.hpp"

namespace zelmar::search {

namespace {

constexpr size_t kLineWidth = 80;
constexpr int kFirstRow = 40;

}  // namespace

void report_search_stop(platform::Platform& p, const std::string& what, StopPoint point) {
    platform::Console& con = p.console;
    std::vector<std::string> lines =
        ui::wrap_words((point == StopPoint::before_start ? "The search cannot start: " : "The search stopped: ") + what, kLineWidth);
    if (point == StopPoint::events_written)
        lines.emplace_back("The events found so far are kept in the file of occultation elements.");
    else if (point == StopPoint::nothing_written)
        lines.emplace_back("No event was written to the file of occultation elements.");
    // The rows are blanked first: the message may stand over a screen (the menu) whose text
    // would otherwise show between and after its words.
    const int last_line_row = std::min(kFirstRow + static_cast<int>(lines.size()) - 1, con.rows() - 2);
    const int key_row = std::max(last_line_row + 2, kFirstRow + 3);
    for (int r = kFirstRow; r <= std::min(key_row, con.rows()); ++r) ui::print_at(con, r, 1, std::string(kLineWidth, ' '), 7, 0);
    int row = kFirstRow;
    for (const std::string& line : lines)
        if (row <= con.rows() - 2) ui::print_at(con, row++, 1, line, 12, 0);
    ui::print_at(con, key_row, 1, "Press any key to continue", 3, 0);
    p.wait_key();
}

}  // namespace zelmar::search
