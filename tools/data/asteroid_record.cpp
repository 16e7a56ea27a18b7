#include "data/asteroid_record.hpp"

#include "elements/asteroid_number.hpp"
#include "elements/asteroid_record.hpp"
#include "ephemeris/integration_driver.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <stdexcept>

namespace zelmar::data {

namespace {

// Mean motion of a massless body at 1 AU, degrees per day (the Gaussian constant in degrees).
constexpr double kGaussDegPerDay = 0.9856076686;

// The record holds single-byte text: bytes outside printable ASCII are shown as '?'.
std::string printable(std::string text) {
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126) c = '?';
    return text;
}

}  // namespace

AsteroidElements mpc_elements(long number, double m, double w, double node, double incl, double e, double a, double h) {
    AsteroidElements el;
    el.number = number;
    el.mean_anomaly_deg = m;
    el.arg_perihelion_deg = w;
    el.node_deg = node;
    el.inclination_deg = incl;
    el.eccentricity = e;
    el.semimajor_axis_au = a;
    el.perihelion_distance_au = a * (1 - e);
    el.mag_h = h;
    return el;
}

double diameter_from_h(double h) { return 1329.0 / std::sqrt(kAssumedAlbedo) * std::pow(10.0, -h / 5.0); }

CalendarDate calendar_date_of_jd(double jd) {
    // Gregorian calendar throughout, as the rest of the system counts dates.
    const double z = std::floor(jd + 0.5);
    const double f = jd + 0.5 - z;
    const double alpha = std::floor((z - 1867216.25) / 36524.25);
    const double a = z + 1 + alpha - std::floor(alpha / 4);
    const double b = a + 1524;
    const double c = std::floor((b - 122.1) / 365.25);
    const double d = std::floor(365.25 * c);
    const double e = std::floor((b - d) / 30.6001);
    const double day = b - d - std::floor(30.6001 * e) + f;
    const int month = static_cast<int>(e < 14 ? e - 1 : e - 13);
    const int year = static_cast<int>(month > 2 ? c - 4716 : c - 4715);
    return {year, month, day};
}

void set_epoch_jd(AsteroidElements& el, double jd) {
    const double midnight = std::floor(jd - 0.5) + 0.5;
    const CalendarDate date = calendar_date_of_jd(midnight);
    el.epoch_year = date.year;
    el.epoch_month = date.month;
    el.epoch_day = std::round(date.day);
    const double late_days = jd - midnight;
    if (late_days != 0 && el.semimajor_axis_au > 0) {
        const double n = kGaussDegPerDay / std::pow(el.semimajor_axis_au, 1.5);
        el.mean_anomaly_deg = std::fmod(el.mean_anomaly_deg - n * late_days + 360.0, 360.0);
    }
}

std::string fit_decimal(double value, int width) {
    if (!std::isfinite(value)) throw std::invalid_argument("fit_decimal: value is not finite");
    char buf[400];
    std::string text;
    for (int decimals = width; decimals >= 0; --decimals) {
        std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
        text = buf;
        if (text.find('.') != std::string::npos) {
            while (text.back() == '0') text.pop_back();
            if (text.back() == '.') text.pop_back();
        }
        if (text == "-0") text = "0";
        if (static_cast<int>(text.size()) <= width) return text;
    }
    return text.substr(0, static_cast<size_t>(width));
}

std::string encode_asteroid_record(const AsteroidElements& el) {
    const auto number = elements::pack_asteroid_number(el.number);
    if (!number)
        throw std::invalid_argument("asteroid number " + std::to_string(el.number) + " does not fit the record");
    // The layout is the program's own record; the builder only chooses the texts.
    elements::AsteroidRecord r;
    r.number = *number;  // plain to 99999, packed above
    r.name = printable(el.name.substr(0, 15));
    r.equinox = "2000";
    // A mean anomaly of 0 tells the program that the date is the perihelion date, so an
    // asteroid that happens to stand at perihelion is written with the equal angle 360.
    r.mean_anomaly = fit_decimal(el.mean_anomaly_deg, 10);
    if (std::strtod(r.mean_anomaly.c_str(), nullptr) == 0) r.mean_anomaly = "360";
    r.epoch_year = std::to_string(el.epoch_year);
    r.epoch_month = std::to_string(el.epoch_month);
    r.epoch_day = fit_decimal(el.epoch_day, 8);
    r.arg_perihelion = fit_decimal(el.arg_perihelion_deg, 10);
    r.node = fit_decimal(el.node_deg, 10);
    r.inclination = fit_decimal(el.inclination_deg, 10);
    r.eccentricity = fit_decimal(el.eccentricity, 10);
    // An open orbit has no semi-major axis; 0 tells the program to go by q.
    const bool closed = el.eccentricity < 1 && el.semimajor_axis_au > 0;
    r.semimajor_axis = closed ? fit_decimal(el.semimajor_axis_au, 10) : "0";
    r.perihelion_distance = fit_decimal(el.perihelion_distance_au, 10);
    r.mag_h = fit_decimal(el.mag_h, 4);
    r.mag_log_r_coeff = "5";
    // G of 0 or less switches the phase term off, which the file keeps for comets: a
    // published non-positive G is written as the smallest positive value the field shows.
    const double g = el.slope_g ? (*el.slope_g > 0 ? *el.slope_g : 0.01) : kDefaultSlopeG;
    r.mag_phase_coeff = fit_decimal(std::max(g, 0.01), 4);
    // Three digits hold 999 km at most: a larger body is written as 999 rather than cut to
    // its first three digits.
    const double d = el.diameter_km && *el.diameter_km > 0 ? *el.diameter_km : diameter_from_h(el.mag_h);
    r.diameter_km = std::to_string(std::lround(std::clamp(d, 1.0, 999.0)));
    r.record_end = "\r";  // as the editor writes it
    return elements::encode_record(r);
}

std::string impossible_orbit(const AsteroidElements& el) {
    // The record as it would be written, judged as the search judges it.
    if (const platform::Failure fault = ephemeris::orbit_fault(elements::decode_record(encode_asteroid_record(el))))
        return fault.message();
    if (el.semimajor_axis_au != 0 && !(el.eccentricity < 1))
        return "eccentricity " + fit_decimal(el.eccentricity, 10) + " with a semi-major axis is no closed orbit";
    return {};
}

void RefusedOrbits::add(const AsteroidElements& el, const std::string& why) {
    ++count;
    if (named.size() < kNamed)
        named.push_back("(" + std::to_string(el.number) + ")" + (el.name.empty() ? "" : " " + el.name) + ": " + why);
}

}  // namespace zelmar::data
