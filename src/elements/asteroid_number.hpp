#pragma once
// Asteroid numbers in the five-character number field of the elements file. Numbers up to
// 99999 are written as their decimal text, as they always were; larger ones in the Minor
// Planet Center's packed form: "A0000" to "z9999" for 100000 to 619999 (the first digit
// continued by the letters A-Z = 10-35 and a-z = 36-61), then "~" and four base-62 digits
// (0-9, A-Z, a-z) counted from 620000. Every reader and writer of the field goes through these.
#include <optional>
#include <string>
#include <string_view>

namespace zelmar::elements {

inline constexpr long kLargestPlainAsteroidNumber = 99999;
// "~zzzz": 620000 + 62^4 - 1.
inline constexpr long kLargestAsteroidNumber = 620000L + 62L * 62 * 62 * 62 - 1;

// The field text of a number, left-aligned without padding: "433", "99999", "A0000",
// "~0000". Nothing for a number below 1 or above kLargestAsteroidNumber.
std::optional<std::string> pack_asteroid_number(long number);

// The number of a five-character text that is a packed number or five digits ("00433", as
// the Minor Planet Center writes them); nothing for any other text.
std::optional<long> unpack_asteroid_number(std::string_view five);

// The number a number field, or a number typed by the user, stands for: the packed form when
// the text without surrounding blanks is one, else the decimal number the text begins with,
// as every numeric field is read (0 when there is none).
double asteroid_number_value(std::string_view text);

// The number as the screens and listings show it: a packed field as its decimal number,
// any other field as it stands, without trailing blanks.
std::string asteroid_number_shown(std::string_view field);

// The number and name of a record (its first 20 bytes) as the screens show them, 20 wide: a
// record with a packed number shows the decimal number, a blank and the name (cut to fit).
std::string asteroid_ident_shown(std::string_view ident);

}  // namespace zelmar::elements
