#pragma once
// The two fixed number formats of the screens, files and printouts that are not templates:
// angles and times in sexagesimal form, and path shifts with a sign and three decimals.
#include <string>
#include <string_view>

namespace zelmar::ui {

// `value` (hours or degrees) as whole units, minutes and seconds, rounded to the last place
// shown. Styles:
//   0  "12 30 00"        two-digit units, no sign (the size only)
//   1  "+12 30 00"       2  "+ 12 30 00"      (three-digit units: longitudes)
//   3  "+12 30 00.0"     4  "+ 12 30 00.0"
//   5  "+12 30 00.000"   6  "+12 30 00.00"
// Units are not padded with zeros ("+ 5 15 00.0"); a units part longer than its places loses
// its leading digit to the sign (style 0: to the field). The working values are 32-bit, so a
// 64-bit value is carried at single precision (about 1e-6 of its size). Styles outside 0-6
// are a programming error: std::invalid_argument.
std::string format_sexagesimal(double value, int style);

// A sign and three decimals, the fraction cut, not rounded: -2.5 gives "-2.500", 0.9999
// gives "+0.999". Sizes of 10 or more come out wrong (the leading digit is lost) and are
// never passed. Worked in 32-bit arithmetic, as the shifts it writes are 32-bit values.
std::string format_signed_3dp(float value);

}  // namespace zelmar::ui

namespace zelmar::ui {

// A text without its leading and trailing blanks (spaces only: the fields of the suite's
// files are padded with spaces).
std::string trimmed(std::string_view text);

// A text without its leading blanks only, and without its trailing blanks only: for the
// fields whose blanks on the other side are part of what is shown or compared.
std::string trimmed_left(std::string_view text);
std::string trimmed_right(std::string_view text);

// A text with every blank taken out, also those between its characters ("1 5" gives "15").
std::string without_blanks(std::string_view text);

}  // namespace zelmar::ui
