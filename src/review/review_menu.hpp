#pragma once
// Menu 3.4: the review of the predictions in OCCELMNT. The menu holds the selection criteria
// and the review values for one visit, reads the file event by event and hands every event
// that passes the criteria of the chosen output to it.
#include <functional>
#include <string>
#include <string_view>

#include "ephemeris/tree_ephemeris.hpp"
#include "platform/platform.hpp"
#include "events/event_view.hpp"
#include "events/review_values.hpp"

namespace zelmar::review {

// What a path correction hands back to the menu.
struct PathCorrection {
    std::string shift_x_text;  // the new path shift, as texts whose values the menu takes
    std::string shift_y_text;
    float sigma_x = 0;         // its uncertainties, Earth radii
    float sigma_y = 0;
    long asteroid_number = 0;  // the asteroid it was worked out for (may differ from the one asked)
    // False when the correction ended before its statistics (no astrometry for the date, no
    // event): the menu keeps the shift and uncertainties it had; the asteroid number is taken.
    bool shift_assigned = false;
};

// The outputs of the menu that live in other parts of the program; app/ wires them in. A key
// whose output is not wired says so on the screen.
struct ReviewActions {
    // F8: the event display of an asteroid event and of a planet event.
    std::function<void(platform::Platform&, const events::EventView&, events::ReviewValues&)> show_asteroid_event;
    std::function<void(platform::Platform&, const events::EventView&, events::ReviewValues&)> show_planet_event;
    // Key "n": the ground path of one asteroid event (X and Y carry the path shift).
    std::function<void(platform::Platform&, const events::EventView&, events::ReviewValues&)> list_asteroid_path;
    // Key "o": disappearance and reappearance of one planet event at the observer. key_text is
    // the key the menu runs on; the menu reads the keyboard itself afterwards.
    std::function<void(platform::Platform&, const events::EventView&, events::ReviewValues&, std::string_view key_text)>
        list_planet_contacts;
    // Key "a": the astrometry entry (its dates are checked against OCCELMNT of the extension).
    std::function<void(platform::Platform&, std::string_view occelmnt_extension)> enter_astrometry;
    // Keys "b" (display_only false) and "c" (true): the path correction for one asteroid.
    std::function<PathCorrection(platform::Platform&, std::string_view occelmnt_extension, long asteroid_number,
                                 bool display_only)>
        correct_path;
};

// Runs Menu 3.4 until F9. occelmnt_extension is the main menu's: the menu may change it, and
// the change stays. trap is the main menu's error trap, armed during every event pass.
// `eph` is the ephemeris of p's tree.
void review_menu(platform::Platform& p, ephemeris::TreeEphemeris& eph, std::string& occelmnt_extension,
                 const platform::ErrorTrap& trap, const ReviewActions& actions);

}  // namespace zelmar::review
