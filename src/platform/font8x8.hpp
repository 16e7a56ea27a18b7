#pragma once
// The 8 x 8 font of the graphics screen's text: code page 437, 256 glyphs of 8 bytes, top row
// first, the most significant bit the leftmost pixel. Generated at build time from the font
// that a Debian package carries.
namespace zelmar::platform {

extern const unsigned char kFont8x8[2048];

}  // namespace zelmar::platform
