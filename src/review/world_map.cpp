/*
 * Draws the side of the Earth turned to the star as a globe with a radius of scale pixels, and
 * over it the track of an asteroid's shadow. plot_asteroid_path() sets the graphics mode and calls
 * draw_world_map(), which may move the globe's centre; the track, its minute marks and the
 * observer's cross are then placed from the moved centre. Globe carries the projection shared by
 * the graticule, Sun lines and coastlines. path_minute_marks() only computes positions and leaves
 * the drawing to its caller. Order matters throughout, since later strokes cover earlier ones.
 */
#include "review/world_map.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "events/projection.hpp"
#include "review/world_map_file.hpp"
#include "time/angle_constants.hpp"
#include "ui/screen.hpp"

namespace zelmar::review {

using time::kDegreesPerRadianF;
using time::kPiF;

namespace {

// The screen point of a projected place, and whether the place is on the visible side.
struct ScreenPoint {
    float x, y;
    bool visible;
};

struct Globe {
    platform::Canvas& canvas;
    float star_lon, star_lat, scale, cx, cy;

    ScreenPoint at(float lon, float lat) const {
        const events::ProjectedPoint q = events::project_point(lon, lat, star_lon, star_lat, scale);
        // Screen rows grow downwards, so the projected y is subtracted; a point exactly on the
        // limb (z of 0) counts as hidden.
        return {cx + q.x, cy - q.y, q.z > 0};
    }
    float z_of(float lon, float lat) const { return events::project_point(lon, lat, star_lon, star_lat, scale).z; }
    // A segment between successive points is drawn only when both are visible.
    void join(const ScreenPoint& a, const ScreenPoint& b, int colour, std::uint16_t style = platform::Canvas::kSolid) const {
        if (a.visible && b.visible) canvas.line(double{a.x}, double{a.y}, double{b.x}, double{b.y}, colour, style);
    }
};

void draw_graticule(const Globe& g, float step) {
    for (int lat = -80; lat <= 80; lat += 20) {
        ScreenPoint prev = g.at(0, static_cast<float>(lat));
        for (float lon = step; lon <= 360; lon += step) {
            const ScreenPoint cur = g.at(lon, static_cast<float>(lat));
            g.join(prev, cur, 3);
            prev = cur;
        }
    }
    for (int lon = 0; lon <= 360; lon += 30) {
        // Only the meridians at multiples of 90 degrees run to the poles; the others stop at 80,
        // the last parallel, which keeps the lines from crowding together there.
        const float limit = lon % 90 == 0 ? 90 : 80;
        ScreenPoint prev = g.at(static_cast<float>(lon), -limit);
        for (float lat = -limit + step; lat <= limit; lat += step) {
            const ScreenPoint cur = g.at(static_cast<float>(lon), lat);
            g.join(prev, cur, 3);
            prev = cur;
        }
    }
}

// Lines of equal zenith distance of the Sun: twilight, the terminator and the day side.
void draw_sun_lines(const Globe& g, float sun_lon, float sun_lat, float step) {
    const float w = (90 - sun_lat) / kDegreesPerRadianF;  // polar distance of the sub-point
    const float zeta_step = g.scale >= 100 ? 5.0f : 10.0f;
    // Starting at 99.99 keeps each value just under the limits tested below: with steps of 5,
    // 94.99 takes the style for "over 90" and 89.99, the terminator, takes colour 15. The bound of
    // 4.5 lets 4.99 be the last circle.
    for (float zd = 99.99f; zd >= 4.5f; zd -= zeta_step) {
        int colour = 2;
        std::uint16_t style = 32767;
        if (zd > 95) style = 1027;
        else if (zd > 90) style = 255;
        else if (zd > 85) colour = 15;
        const float z = zd / kDegreesPerRadianF;
        ScreenPoint prev{};
        bool first = true;
        for (float az = 0; az <= 360; az += step) {
            const float a = az / kDegreesPerRadianF;
            // The point at distance z from the sub-solar point, as a unit vector: pp to the east,
            // q along the Sun's meridian, r towards the north pole. Azimuth 0 points north, where
            // q is sin(w - z) and r is cos(w - z), which gives the latitude sun_lat + zd.
            const float pp = std::sin(z) * std::sin(a);
            const float q = std::cos(z) * std::sin(w) - std::sin(z) * std::cos(w) * std::cos(a);
            const float r = std::cos(z) * std::cos(w) + std::sin(z) * std::sin(w) * std::cos(a);
            float offset = std::atan(pp / q) * kDegreesPerRadianF;
            // atan covers only -90 to 90 degrees; a negative q means the point lies on the far
            // side of the pole, half a turn on.
            if (q < 0) offset += 180;
            const float lat = std::atan(r / std::sqrt(pp * pp + q * q)) * kDegreesPerRadianF;
            const ScreenPoint cur = g.at(sun_lon + offset, lat);
            if (!first) g.join(prev, cur, colour, style);
            prev = cur;
            first = false;
        }
    }
}

void draw_coastlines(platform::Platform& p, const Globe& g, const WorldMap& map) {
    const bool magnified = g.scale > 200;
    // The unmagnified globe stops after the first kCoastlineRecords records; a magnified one also
    // draws those beyond, in colour 4. The minimum guards against an index shorter than that.
    const long records = magnified ? static_cast<long>(map.index.size())
                                   : std::min<long>(kCoastlineRecords, static_cast<long>(map.index.size()));
    const int spacing = magnified ? 10 : 90;          // 1/90 degree
    // The longitude allowance is divided by the cosine of the latitude because meridians converge:
    // at 60 degrees, 2 degrees become about 3.9. The 5200 used there turns 1/90 degrees into
    // roughly radians (90 * 57.3 is 5157).
    const float outline = magnified ? 0.5f : 2.0f;    // degrees
    short spinner = 0;
    for (long k = 1; k <= records; ++k) {
        ui::spinner_step(p.console, spinner);
        const WorldIndexRecord& rec = map.index[static_cast<size_t>(k - 1)];
        const int colour = k > kCoastlineRecords ? 4 : 15;
        const auto [first, last] = plotted_range(rec, static_cast<int>(k));
        const float lon_extent = std::abs(rec.lon_bound_2 - rec.lon_bound_1) / 90.0f;
        const float lat_extent = std::abs(rec.lat_bound_2 - rec.lat_bound_1) / 90.0f;
        const MapPoint a = map.point(first), b = map.point(last);
        // Small closed outlines (islands, lakes) are passed over.
        if (a == b && lon_extent <= outline / std::cos(a.lat / 5200.0f) && lat_extent <= outline) continue;
        ScreenPoint prev = g.at(a.lon / 90.0f, a.lat / 90.0f);
        const float z_first = g.z_of(a.lon / 90.0f, a.lat / 90.0f);
        const float z_last = g.z_of(b.lon / 90.0f, b.lat / 90.0f);
        if (z_first <= -0.2f * g.scale && z_last <= -0.2f * g.scale) continue;  // well behind the limb
        MapPoint drawn = a;
        for (long i = first + 1; i <= last; ++i) {
            const MapPoint pt = map.point(i);
            // Points are thinned by their distance from the last point drawn, not the last one
            // read, so many small steps still add up to a stroke. The final point is always taken,
            // otherwise outlines would stay open.
            if (std::abs(pt.lon - drawn.lon) > spacing || std::abs(pt.lat - drawn.lat) > spacing || i == last) {
                const ScreenPoint cur = g.at(pt.lon / 90.0f, pt.lat / 90.0f);
                g.join(prev, cur, colour);
                prev = cur;
                drawn = pt;
            }
        }
    }
}

}  // namespace

// The speed later serves as a divisor for the minutes per Earth radius, so a standing shadow has
// to be refused. The finite test also stops an infinite speed, which would pass the comparison.
bool shadow_makes_path(float dx_per_hour, float dy_per_hour) {
    const float v = std::sqrt(dx_per_hour * dx_per_hour + dy_per_hour * dy_per_hour);
    return std::isfinite(v) && v >= kSlowestPlottedShadow;
}

namespace {

// The minutes m (from the whole minute of the elements) whose mark at p0 + m * step lies within
// reach of the picture's pixels on one axis, widened by one each side; the whole range when
// the mark does not move along it.
void bound_to_picture(double p0, double step, double extent, double reach, double& m_low, double& m_high) {
    const double low = -reach, high = extent - 1 + reach;
    if (step == 0) {
        // An empty range stays empty in a later call for the other axis, since each call can only
        // raise m_low and lower m_high.
        if (p0 < low || p0 > high) m_high = m_low - 1;  // never on the picture
        return;
    }
    // Solves for the minutes at both picture edges; a mark moving left or up has a negative step
    // and gives them in reverse order. With p0 = 320, a step of 14, an extent of 640 and a reach
    // of 34, the edges fall at -25.3 and 25.2, so the range becomes -27 to 27.
    double a = (low - p0) / step, b = (high - p0) / step;
    if (a > b) std::swap(a, b);
    m_low = std::max(m_low, std::floor(a) - 1);
    m_high = std::min(m_high, std::ceil(b) + 1);
}

}  // namespace

std::vector<MinuteMark> path_minute_marks(float s, float cx, float cy, float x, float y, float dx, float dy,
                                          float t0_hours, float tick_reach) {
    std::vector<MinuteMark> marks;
    // A NaN or an infinity must not get as far as the conversions to long below, whose result
    // would be undefined.
    if (!shadow_makes_path(dx, dy) || !std::isfinite(s) || !std::isfinite(cx) || !std::isfinite(cy) ||
        !std::isfinite(x) || !std::isfinite(y) || !std::isfinite(t0_hours) || !std::isfinite(tick_reach))
        return marks;
    const float v = std::sqrt(dx * dx + dy * dy);
    const float mu = 60.0f / v;  // minutes per Earth radius of travel
    const float hour = std::floor(t0_hours);
    const float minute = (t0_hours - hour) * 60.0f;
    const float whole_minute = std::floor(minute);
    // Marks stand on whole minutes, not on the time of the elements. For 5.255 hours the minute is
    // 15.3, so f is 0.3 and the mark m = 0 lies 0.3 minutes before that time, at minute 15.
    const float f = minute - whole_minute;
    // Labels sit beside the path, on the side its slope leaves free: column and row offsets.
    const float slope = dy / dx;
    // The slope counts y upwards while rows count downwards, so a path rising at slope 1 gets its
    // label one column right and one row below. A vertical path has an infinite slope of either
    // sign and ends up with the label two columns to the right.
    int col_off = 2, row_off = 0;
    if (slope > 1.2f) col_off = 2, row_off = 0;
    else if (slope > 0.7f) col_off = 1, row_off = 1;
    else if (slope > 0) col_off = 0, row_off = 2;
    else if (slope > -0.7f) col_off = 0, row_off = -2;
    else if (slope > -1.2f) col_off = 1, row_off = -1;
    // A fast shadow has its marks far apart and can carry a label on each: unmagnified, that takes
    // under 3 minutes per Earth radius. At 4 only each fifth minute is labelled, at 20 each tenth.
    const bool every_minute = s > 200 ? mu < 13 : mu < 3;
    const long label_step = mu > 15 ? 10 : 5;
    // Only the minutes whose marks can reach the picture are walked: at a magnification of 16
    // most of the 3 Earth radii either side lie far off it. A mark reaches it with its ticks,
    // or with its label, whose cell is at most 3 cells from it.
    double m_low = std::floor(-3 * mu), m_high = std::floor(3 * mu);
    const float margin = std::max(tick_reach, 32.0f) + 2;
    const double step_x = double{s} * dx / 60, step_y = -double{s} * dy / 60;
    // The starting point is the position at m = 0, which is f minutes before the elements' time.
    // It must follow the same formula as the mark positions in the loop, or visible marks would be
    // cut off.
    bound_to_picture(double{cx} + double{s} * x - step_x * f, step_x, platform::Canvas::kWidth, margin, m_low, m_high);
    bound_to_picture(double{cy} - double{s} * y - step_y * f, step_y, platform::Canvas::kHeight, margin, m_low, m_high);
    const float low_x = -margin, high_x = platform::Canvas::kWidth - 1 + margin;
    const float low_y = -margin, high_y = platform::Canvas::kHeight - 1 + margin;
    for (double md = m_low; md <= m_high; ++md) {
        const long m = static_cast<long>(md);
        const float t = (static_cast<float>(m) - f) / 60.0f;
        MinuteMark mark{static_cast<long>(whole_minute) + m, cx + s * (x + t * dx), cy - s * (y + t * dy), false, 0, 0};
        // The range was widened and each axis bounded on its own, so the exact position still has
        // to be tested.
        if (mark.x < low_x || mark.x > high_x || mark.y < low_y || mark.y > high_y) continue;
        if (every_minute || mark.minute % label_step == 0) {
            const float from_centre = std::sqrt((mark.x - cx) * (mark.x - cx) + (mark.y - cy) * (mark.y - cy));
            // On the unmagnified globe labels stay off the disc, where they would hide the map;
            // the mark itself is kept and still gets its ticks.
            if (from_centre > 1.02f * s || s > 200) {
                const long col = std::lrint(mark.x / 8 + static_cast<float>(col_off) + 0.5f);
                const long row = std::lrint(mark.y / 8 + static_cast<float>(row_off) + 0.5f);
                if (col > 1 && col < 77 && row > 5 && row < 58) {
                    mark.labelled = true;
                    mark.row = static_cast<int>(row);
                    mark.column = static_cast<int>(col);
                }
            }
        }
        marks.push_back(mark);
    }
    return marks;
}

// Minutes count from the hour of the elements, so they can run into the neighbouring hours: 75
// becomes "+15", and -10 becomes "-50", minute 50 of the hour before. Both 0 and 60 are shown
// plain.
std::string minute_label(long k) {
    if (k > 60) return "+" + std::to_string(k - 60);
    if (k < 0) return "-" + std::to_string(k + 60);
    return std::to_string(k);
}

void draw_observer_cross(platform::Canvas& c, const ObserverPoint& at) {
    // The negated test also turns away a NaN, and it keeps the rounded values within the range of
    // an int.
    if (!(std::fabs(at.x) < 1e6f && std::fabs(at.y) < 1e6f)) return;  // far off the picture
    const int x = static_cast<int>(std::lrint(at.x)), y = static_cast<int>(std::lrint(at.y));
    constexpr int kArm = 9;
    // Both bars are first laid down one pixel larger in colour 0, which gives the cross a border
    // against the map. Both must precede the coloured bars, or the second border would cut through
    // the first arm.
    c.filled_box(x - kArm - 1, y - 2, x + kArm + 1, y + 2, 0);
    c.filled_box(x - 2, y - kArm - 1, x + 2, y + kArm + 1, 0);
    c.filled_box(x - kArm, y - 1, x + kArm, y + 1, kObserverColour);
    c.filled_box(x - 1, y - kArm, x + 1, y + kArm, kObserverColour);
}

std::optional<ObserverPoint> draw_world_map(platform::Platform& p, float star_longitude, float star_latitude,
                                            float sun_longitude, float sun_latitude, float scale, float& centre_x,
                                            float& centre_y, float observer_longitude, float observer_latitude) {
    platform::Canvas& c = p.canvas;
    const events::ProjectedPoint obs = events::project_point(observer_longitude, observer_latitude, star_longitude, star_latitude, scale);
    // A magnified globe is moved so that the observer lands on the centre the caller passed in.
    // The references carry the new centre back, and whatever is drawn on the map afterwards has to
    // use it.
    if (scale > 200) {
        centre_x -= obs.x;
        centre_y += obs.y;
    }
    const Globe g{c, star_longitude, star_latitude, scale, centre_x, centre_y};
    c.circle(centre_x, centre_y, scale, 15);
    const float step = scale > 200 ? 5.0f : 10.0f;
    draw_graticule(g, step);
    draw_sun_lines(g, sun_longitude, sun_latitude, step);
    const WorldMap map = read_world_map(p.files);
    if (map.present) draw_coastlines(p, g, map);
    else c.text(59, 3, "No coastlines: the map files \\zelmar\\qorvin\\world.inx and world.dat are missing", 12);
    if (scale > 200) {
        for (const City& city : read_cities(p.files)) {
            const ScreenPoint s = g.at(city.longitude, city.latitude);
            if (s.visible) c.circle(s.x, s.y, 2, 2);
        }
    }
    // The limb is drawn a second time because the graticule, Sun lines and coastlines may have run
    // over it.
    c.circle(centre_x, centre_y, scale, 15);
    // An observer on the side turned away from the star has no place on the picture, so the caller
    // gets no point and draws no cross.
    if (!(obs.z > 0)) return std::nullopt;
    return ObserverPoint{centre_x + obs.x, centre_y - obs.y};
}

void plot_asteroid_path(platform::Platform& p, const events::ReviewValues& values, float star_longitude, float star_latitude,
                        float x, float y, float dx_per_hour, float dy_per_hour, float sun_longitude,
                        float sun_latitude, float t0_hours, float distance_au, float diameter_km) {
    platform::Canvas& c = p.canvas;
    const int magnification = values.plot_magnification;
    const float s = 140.0f * static_cast<float>(magnification);
    float cx = 320.0f + (values.quadrant > 1 ? -60.0f : 60.0f) * (magnification > 1 ? 2.0f : 1.0f);
    float cy = 280.0f;
    p.set_graphics_mode();
    const std::optional<ObserverPoint> observer = draw_world_map(p, star_longitude, star_latitude, sun_longitude, sun_latitude, s, cx, cy,
                   values.observer_longitude(), values.observer_latitude());

    const float dx = dx_per_hour, dy = dy_per_hour;
    const float v = std::sqrt(dx * dx + dy * dy);
    float a = std::atan(dy / dx);
    // atan cannot tell opposite directions apart, so half a turn is added for a shadow moving
    // towards negative x. The angle n is then square to the motion: for dx = 6 and dy = 0 it is
    // -90 degrees, and the offsets below point straight down the screen.
    if (dx < 0) a += kPiF;
    const float n = a - kPiF / 2;
    const float d = diameter_km / 6378.0f;
    const float ex = s * d / 2 * std::cos(n), ey = -s * d / 2 * std::sin(n);
    // Ticks are sized for a shadow at least 0.02 Earth radii wide, otherwise those of a small
    // asteroid would vanish; the edge offsets ex and ey keep the true diameter.
    const float w = std::max(d, 0.02f);
    const float kx = s * w / 2 * std::cos(n), ky = -s * w / 2 * std::sin(n);
    // The same conversion as in select_event(): these outer lines lie where a distance criterion
    // of 1 would put its limit. At 2 AU and s = 140 that is about 32 pixels from the path.
    const float ax = distance_au * s / 8.794f * std::cos(n), ay = -distance_au * s / 8.794f * std::sin(n);

    // The track ends lie mu / 10 hours either side of the elements' time, which is 6 Earth radii
    // of travel at any speed. The speed must not be zero here: path_minute_marks() then returns no
    // marks, but these ends have no such guard, so shadow_makes_path() has to hold beforehand.
    const float mu = 60.0f / v;  // minutes per Earth radius
    const float p1x = cx + s * (x - dx * mu / 10), p1y = cy - s * (y - dy * mu / 10);
    const float p2x = cx + s * (x + dx * mu / 10), p2y = cy - s * (y + dy * mu / 10);
    // The reach passed on must match the longest tick drawn in the loop, or marks just outside the
    // picture would lose ticks that extend into it.
    for (const MinuteMark& mark : path_minute_marks(s, cx, cy, x, y, dx, dy, t0_hours, 3.5f * std::hypot(kx, ky))) {
        if (mark.labelled) c.text(mark.row, mark.column, minute_label(mark.minute), 15);
        auto tick = [&](float times) {
            c.line(double{mark.x + times * kx}, double{mark.y + times * ky}, double{mark.x - times * kx},
                   double{mark.y - times * ky}, 15);
        };
        tick(1);
        if (mark.minute % 5 == 0) tick(2.5f);
        if (mark.minute % 10 == 0) tick(3.5f);
    }

    // At magnification 1 a 100 km shadow is only about 2 pixels wide (140 * 100 / 6378), so
    // smaller ones get a single centre line. Magnified, a diameter of zero still falls back to
    // that line.
    const bool edges = magnification == 1 ? diameter_km > 100 : diameter_km > 0;
    if (edges) {
        c.line(double{p1x + ex}, double{p1y + ey}, double{p2x + ex}, double{p2y + ey}, 5);
        c.line(double{p1x - ex}, double{p1y - ey}, double{p2x - ex}, double{p2y - ey}, 5);
    } else {
        c.line(double{p1x}, double{p1y}, double{p2x}, double{p2y}, 5);
    }
    c.line(double{p1x + ax}, double{p1y + ay}, double{p2x + ax}, double{p2y + ay}, 15, 1);
    c.line(double{p1x - ax}, double{p1y - ay}, double{p2x - ax}, double{p2y - ay}, 15, 1);
    if (observer) draw_observer_cross(c, *observer);

    // The top strip is cleared last, which wipes whatever the globe, track or labels left in those
    // 64 rows.
    c.filled_box(0, 0, 639, 63, 0);
    c.box(0, 64, 639, 479, 2);
}

void draw_shift_uncertainty(platform::Platform& p, const events::ReviewValues& values, float sigma_x, float sigma_y) {
    platform::Canvas& c = p.canvas;
    // The quadrant picks the corner: above 1 the left side, odd the bottom. That corner stays
    // fixed and the signs of w and h make the box grow into the picture, so the second corner may
    // lie left of or above the first. The scale is 500 pixels per unit of sigma, whatever the
    // plot's magnification: a sigma of 0.05 gives a half-width of 25 pixels.
    float x0 = 635, w = -500 * sigma_x;
    if (values.quadrant > 1) x0 = 4, w = 500 * sigma_x;
    float y0 = 70, h = 500 * sigma_y;
    if (values.quadrant % 2 == 1) y0 = 470, h = -500 * sigma_y;
    const auto px = [](float v) { return static_cast<int>(std::nearbyint(v)); };
    c.filled_box(px(x0), px(y0), px(x0 + 2 * w), px(y0 + 2 * h), 0);
    c.box(px(x0), px(y0), px(x0 + 2 * w), px(y0 + 2 * h), 2);
    // The two lines cross in the middle of the box, so each arm is one sigma long.
    c.line(double{x0}, double{y0 + h}, double{x0 + 2 * w}, double{y0 + h}, 15);
    c.line(double{x0 + w}, double{y0}, double{x0 + w}, double{y0 + 2 * h}, 15);
}

}  // namespace zelmar::review
