#include "time/calendar.hpp"

#include <cmath>

#include "ui/number_text.hpp"

namespace zelmar::time {

std::string_view month_name(int month) {
    if (month < 1 || month > 12) return {};
    return kMonthNames.substr(static_cast<std::size_t>(3 * month - 3), 3);
}

double julian_day(float year, float month, float day) {
    const float d = std::floor(day);
    // Months since March of the year -4800, held at single precision as always (exact for
    // any year the program meets).
    const float a = 12.0f * year + 57600.0f + (month - 3.0f);
    // MOD works on the value rounded to a 32-bit integer; the rest in 64-bit, where 365 A
    // is exact (in 32-bit it would not be past the year 1000).
    const long a_mod_12 = std::lrint(a) % 12;
    const double months = a;
    const double b = std::floor((static_cast<double>(a_mod_12) * 2 + 7 + 365 * months) / 12) + d;
    const double k = b + std::floor(months / 48) - 32083.5;
    return std::floor(months / 4800) - std::floor(months / 1200) + k + 38;
}

CalendarDate calendar_date(double jd) {
    // Days from the start of March of the year 0, and the 32-bit constants of the formula.
    constexpr double kYearStart = 122.1f;
    constexpr double kMonthLength = 30.6001f;
    double t = jd - 1720981.5;
    float y = static_cast<float>(std::floor((t - kYearStart) / 365.25));
    t = t - 15 + (std::floor(y / 100.0f) - std::floor(y / 400.0f));
    const float days_to_year = std::floor(365.25f * y);
    float m = static_cast<float>(std::floor((t - days_to_year) / kMonthLength));
    const float day = static_cast<float>(t - days_to_year - std::floor(30.6001f * m));
    m = m - 1;
    if (m > 12) m = m - 12;
    if (m < 3) y = y + 1;

    CalendarDate date{y, m, day, {}};
    date.text = ui::decimal_text(y) + " " + std::string(month_name(static_cast<int>(m))) +
                ui::decimal_text(day) + " ";
    return date;
}

}  // namespace zelmar::time
