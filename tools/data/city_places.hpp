#pragma once
// The cities of the magnified globes, \zelmar\qorvin\cities.big: one line a city,
// "longitude,latitude,name" in degrees (east and north positive), CR LF line ends.
#include <optional>
#include <string>
#include <string_view>

namespace zelmar::data {

// An angle as the city database writes it, in degrees: ' 51° 39' 00"', '-0° 10' 01"',
// '129° 8' 55" ', or plain '47.8339'. The sign stands before the degrees and applies to
// the whole angle, so "-0° 10'" is west. A hemisphere letter before or after the angle
// ("33° 52' S", "W 0° 10'") is also read: S and W are negative. Empty when the text is not
// an angle of that form.
std::optional<double> parse_place_angle(std::string_view text);

// The name in code page 437: letters with accents the code page has are kept, others lose
// their accent, anything else becomes "?". Commas and quotes would split the line where it
// is read field by field, so they become blanks.
std::string cp437_city_name(std::string_view utf8_name);

// One line of cities.big, with its CR LF.
std::string city_line(double longitude_deg, double latitude_deg, std::string_view cp437_name);

}  // namespace zelmar::data
