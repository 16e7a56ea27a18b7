#include "local/companions.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "catalogue/zone_files.hpp"
#include "time/angle_constants.hpp"
#include "ui/formats.hpp"

namespace zelmar::local {

using time::kDegreesPerRadian;

namespace {

constexpr double kJ2000 = 2451545.0;

// The catalogue number of a star name "PPM 123456", or 0 for any other (the one-off star).
long catalogue_number(const std::string& star_name) {
    const std::string name = ui::trimmed(star_name);
    if (name.rfind("PPM ", 0) != 0) return 0;
    return std::atol(name.c_str() + 4);
}

double light(float magnitude) { return std::pow(10.0, -0.4 * magnitude); }

}  // namespace

float merged_mag_drop(float star_mag, float object_mag, const std::vector<Companion>& companions) {
    double rest = light(object_mag);
    for (const Companion& c : companions) rest += light(c.magnitude);
    return static_cast<float>(2.5 * std::log10((rest + light(star_mag)) / rest));
}

Companions find_companions(platform::Files& files, const events::EventView& e) {
    Companions out;
    // The record's own place, in full: the view's 32-bit radians are 0.1" coarse.
    const double ra = e.record.star_ra_hours * 15 / kDegreesPerRadian, dec = e.record.star_dec_degrees / kDegreesPerRadian;
    const double years = (e.event_jd - kJ2000) / 365.25;
    const long own = catalogue_number(e.star_name);
    const double radius_deg = kCompanionRadiusArcsec / 3600;
    const double dec_deg = dec * kDegreesPerRadian;
    const double ra_deg = std::fmod(ra * kDegreesPerRadian + 360, 360.0);
    const double ra_half_width = std::min(180.0, radius_deg / std::fmax(std::cos(dec), 1e-6));
    for (const std::string& zone : catalogue::zones_between(dec_deg - radius_deg, dec_deg + radius_deg)) {
        if (!files.exists(zone + ".dat") || !files.exists(zone + ".inx")) continue;
        const catalogue::ZoneIndex index = catalogue::load_zone_index(files, zone);
        if (!index.complete) continue;
        const std::string data = catalogue::read_zone_data(files, zone);
        const long n0 = catalogue::zone_header_number(data);
        // Whole degrees of right ascension the window meets; index line k starts degree k - 1.
        const int first_degree = static_cast<int>(std::floor(ra_deg - ra_half_width));
        const int last_degree = static_cast<int>(std::floor(ra_deg + ra_half_width));
        for (int d = first_degree; d <= last_degree; ++d) {
            const int degree = ((d % 360) + 360) % 360;
            const long first = index.line(degree + 1), last = index.line(degree + 2);
            for (const catalogue::StarRecord& s : catalogue::decode_star_run(data, first, last, n0)) {
                if (s.skip || (own != 0 && s.number == own)) continue;
                const double s_ra = s.ra_rad + s.pm_ra * 1e-4 * 15 / 3600 / kDegreesPerRadian * years;
                const double s_dec = s.dec_rad + s.pm_dec * 1e-3 / 3600 / kDegreesPerRadian * years;
                // The haversine form keeps its precision at arc seconds.
                const double h = std::pow(std::sin((s_dec - dec) / 2), 2) +
                                 std::cos(dec) * std::cos(s_dec) * std::pow(std::sin((s_ra - ra) / 2), 2);
                const double sep_arcsec = 2 * std::asin(std::sqrt(std::fmin(1.0, h))) * kDegreesPerRadian * 3600;
                if (sep_arcsec > kCompanionRadiusArcsec) continue;
                // Nearer than kSameStarArcsec is the star itself listed again (the catalogue's
                // sources hold a few stars twice), and the one-off star, which is in no zone by
                // number, is the record at its place.
                if (sep_arcsec < kSameStarArcsec) continue;
                if (std::any_of(out.stars.begin(), out.stars.end(), [&](const Companion& c) { return c.number == s.number; }))
                    continue;
                out.stars.push_back({s.number, s.magnitude, sep_arcsec});
            }
        }
    }
    std::sort(out.stars.begin(), out.stars.end(),
              [](const Companion& a, const Companion& b) { return a.separation_arcsec < b.separation_arcsec; });
    out.merged_mag_drop = merged_mag_drop(e.star_mag, e.object_mag, out.stars);
    return out;
}

std::string companions_text(const Companions& companions) {
    std::string text;
    for (const Companion& c : companions.stars) {
        char one[64];
        std::snprintf(one, sizeof one, "PPM %ld %.1f at %.1f\"", c.number, c.magnitude, c.separation_arcsec);
        if (!text.empty()) text += "; ";
        text += one;
    }
    return text;
}

}  // namespace zelmar::local
