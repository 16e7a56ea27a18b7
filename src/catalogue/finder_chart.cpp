#include "catalogue/finder_chart.hpp"

#include <cmath>
#include <cstdint>
#include <vector>

#include "catalogue/zone_files.hpp"
#include "time/angle_constants.hpp"

namespace zelmar::catalogue {

using time::kDegreesPerRadianF;
using time::kTwoPiF;

namespace {

// The nearest whole number, halves to the even one.
long nearest(double v) { return std::lrint(v); }

// A 16-bit integer of the chart's tangent plane; far stars are only compared, never drawn.
std::int16_t to_16_bit(double v) {
    if (!(v < 32767)) return 32767;
    if (!(v > -32768)) return -32768;
    return static_cast<std::int16_t>(nearest(v));
}

}  // namespace

std::string atlas_chart_number(float ra, float dec) {
    const float a_deg = ra * kDegreesPerRadianF, d_deg = dec * kDegreesPerRadianF;
    long n;
    if (std::fabs(d_deg) < 75) {
        float a = 370 - a_deg;
        if (a >= 360) a -= 360;
        const long column = static_cast<long>(std::floor(a / 20));
        const long band = static_cast<long>(std::floor((75 - d_deg) / 30));
        n = 103 + column + 18 * band;
    } else {
        const long k = a_deg < 180 ? 1 : 0;
        n = (d_deg > 0 ? k + 1 : 94 - k) + 100;
    }
    const long two = n % 100;
    return std::string("C") + static_cast<char>('0' + two / 10) + static_cast<char>('0' + two % 10);
}

float finder_dot_radius(float m) {
    if (m > 9) return 0.4f;
    if (m > 5) return (11 - m) / 2;
    return (19 - m) / 4;
}

FinderChartFrame finder_chart_frame(int quadrant) {
    FinderChartFrame f;
    f.cx = quadrant <= 1 ? 93 : 546;
    f.cy = quadrant % 2 == 1 ? 164 : 380;
    return f;
}

void draw_finder_chart(platform::Platform& p, float ra0, float dec0, int quadrant) {
    platform::Canvas& c = p.canvas;
    const FinderChartFrame frame = finder_chart_frame(quadrant);
    const int cx = frame.cx, cy = frame.cy;
    c.filled_box(cx - 90, cy - 90, cx + 90, cy + 90, 0);
    c.box(cx - 90, cy - 90, cx + 90, cy + 90, 15);
    c.line(cx, cy - 90, cx, cy - 75, 15);
    c.line(cx, cy + 90, cx, cy + 75, 15);
    c.line(cx - 90, cy, cx - 75, cy, 15);
    c.line(cx + 90, cy, cx + 75, cy, 15);
    c.text(static_cast<int>(nearest((cy + 100) / 8.0)), static_cast<int>(nearest((cx - 58) / 8.0)),
           "Vormidexan   " + atlas_chart_number(ra0, dec0), 2);

    // The window, degrees.
    const float a0 = ra0 * kDegreesPerRadianF, d0 = dec0 * kDegreesPerRadianF;
    float ra1 = a0 - 2 / std::cos(dec0);
    if (ra1 < 0) ra1 += 360;
    float ra2 = a0 + 2 / std::cos(dec0);
    if (ra2 > 360) ra2 -= 360;

    // The main zones of the window's two edges and their supplements; the bright-star
    // supplement repeats stars of these and is not read.
    std::string z[4] = {primary_zone_name(d0 - 1), primary_zone_name(d0 + 1), supplement_zone_name(d0 - 1),
                        supplement_zone_name(d0 + 1)};
    int count = 3;
    if (z[3].empty() || z[3] == z[2]) count = 2;
    if (z[2].empty()) --count;
    if (z[1] == z[0]) {
        z[1] = z[2];
        z[2] = z[3];
        --count;
    }
    for (int i = 0; i <= count; ++i) {
        const std::string& zone = z[i];
        // A zone missing from the tree has no stars to show (and its index is not created).
        if (zone.empty() || !p.files.exists(zone + ".dat") || !p.files.exists(zone + ".inx")) continue;
        const ZoneIndex index = load_zone_index(p.files, zone);
        const long s0 = index.line(1), s1 = index.line(static_cast<int>(nearest(ra1 + 1)));
        const long s2 = index.line(static_cast<int>(nearest(ra2 + 1))), s3 = index.line(361);
        struct Range {
            long first, last;
            float offset;
        };
        std::vector<Range> ranges;
        if (s1 > s2) ranges = {{s0, s2, kTwoPiF}, {s1, s3, 0}};
        else ranges = {{s1, s2, 0}};
        for (const Range& r : ranges) {
            for (const StarRecord& star : read_star_run(p.files, zone, r.first, r.last)) {
                const float alpha = static_cast<float>(star.ra_rad) + r.offset;
                const float delta = static_cast<float>(star.dec_rad);
                const float radius = finder_dot_radius(star.magnitude);
                // A star of the far half of the sky would project through the centre onto the
                // chart; the index ranges can reach one where a zone has a gap in right ascension.
                if (std::sin(delta) * std::sin(dec0) + std::cos(delta) * std::cos(dec0) * std::cos(alpha - ra0) <= 0) continue;
                const float theta = std::atan(std::tan(delta) / std::cos(alpha - ra0));
                std::int16_t x = to_16_bit(10000 * std::cos(theta) * std::tan(alpha - ra0) / std::cos(theta - dec0));
                std::int16_t y = to_16_bit(10000 * std::tan(theta - dec0));
                if (std::abs(x) < 180 && std::abs(y) < 180) {
                    x = static_cast<std::int16_t>(nearest(x / 2.0));
                    y = static_cast<std::int16_t>(nearest(y / 2.0));
                    c.circle(cx - x, cy - y, radius, 15);
                    c.flood_fill(cx - x, cy - y, 15, 15);
                }
            }
        }
    }
    c.pset(cx, cy, 15);
}

}  // namespace zelmar::catalogue
