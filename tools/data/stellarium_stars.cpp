/*
 * Turns the bytes of a star catalogue into directions, proper motions and magnitudes, and finds
 * the files to read. The reader checks the header, then builds the triangles of the header's
 * level; their order is the key to the file, since count z and its records belong to triangle z.
 * Each triangle becomes a frame, and the decoder adds a star's scaled offsets to the frame's
 * centre and projects the sum back onto the unit sphere. Frames and scale must be taken at the
 * same level.
 */
#include "data/stellarium_stars.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <numbers>
#include <stdexcept>

namespace zelmar::data {
namespace {

Vec3 add(const Vec3& a, const Vec3& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
Vec3 sub(const Vec3& a, const Vec3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
double dot(const Vec3& a, const Vec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Vec3 cross(const Vec3& a, const Vec3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
Vec3 normalised(const Vec3& a) {
    const double r = std::sqrt(dot(a, a));
    return {a[0] / r, a[1] / r, a[2] / r};
}

using Triangle = std::array<Vec3, 3>;

// The icosahedron of the catalogues: 12 corners and the 20 faces of level 0.
std::vector<Triangle> level0_triangles() {
    // b is chosen so that a * a + b * b = 1 (a about 0.851, b about 0.526), which puts the corners
    // on the unit sphere, as the projections below require.
    const double golden = (1 + std::sqrt(5.0)) / 2;
    const double b = 1 / std::sqrt(1 + golden * golden);
    const double a = golden * b;
    const Vec3 corner[12] = {{a, -b, 0}, {a, b, 0},  {-a, b, 0}, {-a, -b, 0}, {0, a, -b}, {0, a, b},
                             {0, -a, b}, {0, -a, -b}, {-b, 0, a}, {b, 0, a},  {b, 0, -a}, {-b, 0, -a}};
    // Both orders count: that of the faces numbers the triangles, and that of the corners within a
    // face decides which child gets which number in triangles().
    const int face[20][3] = {{1, 0, 10}, {0, 1, 9},  {0, 9, 6},   {9, 8, 6},  {0, 7, 10},
                             {6, 7, 0},  {7, 6, 3},  {6, 8, 3},   {11, 10, 7}, {7, 3, 11},
                             {3, 2, 11}, {2, 3, 8},  {10, 11, 4}, {2, 4, 11}, {5, 4, 2},
                             {2, 8, 5},  {4, 1, 10}, {4, 5, 1},   {5, 9, 1},  {8, 9, 5}};
    std::vector<Triangle> out;
    for (const auto& f : face) out.push_back({corner[f[0]], corner[f[1]], corner[f[2]]});
    return out;
}

// Triangle i of one level has the children 4i ... 4i + 3 at the next.
std::vector<Triangle> triangles(int level) {
    std::vector<Triangle> current = level0_triangles();
    for (int l = 0; l < level; ++l) {
        std::vector<Triangle> next;
        next.reserve(current.size() * 4);
        for (const auto& [c0, c1, c2] : current) {
            // Each midpoint is named after the corner opposite it. The sum needs no halving,
            // because normalising moves it out to the sphere anyway.
            const Vec3 e0 = normalised(add(c1, c2));
            const Vec3 e1 = normalised(add(c2, c0));
            const Vec3 e2 = normalised(add(c0, c1));
            // The first three children keep c0, c1 and c2 in their own places and the fourth is
            // the middle one: triangle 2 gives 8, 9 and 10 at its corners and 11 between them.
            next.push_back({c0, e2, e1});
            next.push_back({e2, c1, e0});
            next.push_back({e1, e0, c2});
            next.push_back({e0, e1, e2});
        }
        current = std::move(next);
    }
    return current;
}

TriangleFrame frame_of(const Triangle& t) {
    TriangleFrame f;
    f.centre = normalised(add(add(t[0], t[1]), t[2]));
    // This product vanishes only for a centre on the z axis. No triangle has one: the poles are
    // edge midpoints at level 0 and corners from level 1 on.
    f.axis0 = normalised(cross({0, 0, 1}, f.centre));
    f.axis1 = cross(f.centre, f.axis0);
    return f;
}

std::uint32_t u32le(const unsigned char* p) {
    // Each byte is widened before its shift, since a byte of 0x80 or more shifted by 24 as an int
    // would run into the sign bit.
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}
std::int32_t i32le(const unsigned char* p) { return static_cast<std::int32_t>(u32le(p)); }

// A signed field of `bits` bits taken from the raw value.
long signed_field(std::uint64_t raw, int bits) {
    const std::uint64_t mask = (std::uint64_t{1} << bits) - 1;
    const std::uint64_t v = raw & mask;
    // With 14 bits, 0x3FFF has its top bit set and gives 16383 - 16384 = -1, while 0x1FFF stays
    // 8191.
    return (v >> (bits - 1)) ? static_cast<long>(v) - (1L << bits) : static_cast<long>(v);
}

}  // namespace

std::vector<TriangleFrame> triangle_frames(int level) {
    std::vector<TriangleFrame> out;
    for (const auto& t : triangles(level)) out.push_back(frame_of(t));
    return out;
}

double triangle_scale(int level) {
    double scale = 0;
    for (const auto& t : triangles(level)) {
        const TriangleFrame f = frame_of(t);
        for (const auto& corner : t) {
            const Vec3 m = sub(corner, f.centre);
            const double m0 = dot(m, f.axis0), m1 = dot(m, f.axis1);
            // r is the corner's component along the centre, so m0 / r and m1 / r tell where the
            // ray through the corner meets the tangent plane. The maximum over both axes lets one
            // scale serve the whole level.
            const double r = std::sqrt(1 - m0 * m0 - m1 * m1);
            scale = std::max({scale, std::fabs(m0) / r, std::fabs(m1) / r});
        }
    }
    return scale;
}

StellariumStar decode_stellarium_record(const unsigned char* p, const StellariumHeader& header,
                                        const TriangleFrame& frame, double offset_scale) {
    StellariumStar s;
    long x0 = 0, x1 = 0, dx0 = 0, dx1 = 0;
    int b_v_code = 0, mag_code = 0;
    if (header.type == 0) {
        const std::uint32_t id = u32le(p);
        s.hip = static_cast<long>(id & 0xFFFFFF);
        s.component = static_cast<int>(id >> 24);
        x0 = i32le(p + 4);
        x1 = i32le(p + 8);
        b_v_code = p[12];
        mag_code = p[13];
        s.spectral_index = p[14] | p[15] << 8;
        dx0 = i32le(p + 16);
        dx1 = i32le(p + 20);
    } else {
        // 80 bits, least significant first: x0:20 x1:20 dx0:14 dx1:14 bV:7 mag:5.
        std::uint64_t low = 0;
        // Starting at byte 7 leaves byte 0 lowest: low holds bits 0 to 63 of the record, high bits
        // 64 to 79.
        for (int i = 7; i >= 0; --i) low = low << 8 | p[i];
        const std::uint64_t high = std::uint64_t(p[8]) | std::uint64_t(p[9]) << 8;
        x0 = signed_field(low, 20);
        x1 = signed_field(low >> 20, 20);
        dx0 = signed_field(low >> 40, 14);
        // dx1 straddles the two words: its lower 10 bits end low and its upper 4 begin high. The
        // mask in signed_field drops the rest of high.
        dx1 = signed_field(low >> 54 | high << 10, 14);
        b_v_code = static_cast<int>((high >> 4) & 0x7F);
        mag_code = static_cast<int>((high >> 11) & 0x1F);
    }
    // Undoes the projection of triangle_scale: a full type 1 offset of 524287 becomes exactly that
    // scale, up to rounding.
    const double X0 = static_cast<double>(x0) * offset_scale;
    const double X1 = static_cast<double>(x1) * offset_scale;
    Vec3 v = frame.centre;
    for (int k = 0; k < 3; ++k) v[k] += X0 * frame.axis0[k] + X1 * frame.axis1[k];
    v = normalised(v);
    s.ra_rad = std::atan2(v[1], v[0]);
    // atan2 gives -pi to pi, so -0.5 becomes 5.783.
    if (s.ra_rad < 0) s.ra_rad += 2 * std::numbers::pi;
    s.dec_rad = std::atan2(v[2], std::hypot(v[0], v[1]));

    // The offsets' rates, turned from the tangent plane of the triangle into the star's own
    // east and north directions.
    const double d0 = static_cast<double>(dx0) / 10, d1 = static_cast<double>(dx1) / 10;
    // The direction is (centre + X0 axis0 + X1 axis1) / R. Differentiating it also changes R, and
    // h carries that part. At the centre R is 1 and h is 0, so the rates pass unchanged.
    const double R = std::sqrt(1 + X0 * X0 + X1 * X1);
    const double h = (X0 * d0 + X1 * d1) / (R * R * R);
    s.pm_ra_mas = d0 / R - X0 * h;
    s.pm_dec_mas = d1 / R - X1 * h;

    // Bins of mag_range / mag_steps millimagnitudes; the star sits in the middle of its bin.
    const double bin = static_cast<double>(header.mag_range) / header.mag_steps;
    s.v_mag = (header.mag_min + mag_code * bin + bin / 2) / 1000;
    // Codes 0 to 127 span -0.5 to 3.5.
    s.b_v = b_v_code * 4.0 / 127 - 0.5;
    return s;
}

std::vector<StellariumStar> read_stellarium_catalogue(const std::filesystem::path& path, int catalogue) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + path.string());
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto fail = [&](const std::string& why) -> std::runtime_error {
        return std::runtime_error(path.string() + ": " + why);
    };
    // The size is tested first, so that the header fields are read inside the buffer.
    if (bytes.size() < 32 || u32le(bytes.data()) != kStellariumMagic) throw fail("not a star catalogue");
    StellariumHeader header;
    header.type = u32le(&bytes[4]);
    header.level = u32le(&bytes[16]);
    header.mag_min = i32le(&bytes[20]);
    header.mag_range = u32le(&bytes[24]);
    header.mag_steps = u32le(&bytes[28]);
    if (header.type > 1) throw fail("record type " + std::to_string(header.type) + " is not read");
    // Level 7 already means 327680 triangles; the limit must come before they are built. mag_steps
    // is a divisor in the decoder.
    if (header.level > 7 || header.mag_steps == 0) throw fail("damaged header");

    const std::vector<TriangleFrame> frames = triangle_frames(static_cast<int>(header.level));
    const std::size_t record_bytes = header.type == 0 ? kType0RecordBytes : kType1RecordBytes;
    const double offset_scale = triangle_scale(static_cast<int>(header.level)) /
                                (header.type == 0 ? 2147483647.0 : 524287.0);
    std::size_t offset = 32 + 4 * frames.size();
    if (bytes.size() < offset) throw fail("truncated header");
    std::vector<StellariumStar> stars;
    for (std::size_t z = 0; z < frames.size(); ++z) {
        const std::uint32_t count = u32le(&bytes[32 + 4 * z]);
        // The count is widened before multiplying, and a triangle's records are checked as a whole
        // before the first is decoded.
        if (bytes.size() < offset + std::size_t{count} * record_bytes) throw fail("truncated");
        for (std::uint32_t i = 0; i < count; ++i, offset += record_bytes) {
            StellariumStar s = decode_stellarium_record(&bytes[offset], header, frames[z], offset_scale);
            s.catalogue = catalogue;
            s.record = static_cast<long>(stars.size());
            stars.push_back(s);
        }
    }
    return stars;
}

StellariumFiles find_stellarium_files(const std::filesystem::path& directory) {
    StellariumFiles files;
    std::vector<std::string> names;
    std::error_code ec;
    // With ec, a directory that cannot be opened yields no names, so stars_0 is reported missing
    // instead of an exception.
    for (const auto& entry : std::filesystem::directory_iterator(directory, ec))
        names.push_back(entry.path().filename().string());
    // Directory order is unspecified; sorted, the lowest of several matching names wins on each
    // run.
    std::sort(names.begin(), names.end());
    auto first_match = [&](const std::string& prefix) -> std::filesystem::path {
        for (const auto& n : names)
            if (n.rfind(prefix, 0) == 0 && n.size() > 4 && n.compare(n.size() - 4, 4, ".cat") == 0)
                return directory / n;
        return {};
    };
    for (int i = 0; i < 4; ++i) {
        const std::string prefix = "stars_" + std::to_string(i) + "_";
        std::filesystem::path p = first_match(prefix);
        if (p.empty()) {
            files.missing = directory / (prefix + "*.cat");
            // Catalogues found so far stay in the result and both list paths are empty, so callers
            // must look at missing first.
            return files;
        }
        files.catalogues.push_back(p);
    }
    files.spectral_types = first_match("stars_hip_sp_");
    files.component_ids = first_match("stars_hip_cids_");
    if (files.spectral_types.empty()) files.missing = directory / "stars_hip_sp_*.cat";
    // If both lists are absent, this one is the name reported.
    if (files.component_ids.empty()) files.missing = directory / "stars_hip_cids_*.cat";
    return files;
}

std::vector<std::string> read_line_list(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + path.string());
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Empty lines are kept, since dropping one would shift the number of each later entry.
        lines.push_back(line);
    }
    return lines;
}

}  // namespace zelmar::data
