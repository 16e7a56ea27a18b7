/*
 * Draws into a 640 x 480 buffer of one byte a pixel and turns that buffer into PNG bytes and back.
 * Lines, circles, arcs and text reach the buffer through pset, which clips to the screen;
 * filled_box and flood_fill check bounds themselves and write directly. Each write masks the
 * colour to 0-15, and encode_png relies on that when it packs two pixels into a byte. Real-valued
 * coordinates pass through pixel_of first.
 */
#include "platform/canvas.hpp"

#include <png.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <utility>

#include "platform/font8x8.hpp"

namespace zelmar::platform {

// The position in this table is the pixel value: encode_png writes the table as the PNG palette
// and read_png searches it for the way back, so reordering it changes the colours of every
// picture.
const std::array<Rgb, 16> kPalette = {{
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
}};

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

// Screen coordinates are rounded to the nearest pixel, halves to the even one.
int pixel_of(double v) {
    // Converting a double outside int's range is undefined, so huge values are pinned here. The
    // negated test also catches NaN, which comes out as 1000000000, far off the screen.
    if (!(std::fabs(v) < 1e9)) return v < 0 ? -1000000000 : 1000000000;
    return static_cast<int>(std::nearbyint(v));
}

}  // namespace

void Canvas::clear(int colour) { std::fill(pixels_.begin(), pixels_.end(), static_cast<std::uint8_t>(colour & 15)); }

void Canvas::pset(int x, int y, int colour) {
    if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) return;
    pixels_[static_cast<size_t>(y) * kWidth + x] = static_cast<std::uint8_t>(colour & 15);
}

int Canvas::point(int x, int y) const {
    // -1 cannot be mistaken for a colour, as those are 0-15; flood_fill uses it to notice the
    // screen's edge.
    if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) return -1;
    return pixels_[static_cast<size_t>(y) * kWidth + x];
}

void Canvas::line(int x1, int y1, int x2, int y2, int colour, std::uint16_t style) {
    // Bresenham from the first end to the second; the style mask runs with the pixels.
    const long dx = std::labs(static_cast<long>(x2) - x1), dy = -std::labs(static_cast<long>(y2) - y1);
    const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
    // dx is kept positive and dy negative, so err balances both axes. From (0, 0) to (3, 1) it
    // starts at 3 - 1 = 2 and the walk plots (0, 0), (1, 0), (2, 1), (3, 1).
    long err = dx + dy;
    long x = x1, y = y1;
    // A line far off the screen is clipped by its pixels; keep the walk bounded.
    if (dx > 100000 || -dy > 100000) return;
    for (unsigned n = 0;; ++n) {
        // n counts skipped pixels too, so the pattern keeps its phase: style 0xFF00 draws eight
        // pixels, then leaves eight as they were.
        if (style & (0x8000u >> (n % 16))) pset(static_cast<int>(x), static_cast<int>(y), colour);
        if (x == x2 && y == y2) break;
        // Both tests below must use this one value, taken before err changes; when both hold, the
        // step is diagonal.
        const long e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

void Canvas::line(double x1, double y1, double x2, double y2, int colour, std::uint16_t style) {
    line(pixel_of(x1), pixel_of(y1), pixel_of(x2), pixel_of(y2), colour, style);
}

void Canvas::box(int x1, int y1, int x2, int y2, int colour) {
    line(x1, y1, x2, y1, colour);
    line(x2, y1, x2, y2, colour);
    line(x2, y2, x1, y2, colour);
    line(x1, y2, x1, y1, colour);
}

void Canvas::filled_box(int x1, int y1, int x2, int y2, int colour) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    // Clamping the loop bounds keeps the direct write inside the buffer and spares walking a huge
    // box; a box wholly off the screen gives an empty loop.
    for (int y = std::max(y1, 0); y <= std::min(y2, kHeight - 1); ++y)
        for (int x = std::max(x1, 0); x <= std::min(x2, kWidth - 1); ++x) pixels_[static_cast<size_t>(y) * kWidth + x] = static_cast<std::uint8_t>(colour & 15);
}

namespace {

// The pixels of a circle of whole radius r about the origin, by the midpoint rule: each
// offset once.
template <typename F>
void circle_offsets(int r, F&& plot) {
    if (r <= 0) {
        plot(0, 0);
        return;
    }
    // Only one eighth of the circle is walked, and the sign of err decides whether x shrinks. For
    // r = 2 it visits (2, 0) and (2, 1), which mirror to 4 and 8 pixels, 12 in all.
    int x = r, y = 0, err = 1 - r;
    while (x >= y) {
        const int pts[8][2] = {{x, y}, {y, x}, {-y, x}, {-x, y}, {-x, -y}, {-y, -x}, {y, -x}, {x, -y}};
        for (int i = 0; i < 8; ++i) {
            // Points on the axes and the diagonals come twice; plot them once.
            bool seen = false;
            for (int j = 0; j < i; ++j) seen = seen || (pts[j][0] == pts[i][0] && pts[j][1] == pts[i][1]);
            if (!seen) plot(pts[i][0], pts[i][1]);
        }
        ++y;
        if (err < 0) err += 2 * y + 1;
        else {
            --x;
            err += 2 * (y - x) + 1;
        }
    }
}

}  // namespace

void Canvas::circle(double cx, double cy, double r, int colour) {
    const int x0 = pixel_of(cx), y0 = pixel_of(cy);
    const double rr = std::fabs(r);
    // Written as a negation so that a NaN radius is refused along with a huge one. The limit also
    // keeps centre plus offset within int.
    if (!(rr < 100000)) return;
    circle_offsets(pixel_of(rr), [&](int dx, int dy) { pset(x0 + dx, y0 + dy, colour); });
}

void Canvas::arc(double cx, double cy, double r, int colour, double start, double end) {
    const int x0 = pixel_of(cx), y0 = pixel_of(cy);
    const double rr = std::fabs(r);
    if (!(rr < 100000)) return;
    // With start 5.5 and end 1, angles 6 and 0.5 are inside and 3 is not. Both ends are compared
    // as given, against pixel angles from 0 up to two pi.
    auto in_arc = [&](double a) { return start <= end ? (a >= start && a <= end) : (a >= start || a <= end); };
    circle_offsets(pixel_of(rr), [&](int dx, int dy) {
        double a = std::atan2(static_cast<double>(-dy), static_cast<double>(dx));  // y up
        if (a < 0) a += kTwoPi;
        // The pixel straight to the right has angle 0 but is also the end of an arc that stops at
        // two pi, so it is tried as both.
        if (in_arc(a) || (a == 0 && in_arc(kTwoPi))) pset(x0 + dx, y0 + dy, colour);
    });
}

void Canvas::flood_fill(int x, int y, int colour, int border) {
    if (point(x, y) < 0 || point(x, y) == (border & 15)) return;
    // Painted pixels need their own marks: unless colour equals border, they still look fillable
    // and would be pushed again without end.
    std::vector<std::uint8_t> done(pixels_.size(), 0);
    // An explicit stack instead of recursion, whose depth could approach the 307200 pixels of the
    // screen. Neighbours are pushed unchecked and sorted out when popped; only the four sides
    // count, so paint does not slip through diagonal gaps.
    std::vector<std::pair<int, int>> stack{{x, y}};
    while (!stack.empty()) {
        auto [px, py] = stack.back();
        stack.pop_back();
        const int c = point(px, py);
        if (c < 0 || c == (border & 15)) continue;
        const size_t i = static_cast<size_t>(py) * kWidth + px;
        if (done[i]) continue;
        done[i] = 1;
        pixels_[i] = static_cast<std::uint8_t>(colour & 15);
        stack.push_back({px + 1, py});
        stack.push_back({px - 1, py});
        stack.push_back({px, py + 1});
        stack.push_back({px, py - 1});
    }
}

void Canvas::text(int row, int column, std::string_view cp437, int colour) {
    if (row < 1 || row > kTextRows) return;
    for (size_t k = 0; k < cp437.size(); ++k) {
        const int col = column + static_cast<int>(k);
        // Skips rather than stops, so text starting at column 0 loses its first character and
        // shows the second in column 1.
        if (col < 1 || col > kTextColumns) continue;
        // The cast matters where char is signed: codes from 128 up would otherwise index before
        // the font table.
        const unsigned char* glyph = &kFont8x8[static_cast<unsigned char>(cp437[k]) * 8];
        const int left = 8 * (col - 1), top = 8 * (row - 1);
        for (int gy = 0; gy < 8; ++gy)
            for (int gx = 0; gx < 8; ++gx) pset(left + gx, top + gy, (glyph[gy] & (0x80 >> gx)) ? colour : 0);
    }
}

namespace {

void append_to_string(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::string*>(png_get_io_ptr(png));
    out->append(reinterpret_cast<const char*>(data), length);
}

// Without a flush function libpng falls back on its own, which takes the io pointer for a FILE,
// and here it is a string.
void flush_nothing(png_structp) {}

}  // namespace

std::string encode_png(const Canvas& canvas) {
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return out;
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back to this setjmp, which then returns non-zero. The empty
    // string returned here is what write_png takes as failure.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return {};
    }
    png_set_write_fn(png, &out, append_to_string, flush_nothing);
    // Four bits a pixel: two pixels a byte, the left one in the high nibble.
    png_set_IHDR(png, info, Canvas::kWidth, Canvas::kHeight, 4, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color palette[16];
    for (int i = 0; i < 16; ++i) palette[i] = {kPalette[i].r, kPalette[i].g, kPalette[i].b};
    png_set_PLTE(png, info, palette, 16);
    png_write_info(png, info);
    std::vector<png_byte> row(Canvas::kWidth / 2);
    const auto& px = canvas.pixels();
    for (int y = 0; y < Canvas::kHeight; ++y) {
        for (int x = 0; x < Canvas::kWidth; x += 2) {
            const size_t i = static_cast<size_t>(y) * Canvas::kWidth + x;
            // Left pixel 1 and right pixel 14 give 0x1E; a value above 15 on the right would spill
            // into its neighbour.
            row[x / 2] = static_cast<png_byte>((px[i] << 4) | px[i + 1]);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

bool write_png(const std::filesystem::path& path, const Canvas& canvas) {
    // Encoded before the file is opened, so a failed encoding leaves an existing file untouched.
    const std::string bytes = encode_png(canvas);
    if (bytes.empty()) return false;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose comes first so that the file is closed even after a short write; it also reports
    // buffered bytes that could not be written.
    return std::fclose(f) == 0 && ok;
}

bool read_png(const std::filesystem::path& path, Canvas& canvas) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    if (image.width != Canvas::kWidth || image.height != Canvas::kHeight) {
        png_image_free(&image);
        return false;
    }
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
    // This call releases the image's resources itself, on failure too, so only the size check
    // above needs png_image_free.
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return false;
    for (int y = 0; y < Canvas::kHeight; ++y)
        for (int x = 0; x < Canvas::kWidth; ++x) {
            const png_byte* p = &rgb[(static_cast<size_t>(y) * Canvas::kWidth + x) * 3];
            int found = -1;
            for (int c = 0; c < 16 && found < 0; ++c)
                if (kPalette[c].r == p[0] && kPalette[c].g == p[1] && kPalette[c].b == p[2]) found = c;
            // Colours must match exactly. On a mismatch the pixels before this one have already
            // been set in canvas.
            if (found < 0) return false;
            canvas.pset(x, y, found);
        }
    return true;
}

}  // namespace zelmar::platform
