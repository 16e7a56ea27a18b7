/*
 * Turns finished rows of site, event and circumstances into text: CSV, JSON and a terminal table,
 * with the time and label helpers they share. CSV, JSON and the name-and-text list all go through
 * fields_of, which settles names, order and rounding in one place, so these outputs agree with
 * each other. The table picks its own columns and widths. A site's time starts as a Julian day, is
 * split by utc_parts and then printed. An absent value becomes empty text, null or a dash,
 * depending on the output. Nothing is kept between calls.
 */
#include "local/local_report.hpp"

#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "events/occelmnt.hpp"
#include "ui/formats.hpp"

namespace zelmar::local {

namespace {

// The sign is checked on the printed text, not on v, because rounding decides it: at one place
// -0.04 prints as "-0.0" and comes back "0.0", while -0.06 stays "-0.1".
std::string fixed(double v, int places) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", places, v);
    // No "-0.0": a value that rounds to zero has no sign.
    if (std::string_view(text).find_first_not_of("-0.") == std::string_view::npos && text[0] == '-')
        return std::string(text + 1);
    return text;
}

std::string fixed(const std::optional<double>& v, int places) { return v ? fixed(*v, places) : std::string(); }

// CSV quoting, applied only where a comma, quote or line break would split the field. Inner quotes
// are doubled: a "b" becomes "a ""b""".
std::string quoted(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string q = "\"";
    for (char c : text) q += c == '"' ? std::string("\"\"") : std::string(1, c);
    return q + "\"";
}

std::string date_text(const UtcParts& u) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", u.year, u.month, u.day);
    return text;
}

std::string ut_text(const UtcParts& u) {
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%04.1f", u.hour, u.minute, u.second);
    return text;
}

// The field values of a row, in the order of the header, as text (empty for none, not quoted)
// and as JSON.
struct Field {
    // Points at a string literal in fields_of, so a Field owns no name.
    const char* name;
    std::string text;
    nlohmann::ordered_json value;
};

// The JSON number is read back from the rounded text, so JSON and CSV carry the same digits:
// 12.3456 at one place gives 12.3 in both.
nlohmann::ordered_json number_or_null(const std::optional<double>& v, int places) {
    if (!v) return nullptr;
    return std::stod(fixed(*v, places));
}

// The one list behind the CSV header, CSV rows, JSON objects and local_fields; a field added or
// moved here changes all of them. The names must not depend on the row, because the header is
// taken from an empty one.
std::vector<Field> fields_of(const LocalRow& r) {
    const LocalCircumstances& c = r.at_site;
    const UtcParts u = utc_parts(c.site_jd);
    const auto number = [](const char* name, std::optional<double> v, int places) {
        return Field{name, fixed(v, places), number_or_null(v, places)};
    };
    const auto text = [](const char* name, const std::string& t) {
        return Field{name, t, t.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(t)};
    };
    // Built directly rather than through the text helper, so an empty companions text stays "" in
    // JSON instead of becoming null.
    const std::string companions = companions_text(r.companions);
    std::vector<Field> f = {
        text("site", site_label(r.site)),
        number("site_longitude", r.site.longitude, 4),
        number("site_latitude", r.site.latitude, 4),
        number("site_height_m", r.site.height_m, 0),
        text("date", date_text(u)),
        text("site_ut", ut_text(u)),
        text("local_time", r.local_time),
        text("object", r.object),
        text("star", r.star),
        number("star_mag", r.event.star_mag, 1),
        number("object_mag", r.event.object_mag, 1),
        number("mag_drop", r.event.mag_drop, 2),
        number("merged_mag_drop", r.companions.merged_mag_drop, 2),
        Field{"companions", companions, nlohmann::ordered_json(companions)},
        number("duration_s", c.duration_s, 1),
        number("distance_km", c.distance_km, 1),
        number("ground_distance_km", c.ground_distance_km, 1),
        text("side", c.side),
        number("limit_distance_km", c.limit_distance_km, 1),
        Field{"inside", c.inside ? "true" : "false", c.inside},
        number("sigma_km", c.sigma_km, 1),
        number("probability", c.probability, 3),
        number("star_altitude_deg", c.star_altitude_deg, 1),
        number("star_azimuth_deg", c.star_azimuth_deg, 1),
        number("sun_altitude_deg", c.sun_altitude_deg, 1),
        number("moon_distance_deg", c.moon_distance_deg, 0),
        number("moon_illuminated_percent", c.moon_illuminated_percent, 0),
        text("disappearance_ut", time_of_day_text(c.disappearance_hours)),
        text("reappearance_ut", time_of_day_text(c.reappearance_hours)),
        Field{"settled", c.settled ? "true" : "false", c.settled},
    };
    return f;
}

}  // namespace

// Rounds to tenths of a second first and splits afterwards, so a carry reaches the minute, hour
// and date together. The negated range test also catches NaN, which would otherwise reach llround.
UtcParts utc_parts(double jd_ut) {
    UtcParts u;
    // A moment of no date (a damaged record's time) has no parts.
    if (!(jd_ut > 0 && jd_ut < 5373484.5)) return u;
    // Tenths of a second since 1970, then the civil date of the day (proleptic Gregorian).
    const long long tenths = std::llround((jd_ut - 2440587.5) * 864000.0);
    // Rounds down, also before 1970, so that in_day is never negative: tenths = -1 gives day -1
    // and in_day 863999, which is 23:59:59.9 of the day before.
    long long days = tenths >= 0 ? tenths / 864000 : -((-tenths + 863999) / 864000);
    const long long in_day = tenths - days * 864000;
    // Rounded, not cut, so it can be a second ahead of the parts: 12.5 s after the epoch gives 13
    // here while second stays 12.5.
    u.unix_seconds = std::llround(tenths / 10.0);
    u.hour = static_cast<int>(in_day / 36000);
    u.minute = static_cast<int>(in_day / 600 % 60);
    u.second = static_cast<double>(in_day % 600) / 10;
    // Counts days from 1 March of year 0, so that a leap day falls at the end of its counting
    // year. An era is 400 years, or 146097 days. For 1970-01-01 days becomes 719468, which gives
    // era 4, doe 135080, yoe 369 and doy 306.
    days += 719468;
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const long long doe = days - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months count from March = 0, so 10 and 11 are January and February of the next civil year.
    // With doy 306, mp is 10, the day 1 and the month 1, and the year is 369 + 1600 + 1 = 1970.
    const long long mp = (5 * doy + 2) / 153;
    u.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    u.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    u.year = static_cast<int>(yoe + era * 400 + (u.month <= 2));
    return u;
}

// Only a leading word made wholly of digits gets parentheses; other text comes back as shown. The
// blank stays with the rest, so "52 Europa" gives "(52) Europa" and a bare "52" gives "(52)".
std::string object_label(const events::EventView& e) {
    const std::string shown = ui::trimmed(events::event_object_shown(e.object_text));
    if (e.is_planet) return shown;
    const size_t blank = shown.find(' ');
    const std::string number = shown.substr(0, blank);
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) return shown;
    return "(" + number + ")" + (blank == std::string::npos ? "" : shown.substr(blank));
}

// The bound refuses NaN and keeps the product within long long. The double modulo brings negative
// hours into the day: -0.5 h is -18000 tenths, then 846000, printed as 23:30:00.0.
std::string time_of_day_text(std::optional<double> hours) {
    if (!hours || !(std::fabs(*hours) < 1e6)) return {};
    const long long tenths = std::llround(*hours * 36000);
    const long long day = 24LL * 36000;
    const long long t = ((tenths % day) + day) % day;
    char text[32];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%04.1f", t / 36000, t / 600 % 60, static_cast<double>(t % 600) / 10);
    return text;
}

std::vector<LocalField> local_fields(const LocalRow& row) {
    std::vector<LocalField> out;
    for (Field& f : fields_of(row)) out.push_back({f.name, std::move(f.text)});
    return out;
}

// Takes the names from a default row, so fields_of has to cope with one: its Julian day of 0
// yields all-zero date parts.
std::string local_csv_header() {
    std::string header;
    for (const Field& f : fields_of(LocalRow{})) header += (header.empty() ? "" : ",") + std::string(f.name);
    return header;
}

// The line end is left to local_csv. A flag places the commas, so the separators do not depend on
// what the first field holds.
std::string local_csv_row(const LocalRow& row) {
    std::string text;
    bool first = true;
    for (const Field& f : fields_of(row)) {
        if (!first) text += ",";
        text += quoted(f.text);
        first = false;
    }
    return text;
}

std::string local_csv(const std::vector<LocalRow>& rows) {
    std::string text = local_csv_header() + "\r\n";
    for (const LocalRow& r : rows) text += local_csv_row(r) + "\r\n";
    return text;
}

// The ordered JSON type keeps the keys in fields_of's order; the plain one would sort them by
// name. No rows give an empty array.
std::string local_json(const std::vector<LocalRow>& rows) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const LocalRow& r : rows) {
        nlohmann::ordered_json o = nlohmann::ordered_json::object();
        for (Field& f : fields_of(r)) o[f.name] = std::move(f.value);
        list.push_back(std::move(o));
    }
    // A station's name is the user's text, in whatever bytes the file had: what is no UTF-8 is
    // shown as the replacement character, not refused.
    return list.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

// The two figures have different origins: inside, the distance to the centre line, with the
// fundamental-plane distance standing in when there is none along the ground; outside, the
// distance to the nearer limit.
std::string inside_text(const LocalCircumstances& c) {
    char text[64];
    if (c.inside) {
        const double d = c.ground_distance_km ? std::fabs(*c.ground_distance_km) : c.distance_km;
        std::snprintf(text, sizeof text, "%.0f km inside", d);
    } else if (c.limit_distance_km) {
        std::snprintf(text, sizeof text, "%.0f km outside", *c.limit_distance_km);
    } else {
        std::snprintf(text, sizeof text, "outside");
    }
    return text;
}

// Rows should come grouped by site, because a heading is printed whenever the label differs from
// the row before. The first row gets one too, since site_label never returns empty text. zone is
// only printed; the local times arrive ready in the rows.
std::string local_table(const std::vector<LocalRow>& rows, const std::string& zone) {
    std::string out;
    std::string last_site;
    for (const LocalRow& r : rows) {
        const std::string site = site_label(r.site);
        if (site != last_site) {
            char head[256];
            std::snprintf(head, sizeof head, "%s%s (%.4f, %.4f, %.0f m), local time in %s\n", out.empty() ? "" : "\n",
                          site.c_str(), r.site.longitude, r.site.latitude, r.site.height_m, zone.c_str());
            out += head;
            char columns[512];
            std::snprintf(columns, sizeof columns,
                          "  %-10s  %-10s  %-24s  %-18s  %-11s  %4s  %4s  %6s  %-13s  %-12s  %-6s  %-5s  %4s  %4s  %4s  %9s\n",
                          "date", "U.T.", "local time", "object", "star", "mag",
                          "drop", "dur s", "from centre", "nearer limit", "inside", "P", "alt", "az", "Sun", "Moon");
            out += columns;
            last_site = site;
        }
        const LocalCircumstances& c = r.at_site;
        const UtcParts u = utc_parts(c.site_jd);
        // The sign is dropped because side already names the direction.
        std::string centre = c.ground_distance_km ? fixed(std::fabs(*c.ground_distance_km), 1) + " km " + c.side : "-";
        std::string limit = c.limit_distance_km ? fixed(*c.limit_distance_km, 1) + " km" : "-";
        char line[512];
        // The widths must match the heading's. Object and star are cut to 18 and 11 bytes to hold
        // the columns, while CSV and JSON keep them whole. The last two values, distance and
        // illuminated percentage, share the nine-character Moon column. The temporary strings
        // behind c_str() live until the call ends.
        std::snprintf(line, sizeof line,
                      "  %-10s  %-10s  %-24s  %-18.18s  %-11.11s  %4.1f  %4.2f  %6.1f  %-13s  %-12s  %-6s  %-5s  %4.0f  %4.0f  "
                      "%4.0f  %3.0f° %3.0f%%\n",
                      date_text(u).c_str(), ut_text(u).c_str(), r.local_time.c_str(), r.object.c_str(), r.star.c_str(),
                      r.event.star_mag, r.event.mag_drop, c.duration_s,
                      centre.c_str(), limit.c_str(), c.inside ? "yes" : "no",
                      c.probability ? fixed(*c.probability, 2).c_str() : "-", c.star_altitude_deg, c.star_azimuth_deg,
                      c.sun_altitude_deg, c.moon_distance_deg, c.moon_illuminated_percent);
        out += line;
        if (!r.companions.stars.empty())
            out += "              companions: " + companions_text(r.companions) + " (drop when merged with the star " +
                   fixed(r.companions.merged_mag_drop, 2) + ")\n";
        if (c.disappearance_hours || c.reappearance_hours)
            out += "              D " + time_of_day_text(c.disappearance_hours) + "  R " +
                   time_of_day_text(c.reappearance_hours) + "\n";
        // An unsettled row is still printed, with this warning under it; CSV and JSON carry the
        // same flag as their settled field.
        if (!c.settled) out += "              the site's time of closest approach did not settle: not to be relied on\n";
    }
    return out;
}

}  // namespace zelmar::local
