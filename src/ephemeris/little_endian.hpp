/*
 * Converts doubles and floats to and from raw bytes by shifting an unsigned integer, so the result
 * does not depend on the host's byte order; nothing checks lengths, so callers must supply 8 or 4
 * bytes.
 */
#pragma once
// IEEE-754 numbers stored little-endian in the binary files of the ephemeris.
#include <bit>
#include <cstdint>

namespace zelmar::ephemeris {

inline double get_double_le(const char* in) {
    std::uint64_t bits = 0;
    // Without the unsigned char cast a byte of 0x80 or above could sign-extend and set all the
    // higher bits.
    for (int i = 0; i < 8; ++i) bits |= std::uint64_t{static_cast<unsigned char>(in[i])} << (8 * i);
    return std::bit_cast<double>(bits);
}

inline float get_single_le(const char* in) {
    std::uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) bits |= std::uint32_t{static_cast<unsigned char>(in[i])} << (8 * i);
    return std::bit_cast<float>(bits);
}

inline void put_double_le(char* out, double value) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    for (int i = 0; i < 8; ++i) out[i] = static_cast<char>((bits >> (8 * i)) & 0xff);
}

inline void put_single_le(char* out, float value) {
    const auto bits = std::bit_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) out[i] = static_cast<char>((bits >> (8 * i)) & 0xff);
}

}  // namespace zelmar::ephemeris
