#pragma once
// The graphics screen of one event of the plot pass: for an asteroid the globe as seen from
// the star with the shadow path, the event's data, the finder chart and the box of the path
// shift's uncertainty; for a planet the planet drawn to scale with its rings or its phase,
// the band swept during the event and the Earth at its start and end.
#include <optional>
#include <string>

#include "platform/platform.hpp"
#include "events/event_view.hpp"
#include "events/review_values.hpp"

namespace zelmar::review {

// Why an event the plot pass selected cannot be drawn, a failure stated as a clause for a
// message ("T0 on line 7 reads 1e+300: the record is damaged"); nothing when it can. A field of lines 4 to 7 that holds
// no 32-bit number or an impossible value (a T0 outside the day, a declination beyond the
// poles) makes the record damaged; an asteroid whose shadow does not move at least
// kSlowestPlottedShadow an hour has no path to draw.
[[nodiscard]] platform::Failure plot_fault(const events::EventView& event);

// The event as messages name it: date, object and star ("2026 Jan 21, 177 Irma, PPM 170651").
std::string event_named(const events::EventView& event);

// Draws the asteroid display (the observer geometry of the event worked out). The graphics
// mode stays on.
void show_asteroid_event(platform::Platform& p, const events::EventView& event, const events::ReviewValues& values);
// Draws the planet display at the plot magnification of values.
void show_planet_event(platform::Platform& p, const events::EventView& event, const events::ReviewValues& values);

// The drawing constants of a planet, chosen by its name.
struct PlanetFigure {
    float figure_scale;       // pixels per Earth radius at magnification 1
    float equatorial_radius;  // Earth radii
    float flattening;
    float band_factor;        // widens the swept band of the small planets
    int ring_count;           // rings 1..ring_count; ring 0 is the equator
    float ring_radius[11];    // planet radii; [0] = 1
    int ring_colour;
};
// The figure of an object text (trailing blanks removed) that is exactly a planet's name.
std::optional<PlanetFigure> planet_figure(const std::string& object_text);

// The four angles of a planet event's line 8, degrees.
struct PlanetAngles {
    float sun_position_angle = 0;
    float phase_angle = 0;
    float earth_latitude_b = 0;
    float pole_position_angle = 0;
};
PlanetAngles planet_angles(const std::string& line8);

// The figure alone (outline and rings, or the lit phase and terminator) about (cx, cy) at
// s pixels per Earth radius.
void draw_planet_figure(platform::Canvas& c, const PlanetFigure& figure, const PlanetAngles& angles, float s,
                        float cx, float cy);

// The text cell (row, column) of the time label of the Earth drawn at (x, y) with radius s
// pixels: below the Earth, or above it when the lower one would fall below pixel row 400;
// none when the cell is off the 60 x 80 text grid.
std::optional<std::pair<int, int>> planet_time_label_cell(float x, float y, float s);

// The file name of an event's picture: date, time, object and star
// ("2026-04-14-0230-4-vesta-ppm-788587"), and the magnification when it is not 1 ("-x4"), so
// that the pictures of one event at two magnifications are two files.
std::string picture_name(const events::EventView& event, int magnification = 1);

}  // namespace zelmar::review
