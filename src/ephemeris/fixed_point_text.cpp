#include "ephemeris/fixed_point_text.hpp"

#include <cmath>
#include <cstdio>

namespace zelmar::ephemeris {

std::string fixed_point_text(double x) {
    // A value that is no number at all is shown as such rather than as a plausible one.
    if (std::isnan(x)) return "NaN";
    if (std::isinf(x)) return x < 0 ? "-Inf" : "Inf";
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
