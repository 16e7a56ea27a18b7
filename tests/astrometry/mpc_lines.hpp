#pragma once
// Observation lines in the Minor Planet Center's 80-column layout, made for the tests.
#include <string>

namespace zelmar::test_support {

// date "2023 03 07.12345 " (17 characters, columns 16-32), ra "05 12 03.456" (33-44),
// dec "-12 34 56.78" (45-56), code (78-80). The name takes columns 1-14.
inline std::string mpc_line(const std::string& name, const std::string& date, const std::string& ra,
                            const std::string& dec, const std::string& code) {
    auto fit = [](std::string s, size_t width) {
        s.resize(width, ' ');
        return s;
    };
    return fit(name, 14) + "C" + fit(date, 17) + fit(ra, 12) + fit(dec, 12) + std::string(9, ' ') + "12.3 V" +
           std::string(6, ' ') + fit(code, 3);
}

}  // namespace zelmar::test_support
