#pragma once
// Menu 3, the program's main menu: start-up, the static screen and its value lines, the key
// loop, the search period, the first steps of a search and the exit question.
#include "app/search_settings.hpp"
#include "platform/platform.hpp"
#include "search/search_setup.hpp"

namespace zelmar::app {

// Start-up and the menu loop. Returns only when the user leaves through the exit question.
void main_menu(platform::Platform& p, SearchSettings& settings);

// The date-entry screen: sets start_jd and end_jd on the 10-day grid with end > start, or
// leaves both unchanged when the start year is left backwards.
void set_search_period(platform::Platform& p, SearchSettings& settings);

// The common first steps of the asteroid and the planet search: true when a search may start
// (then delta_t_hours is set for the middle of the period).
bool prepare_search_run(platform::Platform& p, SearchSettings& settings);

// What both searches take from the settings: the period, the file, Delta T and the catalogue.
search::SearchSetup search_setup(const SearchSettings& settings);

// The menu's error trap, for the start-up test and the review menu.
class MenuErrorTrap {
public:
    explicit MenuErrorTrap(platform::Platform& p) : p_(p) {}
    platform::TrapAnswer operator()(int code);
    double last_error_code() const { return last_error_code_; }

private:
    platform::Platform& p_;
    double last_error_code_ = 0;
};

void draw_static_screen(platform::Console& con, const SearchSettings& s);
void draw_value_lines(platform::Platform& p, const SearchSettings& s, bool stepping = false);

}  // namespace zelmar::app
