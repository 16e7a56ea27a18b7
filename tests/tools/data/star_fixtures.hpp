#pragma once
// Small star catalogues in stellarium-data's formats, written by the tests themselves: the
// inverse of the catalogue's packing (direction to triangle offsets, proper motion to
// offset rates), so a test can place a star anywhere it likes.
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "data/stellarium_stars.hpp"

namespace zelmar::test_support {

struct FixtureStar {
    double ra_deg = 0;
    double dec_deg = 0;
    double pm_ra_mas = 0;   // times cos(dec)
    double pm_dec_mas = 0;
    int mag_code = 0;       // bin number of the file's magnitude scale
    long hip = 0;
    int component = 0;
};

inline void put_u32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>(v >> (8 * i) & 0xFF);
}

// Writes a catalogue of the given record type and level; magnitudes are mag_min + code *
// 0.05 (mag_range / mag_steps = 50 millimagnitudes).
inline void write_stellarium_catalogue(const std::filesystem::path& path, int type, int level, int mag_min_milli,
                                       const std::vector<FixtureStar>& stars) {
    using data::Vec3;
    const auto frames = data::triangle_frames(level);
    const double scale = data::triangle_scale(level) / (type == 0 ? 2147483647.0 : 524287.0);
    std::vector<std::vector<std::string>> records(frames.size());
    for (const FixtureStar& s : stars) {
        const double ra = s.ra_deg * std::numbers::pi / 180, dec = s.dec_deg * std::numbers::pi / 180;
        const Vec3 p = {std::cos(dec) * std::cos(ra), std::cos(dec) * std::sin(ra), std::sin(dec)};
        auto dot = [](const Vec3& a, const Vec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
        std::size_t zone = 0;
        for (std::size_t z = 1; z < frames.size(); ++z)
            if (dot(p, frames[z].centre) > dot(p, frames[zone].centre)) zone = z;
        const auto& f = frames[zone];
        // Gnomonic offsets: p is along centre + X0 axis0 + X1 axis1.
        const double X0 = dot(p, f.axis0) / dot(p, f.centre), X1 = dot(p, f.axis1) / dot(p, f.centre);
        // The decoder's motion is M d with M = I / R - X X^T / R^3; solve for d.
        const double R = std::sqrt(1 + X0 * X0 + X1 * X1);
        const double m00 = 1 / R - X0 * X0 / (R * R * R), m01 = -X0 * X1 / (R * R * R);
        const double m11 = 1 / R - X1 * X1 / (R * R * R);
        const double det = m00 * m11 - m01 * m01;
        const double d0 = (m11 * s.pm_ra_mas - m01 * s.pm_dec_mas) / det;
        const double d1 = (m00 * s.pm_dec_mas - m01 * s.pm_ra_mas) / det;
        const long x0 = std::lround(X0 / scale), x1 = std::lround(X1 / scale);
        const long dx0 = std::lround(d0 * 10), dx1 = std::lround(d1 * 10);
        std::string r;
        if (type == 0) {
            put_u32(r, static_cast<std::uint32_t>(s.hip) | static_cast<std::uint32_t>(s.component) << 24);
            put_u32(r, static_cast<std::uint32_t>(x0));
            put_u32(r, static_cast<std::uint32_t>(x1));
            r += static_cast<char>(40);                 // B-V code
            r += static_cast<char>(s.mag_code);
            r += '\0';                                  // spectral index 0: unknown
            r += '\0';
            put_u32(r, static_cast<std::uint32_t>(dx0));
            put_u32(r, static_cast<std::uint32_t>(dx1));
            put_u32(r, 0);                              // parallax
        } else {
            auto bits = [](long v, int n) { return static_cast<std::uint64_t>(v) & ((std::uint64_t{1} << n) - 1); };
            const std::uint64_t low = bits(x0, 20) | bits(x1, 20) << 20 | bits(dx0, 14) << 40 | bits(dx1, 14) << 54;
            const std::uint64_t high = bits(dx1, 14) >> 10 | bits(40, 7) << 4 | bits(s.mag_code, 5) << 11;
            for (int i = 0; i < 8; ++i) r += static_cast<char>(low >> (8 * i) & 0xFF);
            r += static_cast<char>(high & 0xFF);
            r += static_cast<char>(high >> 8 & 0xFF);
        }
        records[zone].push_back(r);
    }
    std::string out;
    for (std::uint32_t v : {data::kStellariumMagic, static_cast<std::uint32_t>(type), 0u, 0u,
                            static_cast<std::uint32_t>(level), static_cast<std::uint32_t>(mag_min_milli),
                            type == 0 ? 12800u : 1500u, type == 0 ? 256u : 30u})
        put_u32(out, v);
    for (const auto& z : records) put_u32(out, static_cast<std::uint32_t>(z.size()));
    for (const auto& z : records)
        for (const auto& r : z) out += r;
    std::ofstream(path, std::ios::binary) << out;
}

}  // namespace zelmar::test_support
