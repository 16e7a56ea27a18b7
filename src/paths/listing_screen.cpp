#include "paths/listing_screen.hpp"

namespace zelmar::paths {

namespace {
// The listings page when the cursor has gone past this row.
constexpr int kPageRow = 35;
}  // namespace

void print_coloured_line(platform::Console& con, std::initializer_list<std::pair<int, std::string_view>> parts) {
    for (const auto& [colour, text] : parts) {
        con.set_colour(colour);
        con.print(text);
    }
    con.print_line();
}

void prompt_and_wait(platform::Platform& p) {
    p.console.set_colour(12);
    p.console.print("Press any key to continue");
    while (p.wait_key().size() != 1) {
    }
}

void page_when_full(platform::Platform& p) {
    if (p.console.cursor_row() <= kPageRow) return;
    prompt_and_wait(p);
    p.console.clear_window();
}

}  // namespace zelmar::paths
