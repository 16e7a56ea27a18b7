#pragma once
// Code page 437, the character set of the suite's screens and files, shown as Unicode.
#include <cstdint>
#include <string>
#include <string_view>

namespace zelmar::platform {

// The Unicode code point of a CP437 character (0 shows as a blank, the control range as the
// graphic characters the PC displays for them).
char32_t cp437_to_unicode(unsigned char c);

// UTF-8 text of a CP437 string.
std::string cp437_to_utf8(std::string_view cp437);

void append_utf8(std::string& out, char32_t cp);

}  // namespace zelmar::platform
