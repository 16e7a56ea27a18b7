#include "events/occelmnt.hpp"

#include <cctype>

#include <array>
#include <sstream>
#include <vector>

#include "elements/asteroid_number.hpp"
#include "time/calendar.hpp"
#include "ui/formats.hpp"
#include "ui/number_text.hpp"

namespace zelmar::events {

namespace {

constexpr const char* kLine5 = "##.#   ####  ###.#  ##.###   ###.###   ####.##";
// Diameter and duration grow to the left, into blanks of the asteroid template, and still end in
// columns 11 and 18. That is why parse_event can read both kinds with one set of columns.
constexpr const char* kLine5Planet = "##.# ###### #####.  ##.###   ###.###   ####.##";
constexpr const char* kLine6 = "####.##  ###.##  ####.##  ###.##";
constexpr const char* kLine7 = "###.####  ###.###  ###.### ###.###  ###.###";
constexpr const char* kLine8Planet = "PL  ###.#  ###.#  ###.#  ###.#";
// The sign places are the only separators here; rate_fields depends on them to find where one rate
// stops and the next begins.
constexpr const char* kLine9 = "RATE+#.#######+.#######+.#######+.#######+.########+.########+.########";

// The text of columns first..last (1-based) of a line, shorter when the line is.
std::string_view columns(std::string_view line, size_t first, size_t last) {
    // substr throws when its start lies beyond the text, so a short line has to be caught first.
    // The test also covers a last that is smaller than first because the line ended early, where
    // the unsigned count would wrap.
    if (first > line.size()) return {};
    return line.substr(first - 1, last - first + 1);
}

double number_at(std::string_view line, size_t first, size_t last) {
    // Blanks go first, because a "%" may stand behind them and is recognised only at the front.
    std::string_view field = columns(line, first, last);
    while (!field.empty() && field.front() == ' ') field.remove_prefix(1);
    if (!field.empty() && field.front() == '%') field.remove_prefix(1);
    return ui::read_number(field);
}

// The numbers of a line, in order. A number too wide for its template is written in full
// behind a "%" and shifts the rest of its line, so such a line is read number by number.
std::vector<double> numbers_of(std::string_view line) {
    std::vector<double> values;
    std::istringstream in{std::string(line)};
    for (std::string token; in >> token;) {
        if (token.front() == '%') token.erase(0, 1);
        values.push_back(ui::read_number(token));
    }
    return values;
}

// Fields of a line of numbers: by their columns, or number by number when it overflowed.
std::vector<double> fields_of(std::string_view line, std::initializer_list<std::pair<size_t, size_t>> cols) {
    if (line.find('%') != std::string_view::npos) {
        std::vector<double> values = numbers_of(line);
        // parse_event indexes the result without checking its size. Missing numbers become 0 and
        // surplus ones are dropped, so there is one value for each column pair.
        values.resize(cols.size(), 0);
        return values;
    }
    std::vector<double> values;
    for (const auto& [first, last] : cols) values.push_back(number_at(line, first, last));
    return values;
}

// The seven rates of line 9. Every one is written with a sign place and nothing between them,
// so each starts at its sign (or at the "%" of one that overflowed).
std::array<double, 7> rate_fields(std::string_view line) {
    std::array<double, 7> values{};
    // A line without the marker, an empty one included, gives seven zeros.
    if (line.rfind("RATE", 0) != 0) return values;
    line.remove_prefix(4);
    size_t n = 0;
    size_t start = 0;
    for (size_t i = 1; i <= line.size() && n < values.size(); ++i) {
        // The scan starts at 1 because character 0 is the first rate's own sign. In
        // "+0.1234567-.0012345" the "-" closes the first field, giving 0.1234567, and the end of
        // the line closes the second, giving -0.0012345. In "%-12.5" the "%" opens the field and
        // the sign right behind it must not open another. The end test comes first so that line[i]
        // is not read past the text.
        const bool boundary = i == line.size() ||
                              ((line[i] == '+' || line[i] == '-') && line[i - 1] != '%') || line[i] == '%';
        if (!boundary) continue;
        std::string_view field = line.substr(start, i - start);
        if (!field.empty() && field.front() == '%') field.remove_prefix(1);
        values[n++] = ui::read_number(field);
        start = i;
    }
    return values;
}

}  // namespace

std::string occelmnt_path(std::string_view extension) {
    std::string ext(extension);
    while (!ext.empty() && ext.back() == ' ') ext.pop_back();
    return ext.empty() ? "\\zelmar\\asteroid\\occelmnt" : "\\zelmar\\asteroid\\occelmnt." + ext;
}

bool occelmnt_extension_allowed(std::string_view extension) {
    while (!extension.empty() && extension.back() == ' ') extension.remove_suffix(1);
    // Measured after the padding is gone, so "ab  " counts as two characters and a blank extension
    // passes.
    if (extension.size() > 3) return false;
    for (char c : extension)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || kExtensionSigns.find(c) != std::string_view::npos)) return false;
    return true;
}

platform::Failure open_occelmnt_for_writing(platform::Files& files, std::string_view extension, bool append,
                              platform::TextOutput& out) {
    // The extension is typed by the user; it may not lead the file out of its directory.
    if (extension.find_first_of("\\/") != std::string_view::npos)
        return files.guard("open", occelmnt_path(extension), [] { return platform::err::kBadFileName; });
    if (!append) return files.open_output_deferred(occelmnt_path(extension), out);
    return files.open_output(occelmnt_path(extension), out, true);
}

std::array<std::string, 9> event_lines(const EventRecord& e) {
    std::array<std::string, 9> lines;
    lines[0] = e.date_text;
    lines[1] = e.object_text;
    lines[2] = ui::format_using(e.is_planet ? "##h ##.#m UT" : "##h ##.###m UT", {e.hour, e.minutes});
    // The pieces fix the columns parse_event reads: the name fills 10 characters and the magnitude
    // template the next 8, so the right ascension starts in column 19.
    lines[3] = ui::format_using("\\        \\", {e.star_name}) + ui::apply_template("  ##.#  ", e.star_mag) +
               ui::format_sexagesimal(e.star_ra_hours, 5) + ui::format_sexagesimal(e.star_dec_degrees, 6);
    if (e.is_planet)
        lines[4] = ui::format_using(kLine5Planet, {e.object_mag, e.object_diameter_km, e.duration_s, e.distance_au,
                                                   e.hourly_dra_s, e.hourly_ddec_arcsec});
    else
        lines[4] = ui::format_using(kLine5, {e.object_mag, e.object_diameter_km, e.duration_s, e.distance_au,
                                             e.hourly_dra_s, e.hourly_ddec_arcsec});
    lines[5] = ui::format_using(kLine6, {e.star_ra_minus_gst, e.star_dec_deg, e.sun_ra_minus_gst, e.sun_dec});
    lines[6] = ui::format_using(kLine7, {e.t0_hours, e.x0, e.y0, e.dx_per_hour, e.dy_per_hour});
    if (e.is_planet) {
        const PlanetAngles& a = e.planet_angles;
        lines[7] = ui::format_using(kLine8Planet, {a.sun_position_angle, a.phase_angle, a.earth_latitude_b,
                                                   a.pole_position_angle});
        // An empty line still counts: event_text ends it with CR LF, which keeps the record at the
        // nine lines the reader counts off.
        lines[8].clear();
    } else {
        lines[7] = e.elements_text;
        const catalogue::ElementRates& r = e.rates;
        lines[8] = ui::format_using(kLine9, {r.d_mean_anomaly, r.d_arg_perihelion, r.d_node, r.d_inclination,
                                             r.d_eccentricity, r.d_semimajor_axis, r.d_perihelion_distance});
    }
    return lines;
}

std::string event_text(const EventRecord& event) {
    std::string text;
    for (const auto& line : event_lines(event)) {
        text += line;
        text += "\r\n";
    }
    return text;
}

// The whole record goes out in a single print, and its failure is handed back to the caller.
platform::Failure write_event(platform::TextOutput& out, const EventRecord& event) { return out.print(event_text(event)); }

EventDate parse_event_date(std::string_view date_text) {
    EventDate d;
    d.year = number_at(date_text, 1, 5);
    const std::string_view name = columns(date_text, 7, 9);
    // The three characters must equal month_name exactly, case included; otherwise month stays 0.
    for (int m = 1; m <= 12; ++m)
        if (name == time::month_name(m)) d.month = m;
    // The day runs to the end of the text, so a fraction of any length is read with it.
    d.day = number_at(date_text, 11, date_text.size());
    return d;
}

EventRecord parse_event(const std::array<std::string, 9>& lines) {
    EventRecord e;
    e.date_text = lines[0];
    e.object_text = lines[1];
    e.is_planet = lines[7].rfind("PL", 0) == 0;
    const std::string& l3 = lines[2];
    e.hour = number_at(l3, 1, 2);
    // The range opens on the blank before the minutes and closes before the "m": column 8 for one
    // decimal, column 10 for three.
    e.minutes = number_at(l3, 4, e.is_planet ? 8 : 10);

    const std::string& l4 = lines[3];
    e.star_name = std::string(columns(l4, 1, 10));
    e.star_mag = number_at(l4, 11, 18);
    // The sexagesimal texts: sign, then whole units, minutes and seconds separated by blanks.
    auto sexagesimal = [&](size_t first, size_t last) {
        // The sign comes from its character, not from the whole units, so "-00 30 00" yields -0.5
        // although its degrees are zero. For "-12 30 36.0" the sum is 12 + 30/60 + 36/3600 =
        // 12.51, returned as -12.51.
        const std::string_view text = columns(l4, first, last);
        if (text.empty()) return 0.0;
        const double sign = text.front() == '-' ? -1 : 1;
        const std::vector<double> parts = numbers_of(text.substr(1));
        double value = 0, unit = 1;
        for (double part : parts) {
            value += part * unit;
            unit /= 60;
        }
        return sign * value;
    };
    e.star_ra_hours = sexagesimal(19, 31);
    e.star_dec_degrees = sexagesimal(32, 43);

    const auto l5 = fields_of(lines[4], {{1, 4}, {6, 11}, {13, 18}, {21, 26}, {30, 36}, {40, 46}});
    e.object_mag = l5[0];
    e.object_diameter_km = l5[1];
    e.duration_s = l5[2];
    e.distance_au = l5[3];
    e.hourly_dra_s = l5[4];
    e.hourly_ddec_arcsec = l5[5];
    const auto l6 = fields_of(lines[5], {{1, 7}, {10, 15}, {18, 24}, {27, 32}});
    e.star_ra_minus_gst = l6[0];
    e.star_dec_deg = l6[1];
    e.sun_ra_minus_gst = l6[2];
    e.sun_dec = l6[3];
    const auto l7 = fields_of(lines[6], {{1, 8}, {11, 17}, {20, 26}, {28, 34}, {37, 43}});
    e.t0_hours = l7[0];
    e.x0 = l7[1];
    e.y0 = l7[2];
    e.dx_per_hour = l7[3];
    e.dy_per_hour = l7[4];
    if (e.is_planet) {
        // Skipping two characters is within bounds because is_planet means the line begins with
        // "PL". Angles absent from the line read as 0.
        const std::vector<double> a = numbers_of(std::string_view(lines[7]).substr(2));
        const auto at = [&](size_t i) { return i < a.size() ? a[i] : 0.0; };
        e.planet_angles = {at(0), at(1), at(2), at(3)};
    } else {
        e.elements_text = lines[7];
        // The order is that of the writer's kLine9 arguments. The mean anomaly's rate keeps double
        // precision, while the other six are narrowed to float.
        const auto r = rate_fields(lines[8]);
        e.rates.d_mean_anomaly = r[0];
        e.rates.d_arg_perihelion = static_cast<float>(r[1]);
        e.rates.d_node = static_cast<float>(r[2]);
        e.rates.d_inclination = static_cast<float>(r[3]);
        e.rates.d_eccentricity = static_cast<float>(r[4]);
        e.rates.d_semimajor_axis = static_cast<float>(r[5]);
        e.rates.d_perihelion_distance = static_cast<float>(r[6]);
    }
    return e;
}

// Records are delimited by count alone, so one line too many or too few in the text shifts every
// record after it. The event is assigned only when all nine lines were read; otherwise the
// caller's copy is left as it was.
OccelmntReader::Result OccelmntReader::next(EventRecord& event) {
    std::array<std::string, 9>& lines = lines_;
    lines = {};
    size_t got = 0;
    while (got < 9 && input_.read_line(lines[got])) ++got;
    if (got == 0) return Result::end;
    record_line_ = lines_read_ + 1;
    lines_read_ += static_cast<long>(got);
    if (got < 9) {
        // A trailing empty line (the planet record's empty line 9 followed by nothing) is no record.
        bool blank = true;
        for (size_t i = 0; i < got; ++i) blank = blank && lines[i].empty();
        return blank ? Result::end : Result::cut_short;
    }
    event = parse_event(lines);
    return Result::event;
}

double event_asteroid_number(std::string_view object_text) {
    return elements::asteroid_number_value(object_text.substr(0, 5));
}

std::string event_object_shown(std::string_view object_text) {
    // The number field without trailing blanks, then a blank: a packed one is five characters.
    if (object_text.size() < 5 || (object_text.size() > 5 && object_text[5] != ' ')) return std::string(object_text);
    const auto number = elements::unpack_asteroid_number(object_text.substr(0, 5));
    // A field that does not unpack, or a number small enough to be written plainly, keeps its text
    // exactly as given.
    if (!number || *number <= elements::kLargestPlainAsteroidNumber) return std::string(object_text);
    // The rest is taken from the sixth character on, so the blank between number and name is kept;
    // for a text of exactly five characters it is empty.
    return std::to_string(*number) + std::string(object_text.substr(5));
}

}  // namespace zelmar::events
