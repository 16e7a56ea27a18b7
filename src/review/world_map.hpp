#pragma once
// The drawing layer of the review: the globe of the Earth as seen from the star (graticule,
// the Sun's lines of equal zenith distance, coastlines and borders, cities, the observer's
// cross), an asteroid's shadow path across it with its minute marks, and the box of the path
// shift's uncertainty. All on the platform's graphics canvas; pixels, y downwards.
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.hpp"
#include "events/review_values.hpp"

namespace zelmar::review {

// The observer's screen point on a globe.
struct ObserverPoint {
    float x, y;
};

// The globe of radius `scale` pixels about (centre_x, centre_y). Sub-points of the star and
// the Sun and the observer's place in degrees (east longitude). When scale > 200 the globe is
// moved so that the observer stands at the centre given, and the moved centre is handed
// back. The map files are read for each globe; without them the globe has no coastlines and
// the picture says so. Returns the observer's point when the observer is on the visible side:
// the caller marks it (draw_observer_cross) once everything else of the plot is drawn.
std::optional<ObserverPoint> draw_world_map(platform::Platform& p, float star_longitude, float star_latitude,
                                            float sun_longitude, float sun_latitude, float scale, float& centre_x,
                                            float& centre_y, float observer_longitude, float observer_latitude);

// The observer's cross: 9 pixels either side of the point, 3 wide, in yellow (14), a colour
// nothing else of the pictures uses, with a black edge that keeps it apart from the lines
// under it.
void draw_observer_cross(platform::Canvas& c, const ObserverPoint& at);
inline constexpr int kObserverColour = 14;

// Sets the graphics mode and draws the globe at the magnification of `values`, with the path
// of one asteroid event: X, Y and their hourly rates in Earth radii, t0 in hours U.T., the
// asteroid's distance in AU and diameter in km. Leaves the top 8 text rows clear.
void plot_asteroid_path(platform::Platform& p, const events::ReviewValues& values, float star_longitude, float star_latitude,
                        float x, float y, float dx_per_hour, float dy_per_hour, float sun_longitude,
                        float sun_latitude, float t0_hours, float distance_au, float diameter_km);

// The box of the path shift's uncertainties (Earth radii, 500 pixels each) in the corner
// that the quadrant leaves free.
void draw_shift_uncertainty(platform::Platform& p, const events::ReviewValues& values, float sigma_x, float sigma_y);

// A whole minute of the shadow's centre on the path plot: minute k of the hour of the
// elements (below 0 or above 59 in the hours either side), its screen point, and the text
// cell of its label when it gets one.
struct MinuteMark {
    long minute;
    float x, y;
    bool labelled;
    int row, column;
};
// The marks from 3 Earth radii of travel before the elements' position to 3 after, on a globe
// of s pixels per Earth radius about (cx, cy), as far as they reach the picture: a mark
// farther off it than tick_reach pixels (the half length of its longest tick) draws nothing
// and is left out. None for a motion that makes no path (shadow_makes_path) or numbers that
// are no place.
std::vector<MinuteMark> path_minute_marks(float s, float cx, float cy, float x, float y, float dx_per_hour,
                                          float dy_per_hour, float t0_hours, float tick_reach);

// The slowest shadow the path plot draws, Earth radii per hour: half the last place of the
// rates' "###.###" in OCCELMNT. Slower, the minute marks of 3 Earth radii of travel would be
// hundreds of thousands of ticks on one spot (and none at all at a motion of 0).
inline constexpr float kSlowestPlottedShadow = 0.0005f;
// Whether the hourly rates move the shadow at least that fast.
bool shadow_makes_path(float dx_per_hour, float dy_per_hour);

// The text of the label of minute k of the hour of the elements: "+1" for 61, "-59" for -1.
std::string minute_label(long k);

}  // namespace zelmar::review
