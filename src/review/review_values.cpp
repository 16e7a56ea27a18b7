/*
 * Turns the typed texts of the review criteria into the float values that the selection tests
 * compare, and tells a field of nothing but blanks from a filled one.
 */
#include "review/review_values.hpp"

#include "ui/number_text.hpp"

namespace zelmar::review {

void ReviewCriteria::take_values() {
    const auto value = [](const std::string& text) { return static_cast<float>(ui::read_number(text)); };
    observer_longitude = value(longitude_text);
    observer_latitude = value(latitude_text);
    min_duration = value(duration_text);
    min_mag_drop = value(mag_drop_text);
    max_distance = value(distance_text);
}

bool is_blank_field(const std::string& text, size_t width) {
    return text == std::string(width, ' ');
}

}  // namespace zelmar::review
