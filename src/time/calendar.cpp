#include "time/calendar.hpp"

#include <charconv>
#include <cmath>

#include "ui/number_text.hpp"

namespace zelmar::time {

std::string_view month_name(int month) {
    if (month < 1 || month > 12) return {};
    return kMonthNames.substr(static_cast<std::size_t>(3 * month - 3), 3);
}

int days_in_month(long year, long month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
    return month == 2 && leap ? 29 : kDays[month - 1];
}

namespace {

constexpr const char* kFullMonthNames[12] = {"January", "February", "March",     "April",   "May",      "June",
                                             "July",    "August",   "September", "October", "November", "December"};

// A whole number of 1 to max_digits digits, nothing else.
bool parse_digits(std::string_view text, size_t max_digits, long& value) {
    if (text.empty() || text.size() > max_digits || text.find_first_not_of("0123456789") != std::string_view::npos)
        return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

// The three numbers of digits-digits-digits, of any length.
bool split_date(std::string_view text, std::string_view& y, std::string_view& m, std::string_view& d) {
    const size_t a = text.find('-');
    const size_t b = a == std::string_view::npos ? a : text.find('-', a + 1);
    if (b == std::string_view::npos) return false;
    y = text.substr(0, a);
    m = text.substr(a + 1, b - a - 1);
    d = text.substr(b + 1);
    for (const std::string_view part : {y, m, d})
        if (part.empty() || part.find_first_not_of("0123456789") != std::string_view::npos) return false;
    return true;
}

}  // namespace

bool looks_like_iso_date(std::string_view text) {
    std::string_view y, m, d;
    return split_date(text, y, m, d);
}

std::string parse_iso_date(std::string_view text, IsoDate& date) {
    const std::string not_a_date = "not a date YYYY-MM-DD";
    std::string_view ys, ms, ds;
    long y = 0, m = 0, d = 0;
    if (!split_date(text, ys, ms, ds) || !parse_digits(ys, 4, y) || !parse_digits(ms, 2, m) || !parse_digits(ds, 2, d))
        return not_a_date;
    if (m < 1 || m > 12) return not_a_date + " (month 1 to 12)";
    const int last = days_in_month(y, m);
    if (d < 1 || d > last)
        return "no such day: " + std::string(kFullMonthNames[m - 1]) + " " + std::to_string(y) + " has days 1 to " +
               std::to_string(last);
    date = {y, m, d};
    return {};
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
