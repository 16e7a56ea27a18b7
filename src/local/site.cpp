/*
 * Reads observing sites from text, either one "LON,LAT[,HEIGHT]" argument or a CSV file of named
 * stations, and labels them for output. Both routes split at commas with fields_of and hand the
 * pieces to site_of, which converts the numbers and has site_fault check their ranges. Parsing
 * stops at the first problem, and the reason goes into the caller's error text, which is left
 * untouched on success.
 */
#include "local/site.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "ui/formats.hpp"

namespace zelmar::local {

namespace {

// A whole text as a finite number (blanks about it aside).
std::optional<double> number_of(std::string_view text) {
    // Trimming first lets the end check demand that strtod used the whole text: "12" passes, "12
    // km" does not. A number too large, such as 1e999, turns infinite and is refused as well.
    const std::string t = ui::trimmed(text);
    if (t.empty()) return std::nullopt;
    char* end = nullptr;
    const double v = std::strtod(t.c_str(), &end);
    // strtod also takes hexadecimal numbers, "inf" and "nan": none is a place.
    if (*end != '\0' || !std::isfinite(v) || t.find_first_of("xXiInN") != std::string::npos) return std::nullopt;
    return v;
}

// Empty fields are kept: "a,,b" gives three and an empty line gives one. Quotes have no special
// meaning, so a comma inside a station's name counts as a separator.
std::vector<std::string> fields_of(std::string_view line) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        const size_t comma = line.find(',', start);
        fields.emplace_back(line.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (comma == std::string_view::npos) return fields;
        start = comma + 1;
    }
}

// For messages only: %g drops trailing zeros, so 400 reads "400" and not "400.000000".
std::string shown(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

// The place from its fields (longitude, latitude, and the height when there is one).
std::optional<Site> site_of(const std::vector<std::string>& fields, size_t first, std::string& error) {
    // In step with values: k is the place's own index, first the offset of the longitude among the
    // fields, 0 for an argument and 1 after a station's name.
    static const char* const kNames[] = {"longitude", "latitude", "height"};
    double values[3] = {0, 0, 0};
    for (size_t k = 0; k < 3 && first + k < fields.size(); ++k) {
        if (k == 2 && ui::trimmed(fields[first + k]).empty()) break;  // no height: sea level
        const auto v = number_of(fields[first + k]);
        if (!v) {
            error = std::string("the ") + kNames[k] + " \"" + fields[first + k] + "\" is not a number";
            return std::nullopt;
        }
        values[k] = *v;
    }
    // The name stays empty here; parse_sites_file fills it in afterwards, and parse_site leaves it
    // so.
    Site site{"", values[0], values[1], values[2]};
    if (const platform::Failure fault = site_fault(site)) {
        error = fault.message();
        return std::nullopt;
    }
    return site;
}

}  // namespace

// An empty Failure means the site is acceptable. The comparisons are negated so that NaN fails
// them too. Longitudes may follow either convention, and the value is kept as given: 350 is not
// turned into -10.
platform::Failure site_fault(const Site& s) {
    if (!(s.longitude >= -180 && s.longitude <= 360))
        return platform::Failure::stated("the longitude " + shown(s.longitude) + " is not from -180 to 360 degrees");
    if (!(s.latitude >= -90 && s.latitude <= 90))
        return platform::Failure::stated("the latitude " + shown(s.latitude) + " is not from -90 to 90 degrees");
    if (!(s.height_m >= -500 && s.height_m <= 9000))
        return platform::Failure::stated("the height " + shown(s.height_m) +
                                         " m is not from -500 to 9000 m: no place on the Earth's surface");
    return {};
}

// A missing height and an empty one both mean 0 m, so "19.05,47.5" and "19.05,47.5," give the same
// site.
std::optional<Site> parse_site(std::string_view text, std::string& error) {
    const std::vector<std::string> fields = fields_of(text);
    if (fields.size() < 2 || fields.size() > 3) {
        error = "LON,LAT or LON,LAT,HEIGHT_M is needed (degrees, east longitude; metres), not \"" + std::string(text) + "\"";
        return std::nullopt;
    }
    return site_of(fields, 0, error);
}

// All or nothing: one bad line refuses the whole file. Stations keep the file's order, and
// repeated names are accepted.
std::optional<std::vector<Site>> parse_sites_file(std::string_view text, std::string& error) {
    std::vector<Site> sites;
    bool header_seen = false;
    size_t line_number = 0;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        // Counted before blank and comment lines are skipped, so the number in a message matches
        // the line in the file.
        ++line_number;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // Has to go before the header is compared, or the first name would not equal "name".
        if (line_number == 1 && line.substr(0, 3) == "\xEF\xBB\xBF") line.remove_prefix(3);  // a byte-order mark
        const std::string trimmed = ui::trimmed(line);
        if (trimmed.empty() || trimmed.front() == '#') continue;
        const std::vector<std::string> fields = fields_of(line);
        if (!header_seen) {
            std::vector<std::string> names;
            for (const auto& f : fields) names.push_back(ui::trimmed(f));
            const std::vector<std::string> expected = {"name", "longitude", "latitude", "height_m"};
            // Names must match in spelling, case and order; only blanks around them are forgiven.
            if (names != expected) {
                error = "line " + std::to_string(line_number) + ": the header \"name,longitude,latitude,height_m\" is needed first";
                return std::nullopt;
            }
            header_seen = true;
            continue;
        }
        // The height's comma is required even when its value is left out: "Hill,19,47," is
        // accepted, "Hill,19,47" is not.
        if (fields.size() != 4) {
            error = "line " + std::to_string(line_number) + ": 4 fields are needed (name,longitude,latitude,height_m), not " +
                    std::to_string(fields.size());
            return std::nullopt;
        }
        std::string why;
        std::optional<Site> site = site_of(fields, 1, why);
        if (!site) {
            error = "line " + std::to_string(line_number) + ": " + why;
            return std::nullopt;
        }
        site->name = ui::trimmed(fields[0]);
        if (site->name.empty()) {
            error = "line " + std::to_string(line_number) + ": the station has no name";
            return std::nullopt;
        }
        sites.push_back(*site);
    }
    // Reached without a header only when the file holds nothing but blank lines and comments,
    // since other text would have failed the header check.
    if (!header_seen) {
        error = "no header \"name,longitude,latitude,height_m\" and no stations";
        return std::nullopt;
    }
    if (sites.empty()) {
        error = "no stations under the header";
        return std::nullopt;
    }
    return sites;
}

// Never empty, which local_table relies on for its first heading. Without a name it gives
// longitude then latitude, as "19.0500 47.5000", with no comma that would need quoting in CSV.
std::string site_label(const Site& s) {
    if (!s.name.empty()) return s.name;
    char text[64];
    std::snprintf(text, sizeof text, "%.4f %.4f", s.longitude, s.latitude);
    return text;
}

}  // namespace zelmar::local
