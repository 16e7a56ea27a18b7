#include "ui/formats.hpp"

#include <cmath>
#include <stdexcept>

#include "ui/number_text.hpp"

namespace zelmar::ui {
namespace {

struct SexagesimalStyle {
    double increment;  // just under half of the last place shown, in units
    int w;             // the whole units take w + 2 characters, the sign's or blank's included
    int decimals;      // decimals of the seconds
    bool has_sign;
};

// Half a second is 0.000139 of a unit. The first two increments are 32-bit constants and
// are added as such; the last two are 64-bit.
constexpr SexagesimalStyle kStyles[] = {
    {static_cast<double>(0.000138f), 0, 0, false},
    {static_cast<double>(0.000138f), 1, 0, true},
    {static_cast<double>(0.000138f), 2, 0, true},
    {static_cast<double>(0.0000138f), 1, 1, true},
    {static_cast<double>(0.0000138f), 2, 1, true},
    {0.000000138, 1, 3, true},
    {0.00000138, 1, 2, true},
};

// A whole number 0-999 with leading zeros to `places` digits.
std::string zero_padded(float whole, int places) {
    std::string digits = std::to_string(static_cast<int>(whole));
    if (digits.size() < static_cast<std::size_t>(places))
        digits.insert(0, static_cast<std::size_t>(places) - digits.size(), '0');
    return digits;
}

}  // namespace

std::string format_sexagesimal(double value, int style) {
    if (style < 0 || style > 6) throw std::invalid_argument("format_sexagesimal: style " + std::to_string(style));
    const SexagesimalStyle& st = kStyles[style];

    const float v = static_cast<float>(std::fabs(value) + st.increment);
    if (!std::isfinite(v)) {
        // No number, or one past any single (a damaged file): said as such, right-aligned in
        // the width of the text, instead of digits that no integer could take.
        const std::size_t width = static_cast<std::size_t>(st.w + 2 + 6 + (st.decimals > 0 ? 1 + st.decimals : 0));
        const std::string word = std::isnan(value) ? "NaN" : value < 0 ? "-Inf" : "+Inf";
        return std::string(width - word.size(), ' ') + word;
    }
    const float d = std::floor(v);
    const float minutes = (v - d) * 60.0f;
    const float m = std::floor(minutes);
    const float seconds = (minutes - m) * 60.0f;
    const float s = std::floor(seconds);
    const float t = std::floor((seconds - s) * 1000.0f);  // thousandths of a second

    // The units right-aligned behind a blank, cut on the left when longer.
    const auto width = static_cast<std::size_t>(st.w + 2);
    std::string units = std::string(width, ' ') + decimal_text(d);
    units.erase(0, units.size() - width);

    std::string text = units + " " + zero_padded(m, 2) + " " + zero_padded(s, 2);
    if (st.decimals > 0) {
        text += '.';
        text += zero_padded(t, 3).substr(0, static_cast<std::size_t>(st.decimals));
    }
    if (st.has_sign) text[0] = value < 0 ? '-' : '+';
    return text;
}

std::string format_signed_3dp(float value) {
    const float scaled = std::fabs(value) * 1000.0f;
    const float shifted = scaled + 10000.0f;  // a leading 1 keeps the leading zeros
    const std::string digits = std::to_string(static_cast<long>(std::floor(shifted)));
    std::string text(1, value < 0 ? '-' : '+');
    text += digits[1];
    text += '.';
    text += digits.substr(2);
    return text;
}

}  // namespace zelmar::ui

namespace zelmar::ui {

std::string trimmed(std::string_view text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

std::string trimmed_left(std::string_view text) {
    const size_t first = text.find_first_not_of(' ');
    return first == std::string_view::npos ? std::string() : std::string(text.substr(first));
}

std::string trimmed_right(std::string_view text) {
    const size_t last = text.find_last_not_of(' ');
    return last == std::string_view::npos ? std::string() : std::string(text.substr(0, last + 1));
}

std::string without_blanks(std::string_view text) {
    std::string out;
    for (char c : text)
        if (c != ' ') out.push_back(c);
    return out;
}

}  // namespace zelmar::ui
