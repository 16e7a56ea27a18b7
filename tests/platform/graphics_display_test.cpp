#include <gtest/gtest.h>

#include <sixel.h>

#include <cstdlib>
#include <fstream>

#include "platform/sixel.hpp"
#include "test_support/scripted_platform.hpp"
#include "test_support/temp_dir.hpp"

namespace zelmar::platform {
namespace {

Canvas test_picture() {
    Canvas c;
    // Box k covers columns 40k to 40k + 39, so the sixteen boxes fill columns 0 to 639 and each
    // colour number from 0 to 15 occurs.
    for (int k = 0; k < 16; ++k) c.filled_box(40 * k, 0, 40 * k + 39, 200, k);
    c.circle(320, 340, 100, 14);
    c.text(50, 5, "Occultation", 15);
    return c;
}

TEST(ShowGraphics, SavesThePictureInPlotsAndSaysWhere) {
    test_support::TempDir root;
    auto p = test_support::scripted_platform(root.path(), "x");
    p->set_screen_lines(43);
    p->set_graphics_mode();
    EXPECT_TRUE(p->graphics_mode());
    p->canvas = test_picture();
    const auto png = p->show_graphics("2026-01-21-2154-177-irma-ppm-170651");
    EXPECT_EQ(png, root.path() / "plots" / "2026-01-21-2154-177-irma-ppm-170651.png");
    Canvas back;
    ASSERT_TRUE(read_png(png, back));
    EXPECT_EQ(back, p->canvas);
    EXPECT_NE(p->console.row_text(12).find("Picture saved as " + root.path().string()), std::string::npos);
    // The whole path stands on the screen, over as many rows as it needs.
    std::string shown;
    for (int row = 12; row <= 14; ++row) {
        const std::string text = p->console.row_text(row).substr(9, 70);
        shown += text.substr(0, text.find_last_not_of(' ') + 1);
    }
    EXPECT_NE(shown.find(png.string()), std::string::npos) << shown;
    EXPECT_FALSE(p->window_open());  // never under a key script, desktop or not
    EXPECT_EQ(p->wait_key(), "x");
    // Print-screen of a graphics screen: a PNG beside the spool file, numbered on.
    EXPECT_EQ(p->print_screen().code(), 0);
    EXPECT_EQ(p->print_screen().code(), 0);
    ASSERT_TRUE(read_png(root.path() / "spool" / "screen-0002.png", back));
    EXPECT_EQ(back, p->canvas);
    EXPECT_FALSE(std::filesystem::exists(root.path() / "spool" / "printer.txt"));
    // Back in text mode, print-screen sends the text lines again.
    p->set_screen_lines(43);
    EXPECT_FALSE(p->graphics_mode());
    EXPECT_EQ(p->print_screen().code(), 0);
    EXPECT_TRUE(std::filesystem::exists(root.path() / "spool" / "printer.txt"));
}

// The pictures of a pass one after the other: each caption stands alone on its rows, a long
// path broken after a "/", with nothing left of the longer one before.
TEST(ShowGraphics, EachCaptionReplacesTheOneBefore) {
    test_support::TempDir root;
    auto p = test_support::scripted_platform(root.path(), "");
    p->set_screen_lines(43);
    p->set_graphics_mode();
    const std::string long_name = "2026-01-21-2154-177-irma-ppm-170651-a-long-object-name-x16";
    const auto first = p->show_graphics(long_name);
    std::string shown;
    for (int row = 12; row <= 15; ++row) {
        const std::string text = p->console.row_text(row).substr(9, 70);
        shown += text.substr(0, text.find_last_not_of(' ') + 1);
    }
    EXPECT_EQ(shown, "Picture saved as " + first.string());
    // The path is broken after a "/": the file's name is not cut in two.
    bool name_whole = false;
    for (int row = 12; row <= 15; ++row) name_whole |= p->console.row_text(row).find(long_name + ".png") != std::string::npos;
    EXPECT_TRUE(name_whole) << shown;
    p->set_graphics_mode();
    const auto second = p->show_graphics("x");
    EXPECT_EQ(p->console.row_text(12).substr(9, 70).find("Picture saved as " + second.string()), 0u);
    for (int row = 13; row <= 15; ++row)
        EXPECT_EQ(p->console.row_text(row).substr(9, 70), std::string(70, ' ')) << row << ": " << p->console.row_text(row);
}

TEST(ShowGraphics, APlotsDirectoryThatCannotBeMadeIsSaidSo) {
    test_support::TempDir root;
    // A plain file with the directory's name makes creating the directory fail, whatever rights
    // the user has.
    std::ofstream(root.path() / "plots") << "a file in the way";
    auto p = test_support::scripted_platform(root.path(), "");
    p->set_graphics_mode();
    // An empty path is the sign of failure for the caller; the user gets the message on row 12.
    EXPECT_TRUE(p->show_graphics("x").empty());
    EXPECT_NE(p->console.row_text(12).find("could not be saved"), std::string::npos);
}

TEST(GraphicsWindow, WithoutADesktopNoneIsOpened) {
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // Copied before the variables are removed, since the pointers from getenv need not stay valid
    // afterwards.
    const std::string saved_display = display ? display : "", saved_wayland = wayland ? wayland : "";
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    EXPECT_FALSE(GraphicsWindow::desktop_present());
    EXPECT_EQ(GraphicsWindow::open_if_desktop(), nullptr);
    // Put back only if it was set, so a variable that was missing stays missing instead of
    // becoming empty.
    if (display) setenv("DISPLAY", saved_display.c_str(), 1);
    if (wayland) setenv("WAYLAND_DISPLAY", saved_wayland.c_str(), 1);
}

TEST(Sixel, TheEncodedPictureDecodesToTheSamePixels) {
    const Canvas c = test_picture();
    const std::string sixel = encode_sixel(c);
    ASSERT_FALSE(sixel.empty());
    // ESC P opens the device control string in which a terminal receives sixel data.
    EXPECT_EQ(sixel.substr(0, 2), "\x1bP");
    // The decoder takes a pointer to writable bytes, so it gets a copy of its own.
    std::string data = sixel;
    // The decoder allocates both buffers and the caller owns them, hence the calls to free at the
    // end.
    unsigned char* pixels = nullptr;
    unsigned char* palette = nullptr;
    int width = 0, height = 0, colours = 0;
    ASSERT_EQ(sixel_decode_raw(reinterpret_cast<unsigned char*>(data.data()), static_cast<int>(data.size()), &pixels,
                               &width, &height, &palette, &colours, nullptr),
              SIXEL_OK);
    ASSERT_EQ(width, Canvas::kWidth);
    ASSERT_GE(height, Canvas::kHeight);  // sixel bands are 6 rows high
    // Wrong pixels are counted, so a broken encoder gives one number instead of a message for each
    // pixel.
    int wrong = 0;
    for (int y = 0; y < Canvas::kHeight; ++y)
        for (int x = 0; x < Canvas::kWidth; ++x) {
            // A decoded pixel is an index into the palette, which holds three bytes per colour.
            // Rows are width pixels apart in the decoder's output.
            const unsigned char* rgb = &palette[3 * pixels[y * width + x]];
            const Rgb want = kPalette[static_cast<size_t>(c.point(x, y))];
            // Sixel colours are given in percent: within 2 of 255 each way.
            wrong += std::abs(rgb[0] - want.r) > 3 || std::abs(rgb[1] - want.g) > 3 || std::abs(rgb[2] - want.b) > 3;
        }
    EXPECT_EQ(wrong, 0);
    std::free(pixels);
    std::free(palette);
}

TEST(Sixel, TheTerminalsAnswerTellsWhetherItDrawsThem) {
    // The first number is the terminal's class and the later ones are its features, where 4 stands
    // for sixel. Whole numbers have to be compared: the 14 further down contains the digit 4 but
    // does not count. An empty answer means no sixel.
    EXPECT_TRUE(device_attributes_name_sixel("\x1b[?62;4;22c"));
    EXPECT_TRUE(device_attributes_name_sixel("\x1b[?63;1;2;4;6;9;15;22c"));
    EXPECT_FALSE(device_attributes_name_sixel("\x1b[?1;2c"));
    EXPECT_FALSE(device_attributes_name_sixel("\x1b[?4;2c"));  // 4 as the class is not sixel
    EXPECT_FALSE(device_attributes_name_sixel("\x1b[?62;14c"));
    EXPECT_FALSE(device_attributes_name_sixel(""));
}

}  // namespace
}  // namespace zelmar::platform
