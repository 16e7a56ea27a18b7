#include "data/kstars_asteroids.hpp"

#include <cstdlib>
#include <map>
#include <stdexcept>

#include "data/json_reader.hpp"

namespace zelmar::data {

namespace {

std::string_view trim(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// A quoted number of the export ("2.766", ".0786", "59800"); nothing for null or junk.
std::optional<double> number_of(const JsonValue& v) {
    if (v.kind != JsonValue::Kind::string && v.kind != JsonValue::Kind::number) return std::nullopt;
    const std::string& t = v.text;
    if (t.empty()) return std::nullopt;
    char* end = nullptr;
    const double x = std::strtod(t.c_str(), &end);
    if (end != t.c_str() + t.size()) return std::nullopt;
    return x;
}

constexpr double kMjdToJd = 2400000.5;

}  // namespace

std::optional<std::pair<long, std::string>> split_full_name(std::string_view full_name) {
    std::string_view s = trim(full_name);
    size_t digits = 0;
    while (digits < s.size() && s[digits] >= '0' && s[digits] <= '9') ++digits;
    if (digits == 0 || digits > 9 || (digits < s.size() && s[digits] != ' ')) return std::nullopt;
    const long number = std::strtol(std::string(s.substr(0, digits)).c_str(), nullptr, 10);
    std::string_view rest = trim(s.substr(digits));
    std::string_view name = rest;
    const size_t paren = rest.find('(');
    if (paren != std::string_view::npos) {
        name = trim(rest.substr(0, paren));
        if (name.empty()) {
            const size_t close = rest.find(')', paren);
            name = trim(rest.substr(paren + 1, close == std::string_view::npos ? std::string_view::npos
                                                                                 : close - paren - 1));
        }
    }
    return std::make_pair(number, std::string(name));
}

KstarsAsteroids read_kstars_asteroids(std::string_view json_text) {
    const JsonValue doc = parse_json(json_text);
    const JsonValue* fields = doc.find("fields");
    const JsonValue* data = doc.find("data");
    if (!fields || fields->kind != JsonValue::Kind::array || !data || data->kind != JsonValue::Kind::array)
        throw std::runtime_error("asteroids.dat: no \"fields\" and \"data\" arrays");
    std::map<std::string, size_t> column;
    for (size_t k = 0; k < fields->items.size(); ++k) column[fields->items[k].text] = k;
    for (const char* needed : {"full_name", "H", "G", "diameter", "epoch_mjd", "e", "a", "q", "i", "om", "w", "ma"})
        if (!column.count(needed)) throw std::runtime_error(std::string("asteroids.dat: no field ") + needed);

    KstarsAsteroids out;
    for (const JsonValue& row : data->items) {
        ++out.rows;
        if (row.kind != JsonValue::Kind::array || row.items.size() < fields->items.size()) {
            ++out.incomplete;
            continue;
        }
        auto cell = [&](const char* name) -> const JsonValue& { return row.items[column[name]]; };
        const auto id = split_full_name(cell("full_name").text);
        if (!id) {
            ++out.unnumbered;
            continue;
        }
        const auto h = number_of(cell("H"));
        const auto mjd = number_of(cell("epoch_mjd"));
        const auto e = number_of(cell("e"));
        const auto a = number_of(cell("a"));
        const auto q = number_of(cell("q"));
        const auto i = number_of(cell("i"));
        const auto om = number_of(cell("om"));
        const auto w = number_of(cell("w"));
        const auto ma = number_of(cell("ma"));
        if (!h || !mjd || !e || !a || !q || !i || !om || !w || !ma) {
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
        el.slope_g = number_of(cell("G"));
        el.diameter_km = number_of(cell("diameter"));
        set_epoch_jd(el, *mjd + kMjdToJd);
        out.numbered.push_back(std::move(el));
    }
    return out;
}

}  // namespace zelmar::data
