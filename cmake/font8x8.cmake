# Turns the 8 x 8 code page 437 font of libsdl2-gfx-dev into a source file at build time:
# 256 glyphs of 8 bytes, top row first, most significant bit leftmost. The bitmaps stay in
# the Debian package; only the generated file in the build tree holds them.
# Input: FONT_HEADER, OUTPUT.
file(READ "${FONT_HEADER}" text HEX)
# Reading as hex keeps the Latin-1 bytes of the header's comments out of CMake's strings.
# The glyph bytes are the "0xNN," items; the comments name codes as "0xNN" without a comma.
string(REGEX MATCHALL "307[8x]([0-9a-fA-F][0-9a-fA-F])([0-9a-fA-F][0-9a-fA-F])2c" items "${text}")
list(LENGTH items count)
if(NOT count EQUAL 2048)
  message(FATAL_ERROR "${FONT_HEADER}: ${count} glyph bytes, expected 2048")
endif()
set(body "")
foreach(item IN LISTS items)
  string(SUBSTRING "${item}" 4 4 digits)
  string(SUBSTRING "${digits}" 0 2 d1)
  string(SUBSTRING "${digits}" 2 2 d2)
  # Two ASCII hex digits, themselves written as hex: "3x" is the digit x, "4x"/"6x" letters.
  foreach(d IN ITEMS d1 d2)
    string(SUBSTRING "${${d}}" 0 1 hi)
    string(SUBSTRING "${${d}}" 1 1 lo)
    if(hi STREQUAL "3")
      set(${d} "${lo}")
    else()
      math(EXPR v "0x${lo} + 9" OUTPUT_FORMAT DECIMAL)
      set(letters a b c d e f)
      math(EXPR i "${v} - 10")
      list(GET letters ${i} ${d})
    endif()
  endforeach()
  string(APPEND body "0x${d1}${d2},")
endforeach()
file(WRITE "${OUTPUT}.tmp" "// Generated at build time from ${FONT_HEADER}.\n#include \"platform/font8x8.hpp\"\nnamespace zelmar::platform {\nconst unsigned char kFont8x8[2048] = {${body}};\n}\n")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
