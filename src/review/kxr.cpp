#include "review/kxr.hpp"

#include <cmath>
#include <string_view>

#include "catalogue/asteroid_ephemeris.hpp"
#include "elements/asteroid_record.hpp"
#include "ephemeris/moon.hpp"
#include "ephemeris/planet_series.hpp"
#include "review/review_files.hpp"
#include "events/occelmnt.hpp"
#include "time/angle_constants.hpp"
#include "time/calendar.hpp"
#include "ui/formats.hpp"
#include "ui/number_text.hpp"
#include "ui/screen.hpp"

namespace zelmar::review {

using time::kDegreesPerRadian;

namespace {

std::string_view chars(std::string_view text, size_t first, size_t last) { return events::line_columns(text, first, last); }

// The elements record the ephemeris starts from: the event's line 8 holds the record's bytes
// from the equinox through the slope parameter, in the columns of the elements file.
elements::AsteroidRecord event_elements(const events::EventView& e) {
    std::string bytes(20, ' ');
    bytes += elements::fit_field(e.lines[7], 104);
    bytes += "   \r";
    return elements::decode_record(bytes);
}

}  // namespace

std::string kxr_path(const std::string& extension) { return asteroid_file_path("kxrfile", extension); }

std::array<std::string, 9> kxr_block(ephemeris::TreeEphemeris& files, const events::EventView& e) {
    std::array<std::string, 9> block;
    const std::string& line8 = e.lines[7];
    const double h = ui::read_number(chars(line8, 93, 96));
    const double g = ui::read_number(chars(line8, 101, 104));
    // Padding and then cutting gives 21 characters for a text of 4 or more (4 + 17 = 21); a longer
    // one loses its end.
    block[0] = (e.object_text + std::string(17, ' ')).substr(0, 21) +
               ui::format_using(" ##.## #.## ###           ", {h, g, e.object_diameter_km});
    block[1] = e.star_name + std::string(5, ' ') + e.star_ra_text + " " + e.star_dec_text +
               ui::format_using(" ##.## 99.99 PPM  ", {e.star_mag});

    const events::EventDate date = events::parse_event_date(e.date_text);
    // 13.25 hours become 13 here and 0.25 * 60 = 15 minutes below.
    const float whole_hours = std::floor(e.t0_hours);
    const float minutes = (e.t0_hours - whole_hours) * 60;
    const float axis_distance = std::sqrt(e.x * e.x + e.y * e.y);
    const ephemeris::MoonSeparation moon = ephemeris::moon_separation_and_phase(e.event_jd, e.star_ra_rad, e.star_dec_rad);
    block[2] = ui::format_using("#### ## ## ## ##.##", {date.year, date.month, date.day, whole_hours, minutes}) +
               ui::format_using(" ##.##", {axis_distance}) +
               ui::format_using("####.# ##.# ### ### ###", {e.duration_s, e.mag_drop, e.sun_elongation,
                                                             moon.distance_deg, moon.illuminated_percent});

    const elements::AsteroidRecord base = event_elements(e);
    const catalogue::ElementRates& rates = e.record.rates;
    // The event's hour is left out, so the rows are counted from its calendar date, not from its
    // moment.
    const double jd0 = time::julian_day(static_cast<float>(date.year), static_cast<float>(date.month),
                                        static_cast<float>(date.day));
    for (int d = -2; d <= 3; ++d) {
        const double jd = jd0 + d;
        const catalogue::ApparentPlace place =
            catalogue::asteroid_ephemeris(files, base, rates, jd, catalogue::kGeocentreCode, 0);
        block[static_cast<size_t>(d + 5)] =
            ui::format_using("#######.#  ", {jd}) + ui::format_sexagesimal(place.ra_hours, 5).substr(1) + " " +
            ui::format_sexagesimal(place.dec_degrees, 6) +
            ui::format_using(" ##.####### ##.####### ##.## ##.##",
                             {place.helio_distance_au, place.distance_au, place.magnitude,
                              place.phase_angle * kDegreesPerRadian});
    }
    return block;
}

platform::Failure kxr_source_fault(platform::Files& files) { return ephemeris::planet_series_file_fault(files, 3); }

platform::Failure open_kxr_file(platform::Files& files, const std::string& extension, platform::TextOutput& out) {
    return open_review_output(files, "kxrfile", extension, out, true);
}

platform::Failure convert_event_to_kxr(platform::Platform& p, ephemeris::TreeEphemeris& files, const events::EventView& e,
                                       platform::TextOutput& kxr_file) {
    // In the colour the screen has at that moment: after the first event, that of the series.
    p.console.locate(10, 10);
    // The trailing blanks wipe up to 8 characters left over from a longer text printed here
    // before.
    p.console.print("Converting " + e.object_text + e.date_text + std::string(8, ' '));
    ui::print_at(p.console, 12, 10, "Press ESC to quit", 12, 0);
    p.console.set_colour(ephemeris::kSeriesColour);
    std::string text;
    for (const std::string& line : kxr_block(files, e)) text += line + "\r\n";
    if (!kxr_file.is_open()) return {};
    return kxr_file.print(text);
}

}  // namespace zelmar::review
