#pragma once
// The graphics screen: 640 x 480 pixels, each one of the 16 colours of the text palette,
// x to the right from 0, y downwards from 0, with a text overlay of 60 rows of 80 cells of
// 8 x 8 pixels. Every picture of the program is drawn here and nowhere else; the platform
// shows it (window, terminal) and saves it as PNG.
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace zelmar::platform {

// The 16 colours as red, green, blue: the palette of the text screen.
struct Rgb {
    std::uint8_t r, g, b;
};
extern const std::array<Rgb, 16> kPalette;

class Canvas {
public:
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 480;
    static constexpr int kTextRows = 60;
    static constexpr int kTextColumns = 80;
    static constexpr std::uint16_t kSolid = 65535;

    Canvas() : pixels_(kWidth * kHeight, 0) {}

    void clear(int colour = 0);

    // Points off the screen are left out; every primitive clips pixel by pixel.
    void pset(int x, int y, int colour);
    int point(int x, int y) const;  // -1 off the screen

    // A line from (x1, y1) to (x2, y2), both ends included. style: 16-bit on/off mask, read
    // from its most significant bit for the first pixel and again every 16 pixels.
    void line(int x1, int y1, int x2, int y2, int colour, std::uint16_t style = kSolid);
    void line(double x1, double y1, double x2, double y2, int colour, std::uint16_t style = kSolid);
    // A rectangle with corners (x1, y1) and (x2, y2), outlined or filled.
    void box(int x1, int y1, int x2, int y2, int colour);
    void filled_box(int x1, int y1, int x2, int y2, int colour);
    // A circle of radius r pixels about (cx, cy); radius rounded to whole pixels.
    void circle(double cx, double cy, double r, int colour);
    // The part of that circle from angle start to angle end, radians counter-clockwise from
    // +x with y upwards on the screen; an end below the start runs through angle 0.
    void arc(double cx, double cy, double r, int colour, double start, double end);
    // Paints from (x, y) outwards with `colour` up to pixels of colour `border` and the edges
    // of the screen.
    void flood_fill(int x, int y, int colour, int border);

    // Text at row and column (1-based, 60 rows of 80 cells): each cell is painted whole, the
    // glyph's pixels in `colour` and the rest in 0. Cells outside the grid are left out.
    void text(int row, int column, std::string_view cp437, int colour);

    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    bool operator==(const Canvas&) const = default;

private:
    std::vector<std::uint8_t> pixels_;
};

// The canvas as an 8-bit palette PNG of the 16 colours. Returns false when it cannot be
// written. The bytes depend only on the pixels.
bool write_png(const std::filesystem::path& path, const Canvas& canvas);
// The PNG bytes themselves.
std::string encode_png(const Canvas& canvas);
// Reads back a 640 x 480 PNG of ours (any bit depth of palette or RGB whose colours are of
// the palette); false when it is not one.
bool read_png(const std::filesystem::path& path, Canvas& canvas);

}  // namespace zelmar::platform
