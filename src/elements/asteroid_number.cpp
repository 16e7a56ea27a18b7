/*
 * Converts asteroid numbers to and from a text of at most five characters. Numbers too large for
 * five digits get a base-62 first character and four decimal digits, or, from 620000 on, "~" and
 * four base-62 digits. The display and value functions go through is_packed, so texts that are not
 * packed keep their ordinary reading.
 */
#include "elements/asteroid_number.hpp"

#include "ui/formats.hpp"
#include "ui/number_text.hpp"

namespace zelmar::elements {

namespace {

constexpr long kFirstPacked = kLargestPlainAsteroidNumber + 1;  // "A0000"
constexpr long kFirstTilde = 620000;                            // "~0000"
constexpr const char* kBase62 = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

int base62_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    if (c >= 'a' && c <= 'z') return c - 'a' + 36;
    return -1;
}

// A packed form proper: a letter or "~" first (five plain digits are not packed).
bool is_packed(std::string_view s) {
    return s.size() == 5 && (s[0] == '~' || base62_digit(s[0]) >= 10) && unpack_asteroid_number(s).has_value();
}

}  // namespace

std::optional<std::string> pack_asteroid_number(long number) {
    if (number < 1 || number > kLargestAsteroidNumber) return std::nullopt;
    if (number < kFirstPacked) return std::to_string(number);
    std::string text(5, '0');
    // 123456 gives digit 12, "C", and the rest 3456: "C3456". The last number of this form is
    // 619999, "z9999".
    if (number < kFirstTilde) {
        text[0] = kBase62[number / 10000];
        long rest = number % 10000;
        for (int k = 4; k >= 1; --k, rest /= 10) text[static_cast<size_t>(k)] = static_cast<char>('0' + rest % 10);
        return text;
    }
    text[0] = '~';
    long rest = number - kFirstTilde;
    // The lowest digit is filled in first, from the right: 620061 leaves 61 and becomes "~000z".
    for (int k = 4; k >= 1; --k, rest /= 62) text[static_cast<size_t>(k)] = kBase62[rest % 62];
    return text;
}

std::optional<long> unpack_asteroid_number(std::string_view five) {
    if (five.size() != 5) return std::nullopt;
    long value = 0;
    if (five[0] == '~') {
        for (size_t k = 1; k < 5; ++k) {
            const int d = base62_digit(five[k]);
            if (d < 0) return std::nullopt;
            value = value * 62 + d;
        }
        return kFirstTilde + value;
    }
    // A plain digit may lead too, so "00433" gives 433; is_packed keeps such texts out.
    value = base62_digit(five[0]);
    if (value < 0) return std::nullopt;
    for (size_t k = 1; k < 5; ++k) {
        if (five[k] < '0' || five[k] > '9') return std::nullopt;
        value = value * 10 + (five[k] - '0');
    }
    return value;
}

double asteroid_number_value(std::string_view text) {
    const std::string t = ui::trimmed(text);
    if (is_packed(t)) return static_cast<double>(*unpack_asteroid_number(t));
    return ui::read_number(text);
}

std::string asteroid_number_shown(std::string_view field) {
    const std::string t = ui::trimmed(field);
    if (is_packed(t)) return std::to_string(*unpack_asteroid_number(t));
    return ui::trimmed_right(field);
}

std::string asteroid_ident_shown(std::string_view ident) {
    std::string shown(ident.substr(0, 20));
    const std::string number = ui::trimmed(ident.substr(0, 5));
    if (is_packed(number))
        shown = asteroid_number_shown(number) + " " + ui::trimmed(ident.substr(std::min<size_t>(5, ident.size())));
    // Pads or cuts to 20 characters, since the unpacked number is longer than its field: "C3456
    // Name" becomes "123456 Name" and nine blanks.
    shown.resize(20, ' ');
    return shown;
}

}  // namespace zelmar::elements
