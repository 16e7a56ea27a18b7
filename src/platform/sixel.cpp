/*
 * Turns a canvas into a sixel string and reads a terminal's answer about whether it supports
 * sixel. The encoder builds a 16-colour dither and an output object, and libsixel then hands its
 * text piece by piece to append_sixel, which collects it in a string. An empty string means that
 * the library or one of the checked steps failed.
 */
#include "platform/sixel.hpp"

#include <sixel.h>

#include <vector>

#include "platform/shared_library.hpp"

namespace zelmar::platform {
namespace {

// The functions of libsixel the encoder uses, from the library loaded when a picture is first
// drawn on a sixel terminal (libsixel is not linked).
#define ZELMAR_SIXEL_FUNCTIONS(X) \
    X(sixel_dither_new) \
    X(sixel_dither_set_palette) \
    X(sixel_dither_set_pixelformat) \
    X(sixel_dither_unref) \
    X(sixel_encode) \
    X(sixel_output_new) \
    X(sixel_output_unref)

ZELMAR_LIBRARY_FUNCTIONS_STRUCT(SixelFunctions, ZELMAR_SIXEL_FUNCTIONS)

// libsixel's functions, or null when the library cannot be loaded.
const SixelFunctions* sixel_functions() { return library_functions<SixelFunctions>({"libsixel.so.1", "libsixel.so"}); }

// libsixel passes back as priv the pointer given to sixel_output_new, here the string out in
// encode_sixel, which must outlive the output object.
int append_sixel(char* data, int size, void* priv) {
    static_cast<std::string*>(priv)->append(data, static_cast<size_t>(size));
    return size;
}

}  // namespace

std::string encode_sixel(const Canvas& canvas) {
    const SixelFunctions* const f = sixel_functions();
    if (!f) return {};
    std::string out;
    sixel_dither_t* dither = nullptr;
    sixel_output_t* output = nullptr;
    if (SIXEL_FAILED(f->sixel_dither_new(&dither, 16, nullptr))) return {};
    unsigned char palette[16 * 3];
    for (int i = 0; i < 16; ++i) {
        palette[3 * i] = kPalette[i].r;
        palette[3 * i + 1] = kPalette[i].g;
        palette[3 * i + 2] = kPalette[i].b;
    }
    f->sixel_dither_set_palette(dither, palette);
    // PAL8 means one byte per pixel, each an index into the palette set above.
    f->sixel_dither_set_pixelformat(dither, SIXEL_PIXELFORMAT_PAL8);
    if (SIXEL_FAILED(f->sixel_output_new(&output, append_sixel, &out, nullptr))) {
        f->sixel_dither_unref(dither);
        return {};
    }
    // sixel_encode takes a pointer to non-const bytes, so it gets a copy of the canvas's pixels.
    std::vector<unsigned char> pixels(canvas.pixels().begin(), canvas.pixels().end());
    const bool ok = SIXEL_SUCCEEDED(f->sixel_encode(pixels.data(), Canvas::kWidth, Canvas::kHeight, 0, dither, output));
    f->sixel_output_unref(output);
    f->sixel_dither_unref(dither);
    // A failed encode may already have appended part of the picture, which is dropped.
    return ok ? out : std::string();
}

// For "[?62;4;6c" the parameters are "62;4;6": 62 is passed over as the class and 4 gives true.
// "[?4c" gives false, its only 4 being the class, and so does "[?62;14c", since whole parameters
// are compared. Without a closing "c" the rest of the answer is taken.
bool device_attributes_name_sixel(const std::string& answer) {
    const size_t start = answer.find("[?");
    if (start == std::string::npos) return false;
    const size_t end = answer.find('c', start);
    std::string params = answer.substr(start + 2, end == std::string::npos ? std::string::npos : end - start - 2);
    // Attributes are separated by ";"; the first is the terminal's class.
    size_t at = 0;
    bool first = true;
    while (at <= params.size()) {
        const size_t semi = params.find(';', at);
        const std::string p = params.substr(at, semi == std::string::npos ? std::string::npos : semi - at);
        if (!first && p == "4") return true;
        first = false;
        if (semi == std::string::npos) break;
        at = semi + 1;
    }
    return false;
}

}  // namespace zelmar::platform
