#include "ui/number_text.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <system_error>

namespace zelmar::ui {
namespace {

// ---- Decimal digits of a binary value ----------------------------------------------------

// A positive value written as digits d1 d2 ... (d1 not 0) times 10^exponent, d1 standing for
// units of 10^exponent.
struct Significant {
    std::string digits;
    int exponent = 0;
};

// Adds one unit in the last digit of a digit string; true when it carried out of the front.
bool increment_digits(std::string& digits) {
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return false;
        }
        *it = '0';
    }
    return true;
}

// The first `count` digits of `magnitude` (finite, > 0), correctly rounded, and the decimal
// exponent of the first.
Significant leading_digits(double magnitude, int count) {
    char buf[128];
    const auto res = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific, count - 1);
    const std::string_view text(buf, static_cast<std::size_t>(res.ptr - buf));
    const std::size_t e = text.find('e');
    Significant s;
    s.digits.reserve(static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < e; ++i)
        if (text[i] != '.') s.digits.push_back(text[i]);
    std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(), s.exponent);
    return s;
}

// `magnitude` (finite, > 0) to `count` significant digits, half away from zero. Three more
// digits than kept decide the rounding unless they read 500, which a value just below a half
// (2.67499999999999982 at 16 digits) gives as well as a true tie (0.125, 2.5); then 40 more
// digits decide, and a tie that the binary value really holds rounds up.
Significant round_significant(double magnitude, int count) {
    const auto n = static_cast<std::size_t>(count);
    Significant s = leading_digits(magnitude, count + 3);
    if (s.digits.compare(n, 3, "500") == 0) s = leading_digits(magnitude, count + 40);
    const bool up = s.digits[n] >= '5';
    s.digits.resize(n);
    if (up && increment_digits(s.digits)) {
        s.digits.insert(s.digits.begin(), '1');
        s.digits.pop_back();
        ++s.exponent;
    }
    return s;
}

// A magnitude rounded to `decimals` places: the whole units without leading zeros (empty
// when they are 0) and exactly `decimals` fraction digits. The rounding goes through the
// 16-digit decimal of the value, as everything the program writes.
struct FixedDigits {
    std::string whole;
    std::string fraction;
};

FixedDigits fixed_digits(double magnitude, int decimals) {
    // A whole number below 10^15 is its own 16-digit decimal: its digits need no rounding
    // (record numbers, counts and diameters go through here at every step of a search).
    if (decimals == 0 && magnitude < 1e15 && magnitude == std::floor(magnitude)) {
        FixedDigits f;
        if (magnitude != 0) f.whole = std::to_string(static_cast<long long>(magnitude));
        return f;
    }
    std::string units;  // the value in units of 10^-decimals
    if (magnitude != 0) {
        const Significant s = round_significant(magnitude, 16);
        const int kept = s.exponent + 1 + decimals;  // digits standing for whole units of 10^-decimals
        const int have = static_cast<int>(s.digits.size());
        if (kept >= have) {
            units = s.digits + std::string(static_cast<std::size_t>(kept - have), '0');
        } else if (kept >= 0) {
            units = s.digits.substr(0, static_cast<std::size_t>(kept));
            if (s.digits[static_cast<std::size_t>(kept)] >= '5' && increment_digits(units))
                units.insert(units.begin(), '1');  // also the "1" of 0.5 units and more
        }
    }
    const auto n = static_cast<std::size_t>(decimals);
    if (units.size() < n) units.insert(0, n - units.size(), '0');
    FixedDigits f;
    f.whole = units.substr(0, units.size() - n);
    f.fraction = units.substr(units.size() - n);
    const std::size_t first = f.whole.find_first_not_of('0');
    f.whole.erase(0, first == std::string::npos ? f.whole.size() : first);
    return f;
}

// ---- Templates ---------------------------------------------------------------------------

struct Field {
    bool is_text = false;
    std::size_t length = 0;    // characters of the template it takes
    bool sign_place = false;   // "+" in front of the run
    int whole_places = 0;      // "#" before the point
    bool point = false;
    int decimals = 0;          // "#" after the point
};

bool starts_number_run(std::string_view t, std::size_t i) {
    return i < t.size() && (t[i] == '#' || (t[i] == '.' && i + 1 < t.size() && t[i + 1] == '#'));
}

// The field starting at position i of the template, if one does.
bool field_at(std::string_view t, std::size_t i, Field& f) {
    f = Field{};
    if (t[i] == '\\') {
        std::size_t j = i + 1;
        while (j < t.size() && t[j] == ' ') ++j;
        if (j >= t.size() || t[j] != '\\') return false;
        f.is_text = true;
        f.length = j - i + 1;
        return true;
    }
    std::size_t k = i;
    if (t[k] == '+') {
        f.sign_place = true;
        ++k;
    }
    if (!starts_number_run(t, k)) return false;
    while (k < t.size() && t[k] == '#') ++f.whole_places, ++k;
    if (k < t.size() && t[k] == '.') {
        f.point = true;
        ++k;
        while (k < t.size() && t[k] == '#') ++f.decimals, ++k;
    }
    f.length = k - i;
    return true;
}

std::string non_finite_text(double value, bool sign_place) {
    if (std::isnan(value)) return "%nan";
    if (value < 0) return "%-inf";
    return sign_place ? "%+inf" : "%inf";
}

// A whole-number field of a whole value below 10^15, as number_field writes it, straight into
// out: its digits, or a 0, right-aligned in the field's places, else all behind "%".
void append_whole_field(std::string& out, const Field& f, double value) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, static_cast<long long>(value)).ptr;
    const auto used = static_cast<std::size_t>(end - digits);
    const auto room = static_cast<std::size_t>(f.whole_places);
    if (used > room) out += '%';
    else out.append(room - used, ' ');
    out.append(digits, used);
}

std::string number_field(const Field& f, double value) {
    if (!std::isfinite(value)) return non_finite_text(value, f.sign_place);
    const bool negative = value < 0;
    const FixedDigits digits = fixed_digits(std::fabs(value), f.point ? f.decimals : 0);
    std::string sign = f.sign_place ? (negative ? "-" : "+") : (negative ? "-" : "");
    std::string whole = digits.whole;
    const std::size_t room = static_cast<std::size_t>(f.whole_places) + (f.sign_place ? 1 : 0);
    if (whole.empty()) {
        // A whole-number field always shows its digit; one with decimals shows the 0 before
        // the point only when it has a place for it.
        if (!f.point || (f.whole_places > 0 && sign.size() + 1 <= room)) whole.push_back('0');
    }
    const std::size_t used = sign.size() + whole.size();
    std::string out(used > room ? "%" : std::string(room - used, ' '));
    out += sign;
    out += whole;
    if (f.point) {
        out += '.';
        out += digits.fraction;
    }
    return out;
}

std::string text_field(const Field& f, std::string_view text) {
    std::string out(text.substr(0, f.length));
    out.resize(f.length, ' ');
    return out;
}

// ---- Decimal text ------------------------------------------------------------------------

// The decimal text of a value of `precision` significant digits, its exponent written with
// `exponent_letter`.
std::string general_text(double value, int precision, char exponent_letter) {
    if (std::isnan(value)) return " NaN";
    if (std::isinf(value)) return value < 0 ? "-Inf" : " Inf";
    std::string out = value < 0 ? "-" : " ";
    if (value == 0) return out + "0";
    // A whole number of at most `precision` digits is its own text (years and days of dates,
    // at every step of a search).
    constexpr double kPowersOfTen[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const double magnitude = std::fabs(value);
    if (magnitude < kPowersOfTen[std::clamp(precision, 0, 15)] && magnitude == std::floor(magnitude))
        return out + std::to_string(static_cast<long long>(magnitude));
    Significant s = round_significant(magnitude, precision);
    s.digits.erase(s.digits.find_last_not_of('0') + 1);
    const int n = static_cast<int>(s.digits.size());
    const int x = s.exponent;
    if (x >= 0 && x < precision) {
        if (n <= x + 1) {
            out += s.digits + std::string(static_cast<std::size_t>(x + 1 - n), '0');
        } else {
            out += s.digits.substr(0, static_cast<std::size_t>(x + 1));
            out += '.';
            out += s.digits.substr(static_cast<std::size_t>(x + 1));
        }
        return out;
    }
    if (x < 0 && (-x - 1) + n <= precision) {
        out += '.';
        out += std::string(static_cast<std::size_t>(-x - 1), '0');
        out += s.digits;
        return out;
    }
    out += s.digits[0];
    if (n > 1) {
        out += '.';
        out += s.digits.substr(1);
    }
    out += exponent_letter;
    out += x < 0 ? '-' : '+';
    const std::string e = std::to_string(x < 0 ? -x : x);
    if (e.size() < 2) out += '0';
    out += e;
    return out;
}

}  // namespace

std::string format_using(std::string_view tmpl, std::span<const UsingValue> values) {
    std::string out;
    out.reserve(tmpl.size() + 8);
    std::size_t next = 0;
    bool has_field = false;
    for (;;) {
        for (std::size_t i = 0; i < tmpl.size();) {
            Field f;
            if (!field_at(tmpl, i, f)) {
                out += tmpl[i++];
                continue;
            }
            has_field = true;
            if (next == values.size()) return out;
            const UsingValue& v = values[next++];
            if (f.is_text != v.is_text)
                throw std::invalid_argument(std::string(v.is_text ? "text" : "number") +
                                            " given for a " + (f.is_text ? "text" : "number") +
                                            " field of template \"" + std::string(tmpl) + "\"");
            if (f.is_text) out += text_field(f, v.text);
            else if (!f.sign_place && !f.point && v.number >= 0 && v.number < 1e15 && v.number == std::floor(v.number))
                append_whole_field(out, f, v.number);
            else out += number_field(f, v.number);
            i += f.length;
        }
        if (!has_field || next == values.size()) return out;
    }
}

std::string format_using(std::string_view tmpl, std::initializer_list<UsingValue> values) {
    return format_using(tmpl, std::span<const UsingValue>(values.begin(), values.size()));
}

std::string apply_template(std::string_view tmpl, double value) {
    return format_using(tmpl, {UsingValue(value)});
}

std::string format_picture(std::string_view picture, double value) {
    std::string prefix, suffix;
    int whole_places = 0, first_zero = -1;  // places before the point; index of the first "0"
    int decimals = 0, last_zero = -1;       // places after it; index of the last "0"
    bool point = false;
    enum { kBefore, kInside, kAfter } where = kBefore;
    for (const char c : picture) {
        const bool place = c == '#' || c == '0';
        if (where == kBefore && (place || c == '.')) where = kInside;
        if (where == kInside && !(place || (c == '.' && !point))) where = kAfter;
        if (where == kBefore) {
            prefix += c;
        } else if (where == kAfter) {
            suffix += c;
        } else if (c == '.') {
            point = true;
        } else if (!point) {
            if (c == '0' && first_zero < 0) first_zero = whole_places;
            ++whole_places;
        } else {
            if (c == '0') last_zero = decimals;
            ++decimals;
        }
    }
    if (!std::isfinite(value)) return prefix + general_text(value, 16, 'D').substr(value < 0 ? 0 : 1) + suffix;
    const FixedDigits digits = fixed_digits(std::fabs(value), decimals);
    std::string whole = digits.whole;
    const std::size_t min_whole = first_zero < 0 ? 0 : static_cast<std::size_t>(whole_places - first_zero);
    if (whole.size() < min_whole) whole.insert(0, min_whole - whole.size(), '0');
    std::string fraction = digits.fraction;
    const std::size_t min_fraction = static_cast<std::size_t>(last_zero + 1);
    while (fraction.size() > min_fraction && fraction.back() == '0') fraction.pop_back();
    std::string out = prefix;
    if (value < 0) out += '-';
    out += whole;
    if (point) {
        out += '.';
        out += fraction;
    }
    return out + suffix;
}

std::string decimal_text(float value) { return general_text(value, 7, 'E'); }

std::string decimal_text(double value) { return general_text(value, 16, 'D'); }

std::string decimal_text(long long value) {
    std::string out = value < 0 ? "" : " ";
    out += std::to_string(value);
    return out;
}

double read_number(std::string_view text) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && text[i] == ' ') ++i;
    const std::size_t start = i;
    auto is_digit = [&](std::size_t p) { return p < n && text[p] >= '0' && text[p] <= '9'; };
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    bool nonzero = false;  // a mantissa of zeros only is 0 whatever its exponent
    auto take_digits = [&] {
        while (is_digit(i)) nonzero |= text[i++] != '0';
    };
    take_digits();
    if (i < n && text[i] == '.') {
        ++i;
        take_digits();
    }
    if (!nonzero) return 0;
    std::size_t end = i;
    bool negative_exponent = false;
    if (i < n && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
        std::size_t j = i + 1;
        if (j < n && (text[j] == '+' || text[j] == '-')) negative_exponent = text[j++] == '-';
        if (is_digit(j)) {
            while (is_digit(j)) ++j;
            end = j;
        } else {
            negative_exponent = false;
        }
    }
    // from_chars knows neither a leading "+" nor the "D" of a 64-bit exponent.
    std::string number(text.substr(start, end - start));
    const bool negative = number[0] == '-';
    if (number[0] == '+' || number[0] == '-') number.erase(0, 1);
    for (char& c : number)
        if (c == 'D' || c == 'd') c = 'e';
    double value = 0;
    const auto res = std::from_chars(number.data(), number.data() + number.size(), value);
    if (res.ec == std::errc::result_out_of_range)
        value = negative_exponent ? 0.0 : std::numeric_limits<double>::infinity();
    return negative ? -value : value;
}

bool holds_one_number(std::string_view text) {
    const size_t n = text.size();
    size_t i = text.find_first_not_of(' ');
    if (i == std::string_view::npos) return true;
    auto digits = [&] {
        const size_t from = i;
        while (i < n && text[i] >= '0' && text[i] <= '9') ++i;
        return i - from;
    };
    if (text[i] == '+' || text[i] == '-') ++i;
    size_t mantissa = digits();
    if (i < n && text[i] == '.') {
        ++i;
        mantissa += digits();
    }
    if (mantissa == 0) return false;
    if (i < n && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
        if (digits() == 0) return false;
    }
    return text.find_first_not_of(' ', i) == std::string_view::npos;
}

}  // namespace zelmar::ui
