/*
 * Turns the JSON table of kstars-data into asteroid elements. The "fields" array gives the
 * position of each column by name, and the "data" rows are then read through those positions, so
 * the column order may change freely. Each row ends in exactly one place: numbered, unnumbered or
 * incomplete, and rows counts them all. A fault in the document's structure throws, while a fault
 * in a single row only drops that row.
 */
#include "data/kstars_asteroids.hpp"

#include <cstdlib>
#include <map>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "ui/formats.hpp"
#include "ui/number_text.hpp"

namespace zelmar::data {

namespace {

using nlohmann::json;

}  // namespace

// Takes a JSON number or a string holding one; null, blank text and other kinds give an empty
// result, which the caller treats as a missing value.
std::optional<double> json_number(const json& v) {
    if (v.is_number()) return v.get<double>();
    if (!v.is_string()) return std::nullopt;
    // Decimal text only: strtod would also take "nan", "inf" and hexadecimal "0x1p-1".
    const std::string& t = v.get_ref<const std::string&>();
    if (t.find_first_not_of(' ') == std::string::npos || !ui::holds_one_number(t)) return std::nullopt;
    return ui::read_number(t);
}

namespace {

constexpr double kMjdToJd = 2400000.5;

}  // namespace

// Splits "1 Ceres (A801 AA)" into 1 and "Ceres"; with no name before the parenthesis, as in "12345
// (1998 AB1)", the designation inside it becomes the name. Text that does not start with a number
// followed by a blank or the end is unnumbered. At most nine digits are taken, so the value fits a
// 32-bit long.
std::optional<std::pair<long, std::string>> split_full_name(std::string_view full_name) {
    const std::string s = ui::trimmed(full_name);
    size_t digits = 0;
    while (digits < s.size() && s[digits] >= '0' && s[digits] <= '9') ++digits;
    if (digits == 0 || digits > 9 || (digits < s.size() && s[digits] != ' ')) return std::nullopt;
    const long number = std::strtol(std::string(s.substr(0, digits)).c_str(), nullptr, 10);
    const std::string rest = ui::trimmed(std::string_view(s).substr(digits));
    std::string name = rest;
    const size_t paren = rest.find('(');
    if (paren != std::string_view::npos) {
        name = ui::trimmed(rest.substr(0, paren));
        if (name.empty()) {
            const size_t close = rest.find(')', paren);
            name = ui::trimmed(rest.substr(paren + 1, close == std::string::npos ? std::string::npos : close - paren - 1));
        }
    }
    return std::make_pair(number, name);
}

KstarsAsteroids read_kstars_asteroids(std::string_view json_text) {
    json doc;
    try {
        doc = json::parse(json_text);
    } catch (const json::exception& e) {
        throw std::runtime_error(std::string("asteroids.dat: not JSON (") + e.what() + ")");
    }
    const json* fields = doc.is_object() && doc.contains("fields") ? &doc["fields"] : nullptr;
    const json* data = doc.is_object() && doc.contains("data") ? &doc["data"] : nullptr;
    if (!fields || !fields->is_array() || !data || !data->is_array())
        throw std::runtime_error("asteroids.dat: no \"fields\" and \"data\" arrays");
    std::map<std::string, size_t> column;
    for (size_t k = 0; k < fields->size(); ++k)
        if ((*fields)[k].is_string()) column[(*fields)[k].get<std::string>()] = k;
    // Checked once here, because column[name] in the row loop would otherwise insert an absent
    // name with position 0 and read the wrong cell.
    for (const char* needed : {"full_name", "H", "G", "diameter", "epoch_mjd", "e", "a", "q", "i", "om", "w", "ma"})
        if (!column.count(needed)) throw std::runtime_error(std::string("asteroids.dat: no field ") + needed);

    KstarsAsteroids out;
    for (const json& row : *data) {
        ++out.rows;
        // A row at least as long as the field list keeps every column position inside it.
        if (!row.is_array() || row.size() < fields->size()) {
            ++out.incomplete;
            continue;
        }
        auto cell = [&](const char* name) -> const json& { return row[column[name]]; };
        const json& full_name = cell("full_name");
        const auto id = full_name.is_string() ? split_full_name(full_name.get_ref<const std::string&>()) : std::nullopt;
        if (!id) {
            ++out.unnumbered;
            continue;
        }
        const auto h = json_number(cell("H"));
        const auto mjd = json_number(cell("epoch_mjd"));
        const auto e = json_number(cell("e"));
        const auto a = json_number(cell("a"));
        const auto q = json_number(cell("q"));
        const auto i = json_number(cell("i"));
        const auto om = json_number(cell("om"));
        const auto w = json_number(cell("w"));
        const auto ma = json_number(cell("ma"));
        // An epoch outside the years 1000 to 3000 is no orbit's (the dates of the elements
        // file hold four digits of year): the row is taken as incomplete.
        if (!h || !mjd || !e || !a || !q || !i || !om || !w || !ma || !epoch_jd_holds(*mjd + kMjdToJd)) {
            ++out.incomplete;
            continue;
        }
        AsteroidElements el;
        el.number = id->first;
        el.name = id->second;
        el.mean_anomaly_deg = *ma;
        el.arg_perihelion_deg = *w;
        el.node_deg = *om;
        el.inclination_deg = *i;
        el.eccentricity = *e;
        el.semimajor_axis_au = *a;
        el.perihelion_distance_au = *q;
        el.mag_h = *h;
        // G and the diameter may be empty without dropping the row; the encoder fills in defaults
        // for them.
        el.slope_g = json_number(cell("G"));
        el.diameter_km = json_number(cell("diameter"));
        // Has to follow the assignments above, since it reads the semi-major axis and corrects the
        // mean anomaly. MJD 60000.5 is JD 2460001.0, half a day after midnight, so at 1 AU the
        // anomaly goes back by about 0.493 degrees.
        set_epoch_jd(el, *mjd + kMjdToJd);
        out.numbered.push_back(std::move(el));
    }
    return out;
}

}  // namespace zelmar::data
