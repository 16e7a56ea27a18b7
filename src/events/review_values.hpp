#pragma once
// The review menu's state for one visit: the selection criteria (each as the text in its
// field and the value of that text) and the values the menu's outputs read or set (the
// observer's place, the path shift with its uncertainties, auto-print, the plot
// magnification, the quadrant of the event last loaded). The menu owns one ReviewValues and
// passes it to every output it calls; nothing of it is global.
#include <optional>
#include <string>
#include <string_view>

#include "events/applied_shift.hpp"
#include "time/calendar.hpp"

namespace zelmar::events {

struct ReviewCriteria {
    std::string longitude_text = std::string(4, ' ');  // observer's east longitude, degrees
    std::string latitude_text = std::string(3, ' ');   // observer's latitude, degrees
    std::string duration_text = "5";                   // minimum duration, seconds
    std::string mag_drop_text = "0.7";                 // minimum magnitude drop
    std::string distance_text = "1.5";                 // maximum distance from the centre line, arc seconds
    float observer_longitude = 0;
    float observer_latitude = 0;
    float min_duration = 5;
    float min_mag_drop = 0.7f;
    float max_distance = 1.5f;
    std::string name_filter;  // lower case; empty: not applied
    std::string date_filter;  // lower case; empty: not applied
    // A whole day in its place (a command line's --date YYYY-MM-DD): the event's date must be
    // that day.
    std::optional<time::IsoDate> date_day;

    // Takes the values of the five texts (leading blanks skipped, the longest decimal prefix, 0
    // when there is none).
    void take_values();
};

// The observer's place on Earth, degrees: east longitude -180 to 360 (west negative, or east
// past 180), latitude -90 to 90.
inline constexpr float kLongitudeMin = -180, kLongitudeMax = 360;
inline constexpr float kLatitudeMin = -90, kLatitudeMax = 90;
// Whether the value of a longitude or latitude text is within its range (a blank text reads as
// 0 and is).
bool longitude_allowed(const std::string& text);
bool latitude_allowed(const std::string& text);

// A criterion counts as blank only when its text is exactly a run of blanks as wide as its
// field (4 for the longitude, 3 for the latitude and the distance).
bool is_blank_field(const std::string& text, size_t width);

struct ReviewValues {
    ReviewCriteria criteria;
    float path_shift_x = 0;        // added to X0 and Y0 of every event, Earth radii
    float path_shift_y = 0;
    float path_shift_sigma_x = 0;  // uncertainties of the shift, Earth radii
    float path_shift_sigma_y = 0;
    bool auto_print = false;
    short plot_magnification = 1;  // 1, 2, 4, 8 or 16
    int quadrant = 0;              // side of the plot the last loaded event's path runs on, 0-3
    // A correction kept by `zelmar3 correct --apply` for the commands without a screen: the
    // events it was worked out for take its shift and sigmas in place of the four above. The
    // menu never sets it.
    std::optional<AppliedShift> applied_shift;

    float observer_longitude() const { return criteria.observer_longitude; }
    float observer_latitude() const { return criteria.observer_latitude; }
};

// The values an output of one event works with: those of the applied shift when it is for the
// event (its date text and object text), else the values as they are.
ReviewValues values_for_event(const ReviewValues& values, std::string_view date_text, std::string_view object_text);

}  // namespace zelmar::events
