/*
 * Reduces the shifts stored in the two astrometry files to one path shift with its uncertainty,
 * and shows the uncertainties in kilometres. Each file's records are decoded and filtered, then
 * averaged by weight; the spread is taken about that average, so the means must come first.
 * Asteroid and star records with equal day texts are also combined into pairs, whose scatter
 * replaces the separate uncertainties once there are two or more. The calculation itself touches
 * neither files nor screen; the functions that take a platform add the reading, the display and
 * the wait for a key.
 */
#include "astrometry/correction_statistics.hpp"

#include <cmath>
#include <vector>

#include "astrometry/astrometry_record.hpp"
#include "ui/formats.hpp"
#include "ui/number_text.hpp"
#include "ui/screen.hpp"

namespace zelmar::astrometry {

namespace {

constexpr float kEarthRadiusKm = 6378;

// A stored position: its shift and weight, and the day text it pairs on.
struct StoredShift {
    float east = 0, north = 0, weight = 0;
    std::string day;
};

// The records of a file that take part: those whose shift is not zero in both components.
std::vector<StoredShift> taking_part(std::string_view bytes, AstrometryKind kind) {
    std::vector<StoredShift> out;
    const long n = rounded_record_count(static_cast<long>(bytes.size()), kind);
    for (long i = 1; i <= n; ++i) {
        const AstrometryRecord r = decode_astrometry(record_at(bytes, i, kind), kind);
        StoredShift s{static_cast<float>(ui::read_number(r.shift_east)), static_cast<float>(ui::read_number(r.shift_north)),
                      static_cast<float>(ui::read_number(r.weight)), r.day};
        // A position that still holds kNoShift in both fields drops out here, so it affects
        // neither the means nor the counts.
        if (s.east != 0 || s.north != 0) out.push_back(s);
    }
    return out;
}

struct Mean {
    float x = 0, y = 0;
};

// Shifts of 0.1 with weight 1 and 0.4 with weight 5 give (0.1 + 2.0) / 6 = 0.35.
Mean weighted_mean(const std::vector<StoredShift>& shifts) {
    float sx = 0, sy = 0, w = 0;
    for (const StoredShift& s : shifts) {
        sx += s.east * s.weight;
        sy += s.north * s.weight;
        w += s.weight;
    }
    // With no positions the sums are 0 as well, so the mean becomes 0 instead of a division by
    // zero.
    if (w == 0) w = 1;
    return {sx / w, sy / w};
}

// t(k) times the standard error of the mean, from the sum of squares S of k values; S itself
// (which is 0) for a single value.
float spread(float sum_of_squares, int k) {
    if (k <= 1) return sum_of_squares;
    // Two values 0.1 and 0.3 about their mean 0.2 have S = 0.02: 0.1414 / (1 * 1.414) = 0.1, times
    // 12.7 gives 1.27.
    return std::sqrt(sum_of_squares) / (std::sqrt(static_cast<float>(k - 1)) * std::sqrt(static_cast<float>(k))) *
           student_t95(k);
}

// The weights enter only through the mean m; each squared deviation counts once, and k is the
// number of positions.
Mean sigma_about(const std::vector<StoredShift>& shifts, Mean m) {
    float sx = 0, sy = 0;
    for (const StoredShift& s : shifts) {
        sx += (s.east - m.x) * (s.east - m.x);
        sy += (s.north - m.y) * (s.north - m.y);
    }
    const int k = static_cast<int>(shifts.size());
    return {spread(sx, k), spread(sy, k)};
}

// The sigmas arrive in Earth radii: 0.1 becomes 637.8 km before formatting.
std::string km_columns(float sigma_x, float sigma_y) {
    return ui::format_using("#### km     #### km", {sigma_x * kEarthRadiusKm, sigma_y * kEarthRadiusKm});
}

}  // namespace

float student_t95(int n) {
    static constexpr float kTable[] = {12.7f, 4.3f, 3.18f, 2.78f, 2.57f, 2.45f, 2.36f, 2.31f, 2.26f, 2.23f, 2.2f};
    // The table starts at n = 2, hence the offset: n = 12 reads the last entry, index 10.
    if (n >= 2 && n <= 12) return kTable[n - 2];
    return 2.1f;
}

ShiftStatistics shift_statistics(std::string_view asteroid_bytes, std::string_view star_bytes) {
    ShiftStatistics st;
    st.asteroid_number = static_cast<float>(ui::read_number(
        decode_astrometry(record_at(asteroid_bytes, 1, AstrometryKind::asteroid), AstrometryKind::asteroid)
            .object_number));
    const std::vector<StoredShift> stars = taking_part(star_bytes, AstrometryKind::star);
    const std::vector<StoredShift> asteroids = taking_part(asteroid_bytes, AstrometryKind::asteroid);
    st.star_positions = static_cast<int>(stars.size());
    st.asteroid_positions = static_cast<int>(asteroids.size());

    const Mean ms = weighted_mean(stars);
    const Mean ma = weighted_mean(asteroids);
    st.star_mean_x = ms.x;
    st.star_mean_y = ms.y;
    st.asteroid_mean_x = ma.x;
    st.asteroid_mean_y = ma.y;
    // The two means are added, not subtracted, because compute_position_shifts() stores the star
    // shifts with their sign already reversed.
    st.total_x = ma.x + ms.x;
    st.total_y = ma.y + ms.y;
    st.shift_x_text = ui::format_signed_3dp(st.total_x);
    st.shift_y_text = ui::format_signed_3dp(st.total_y);

    const Mean ss = sigma_about(stars, ms);
    const Mean sa = sigma_about(asteroids, ma);
    st.star_sigma_x = ss.x;
    st.star_sigma_y = ss.y;
    st.asteroid_sigma_x = sa.x;
    st.asteroid_sigma_y = sa.y;

    // Every combination of a star and an asteroid position of the same day text.
    float px = 0, py = 0;
    for (const StoredShift& s : stars)
        for (const StoredShift& a : asteroids) {
            // The whole stored text must match, padding included; two star and three asteroid
            // records of one day text make six pairs.
            if (a.day != s.day) continue;
            // Deviations are taken from the total of the weighted means, not from a mean of the
            // pairs themselves.
            const float dx = a.east + s.east - st.total_x;
            const float dy = a.north + s.north - st.total_y;
            px += dx * dx;
            py += dy * dy;
            ++st.pairs;
        }
    st.pair_sigma_x = spread(px, st.pairs);
    st.pair_sigma_y = spread(py, st.pairs);

    // A single pair has no scatter to judge by, so the two half-widths are then added directly:
    // 0.02 and 0.03 give 0.05. A file with one position adds 0.
    if (st.pairs > 1) {
        st.sigma_x = st.pair_sigma_x;
        st.sigma_y = st.pair_sigma_y;
    } else {
        st.sigma_x = sa.x + ss.x;
        st.sigma_y = sa.y + ss.y;
    }
    return st;
}

ShiftStatistics correction_statistics(platform::Platform& p, const std::string& date_name) {
    std::string asteroids, stars;
    // A file the trap skipped holds no positions: the statistics are of none.
    (void)read_astrometry_bytes(p.files, astrometry_path(date_name, AstrometryKind::asteroid), asteroids);
    (void)read_astrometry_bytes(p.files, astrometry_path(date_name, AstrometryKind::star), stars);
    // read_astrometry_bytes() clears its output first, so after a failed read the string passed on
    // is empty.
    return correction_statistics(p, asteroids, stars);
}

ShiftStatistics correction_statistics(platform::Platform& p, std::string_view asteroids, std::string_view stars) {
    const ShiftStatistics st = shift_statistics(asteroids, stars);

    platform::Console& con = p.console;
    ui::print_at(con, 22, 1, "Uncertainty of path    : asteroid          " + km_columns(st.asteroid_sigma_x, st.asteroid_sigma_y), 5);
    ui::print_at(con, 23, 1, "location - at level of : star              " + km_columns(st.star_sigma_x, st.star_sigma_y), 5);
    ui::print_at(con, 24, 1,
                 "95% confidence.        : star - asteroid   " +
                     (st.pairs > 1 ? km_columns(st.pair_sigma_x, st.pair_sigma_y) : std::string("No simultaneous astrometry")),
                 5);
    ui::print_at(con, 30, 1, "Press any key to continue", 12);
    // Keys that arrive as more or fewer than one character are ignored, and the statistics are
    // returned only after this wait.
    for (;;)
        if (p.wait_key().size() == 1) break;
    return st;
}

}  // namespace zelmar::astrometry
