/*
 * Turns the review menu's text fields into numbers, checks a place against its range and picks the
 * path shift for one event. Texts and values are separate members, so an edited text counts only
 * after take_values has run.
 */
#include "events/review_values.hpp"

#include "ui/number_text.hpp"

namespace zelmar::events {

void ReviewCriteria::take_values() {
    const auto value = [](const std::string& text) { return static_cast<float>(ui::read_number(text)); };
    observer_longitude = value(longitude_text);
    observer_latitude = value(latitude_text);
    min_duration = value(duration_text);
    min_mag_drop = value(mag_drop_text);
    max_distance = value(distance_text);
}

namespace {

// Both ends are allowed: 360 passes as a longitude, 360.5 does not.
bool within(const std::string& text, float lo, float hi) {
    const auto v = static_cast<float>(ui::read_number(text));
    return v >= lo && v <= hi;
}

}  // namespace

bool longitude_allowed(const std::string& text) { return within(text, kLongitudeMin, kLongitudeMax); }
bool latitude_allowed(const std::string& text) { return within(text, kLatitudeMin, kLatitudeMax); }

bool is_blank_field(const std::string& text, size_t width) {
    // With width 3, three blanks match but an empty text does not.
    return text == std::string(width, ' ');
}

ReviewValues values_for_event(const ReviewValues& values, std::string_view date_text, std::string_view object_text) {
    // Works on a copy, so one event's shift does not carry over to the next.
    ReviewValues v = values;
    if (v.applied_shift && shift_applies_to(*v.applied_shift, date_text, object_text)) {
        v.path_shift_x = v.applied_shift->shift_x;
        v.path_shift_y = v.applied_shift->shift_y;
        v.path_shift_sigma_x = v.applied_shift->sigma_x;
        v.path_shift_sigma_y = v.applied_shift->sigma_y;
    }
    return v;
}

}  // namespace zelmar::events
