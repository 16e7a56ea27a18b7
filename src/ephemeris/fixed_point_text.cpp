#include "ephemeris/fixed_point_text.hpp"

#include <cmath>
#include <cstdio>
#include <string>

namespace zelmar::ephemeris {

namespace {

// The text from the exact binary value in integers, for sizes below 2^53 (every angle,
// distance and element the integration writes): |x| = m 2^e exactly, so the value times 10^8
// with its fraction dropped is m 10^8 / 2^-e with the remainder dropped, which 128 bits hold.
bool exact_fixed_point(double x, std::string& text) {
    const double size = std::fabs(x);
    if (!(size < 9007199254740992.0)) return false;
    int e = 0;
    const double fraction = std::frexp(size, &e);  // size = fraction 2^e, 0.5 <= fraction < 1
    const auto m = static_cast<unsigned long long>(std::ldexp(fraction, 53));  // exact
    e -= 53;
    __extension__ typedef unsigned __int128 u128;  // GCC and Clang on 64-bit machines
    u128 scaled = static_cast<u128>(m) * 100000000u;
    if (e >= 0) scaled <<= e;  // e < 1 here: size < 2^53 leaves at most m itself
    else scaled = -e >= 128 ? 0 : scaled >> -e;
    const auto whole = static_cast<unsigned long long>(scaled / 100000000u);
    auto eighths = static_cast<unsigned long>(scaled % 100000000u);
    char digits[8];
    for (int i = 7; i >= 0; --i) {
        digits[i] = static_cast<char>('0' + eighths % 10);
        eighths /= 10;
    }
    text = (x < 0 ? "-" : "") + std::to_string(whole) + "." + std::string(digits, 8);
    return true;
}

}  // namespace

std::string fixed_point_text(double x) {
    // A value that is no number at all is shown as such rather than as a plausible one.
    if (std::isnan(x)) return "NaN";
    if (std::isinf(x)) return x < 0 ? "-Inf" : "Inf";
    if (std::string text; exact_fixed_point(x, text)) return text;
    // The C library prints the exact binary value to as many decimals as asked; 40 are far
    // more than a double's fraction can make round up into the eighth.
    const int size = std::snprintf(nullptr, 0, "%.40f", std::fabs(x));
    std::string text(static_cast<size_t>(size) + 1, '\0');
    std::snprintf(text.data(), text.size(), "%.40f", std::fabs(x));
    text.resize(text.find('.') + 9);
    return (x < 0 ? "-" : "") + text;
}

std::string fixed_point_field(double x, size_t width) {
    std::string text = fixed_point_text(x);
    text.resize(width, ' ');
    return text;
}

}  // namespace zelmar::ephemeris
