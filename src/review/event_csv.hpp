#pragma once
// Selected events as CSV, one row per event, for spreadsheets and web pages.
#include <string>

#include "events/event_view.hpp"

namespace zelmar::review {

// The header row: date, U.T., object, star, the magnitudes and the drop, the duration, the
// observer's distance from the centre line, the star's and the Sun's altitude there, and the
// Moon's distance from the star and its lit fraction. The distance, in arc seconds and in km,
// is that of the plane perpendicular to the star through the Earth's centre, where the
// shadow has its true width; along the ground it is longer where the star stands low.
std::string event_csv_header();

// The row of an event whose observer geometry has been worked out (RFC 4180 quoting).
std::string event_csv_row(const events::EventView& event);

}  // namespace zelmar::review
