/*
 * Shows a canvas in an SDL2 window and turns that window's events into the key strings the
 * keyboard code uses. Every SDL call goes through a table of functions taken from a library loaded
 * at run time, so open_if_desktop checks that table before anything else uses it. The window is
 * created hidden; show copies the canvas into a texture, reveals the window and presents it, and
 * hide puts it away again. The shown_ flag ties the parts together: poll_key throws events away
 * while it is false, and keys wait in a queue that hide empties.
 */
#include "platform/graphics_window.hpp"

#include <SDL.h>

#include <cstdlib>
#include <deque>

#include "platform/keyboard.hpp"
#include "platform/shared_library.hpp"

namespace zelmar::platform {

namespace {

// The functions of SDL2 the window uses, from the library loaded when a window is first
// wanted (libSDL2 is not linked: a program without a window never loads it).
#define ZELMAR_SDL_FUNCTIONS(X) \
    X(SDL_CreateRenderer) \
    X(SDL_CreateTexture) \
    X(SDL_CreateWindow) \
    X(SDL_DestroyRenderer) \
    X(SDL_DestroyTexture) \
    X(SDL_DestroyWindow) \
    X(SDL_FlushEvents) \
    X(SDL_GetDisplayUsableBounds) \
    X(SDL_GetWindowID) \
    X(SDL_HideWindow) \
    X(SDL_InitSubSystem) \
    X(SDL_LockTexture) \
    X(SDL_PollEvent) \
    X(SDL_PumpEvents) \
    X(SDL_Quit) \
    X(SDL_RaiseWindow) \
    X(SDL_RenderClear) \
    X(SDL_RenderCopy) \
    X(SDL_RenderPresent) \
    X(SDL_ShowWindow) \
    X(SDL_StartTextInput) \
    X(SDL_StopTextInput) \
    X(SDL_UnlockTexture)

// An SDL function can be called through sdl() only when its name stands in the list above.
ZELMAR_LIBRARY_FUNCTIONS_STRUCT(SdlFunctions, ZELMAR_SDL_FUNCTIONS)

// SDL2's functions, or null when the library cannot be loaded (then there is no window).
const SdlFunctions* sdl_functions() {
    return library_functions<SdlFunctions>({"libSDL2-2.0.so.0", "libSDL2-2.0.so", "libSDL2.so"});
}

// Used only once open_if_desktop found them.
const SdlFunctions& sdl() { return *sdl_functions(); }

}  // namespace

// The handles start null and are filled in the order window, renderer, texture, so the destructor
// can release a window whose creation stopped half way.
struct GraphicsWindow::Impl {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    // Keys already taken from SDL but not yet handed out, since one poll may collect several.
    std::deque<std::string> keys;
};

bool GraphicsWindow::desktop_present() {
    // A variable that is set but empty counts as absent.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* v = std::getenv(name); v && *v) return true;
    return false;
}

std::unique_ptr<GraphicsWindow> GraphicsWindow::open_if_desktop() {
    if (!desktop_present() || !sdl_functions()) return nullptr;
    // No GraphicsWindow exists yet at this point, so a failure here returns without running the
    // destructor and its SDL_Quit.
    if (sdl().SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return nullptr;
    std::unique_ptr<GraphicsWindow> w(new GraphicsWindow());
    w->impl_ = std::make_unique<Impl>();
    // The largest whole scale that fits the desktop's usable area.
    SDL_Rect usable{0, 0, Canvas::kWidth, Canvas::kHeight};
    // If the query fails, the canvas size stands in for the desktop, which makes the scale below
    // come out as 1.
    if (sdl().SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, Canvas::kWidth, Canvas::kHeight};
    // The smaller of the two ratios wins, so both directions fit. Integer division rounds down:
    // room for 2.9 canvas widths gives 2. An area no larger than the canvas gives 0, which max
    // lifts to 1 so that the window never gets a zero size.
    w->scale_ = std::max(1, std::min((usable.w - 16) / Canvas::kWidth, (usable.h - 64) / Canvas::kHeight));
    w->impl_->window = sdl().SDL_CreateWindow("zelmar3", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        Canvas::kWidth * w->scale_, Canvas::kHeight * w->scale_, SDL_WINDOW_HIDDEN);
    if (!w->impl_->window) return nullptr;  // the destructor tidies up
    w->impl_->renderer = sdl().SDL_CreateRenderer(w->impl_->window, -1, SDL_RENDERER_SOFTWARE);
    if (w->impl_->renderer)
        w->impl_->texture = sdl().SDL_CreateTexture(w->impl_->renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                              Canvas::kWidth, Canvas::kHeight);
    if (!w->impl_->renderer || !w->impl_->texture) return nullptr;  // the destructor tidies up
    return w;
}

GraphicsWindow::~GraphicsWindow() {
    if (!impl_) return;
    // Released in the reverse of the order of creation, because the texture belongs to the
    // renderer and the renderer to the window.
    if (impl_->texture) sdl().SDL_DestroyTexture(impl_->texture);
    if (impl_->renderer) sdl().SDL_DestroyRenderer(impl_->renderer);
    if (impl_->window) sdl().SDL_DestroyWindow(impl_->window);
    // All of SDL, so that it lets go of the desktop's message bus too.
    sdl().SDL_Quit();
}

unsigned GraphicsWindow::window_id() const { return sdl().SDL_GetWindowID(impl_->window); }

void GraphicsWindow::show(const Canvas& canvas) {
    void* pixels = nullptr;
    int pitch = 0;
    // When the lock fails the copy is skipped, and what the texture held before is presented
    // again.
    if (sdl().SDL_LockTexture(impl_->texture, nullptr, &pixels, &pitch) == 0) {
        const auto& px = canvas.pixels();
        for (int y = 0; y < Canvas::kHeight; ++y) {
            // The pitch is the length of a texture row in bytes and may exceed the width times
            // four, so each row start is computed in bytes before the cast to 32-bit pixels.
            auto* row = reinterpret_cast<Uint32*>(static_cast<unsigned char*>(pixels) + static_cast<size_t>(y) * pitch);
            for (int x = 0; x < Canvas::kWidth; ++x) {
                const Rgb c = kPalette[px[static_cast<size_t>(y) * Canvas::kWidth + x]];
                // Packs red, green and blue into the low 24 bits, matching the texture's RGB888
                // format: 255, 128, 0 becomes 0xFF8000.
                row[x] = (Uint32{c.r} << 16) | (Uint32{c.g} << 8) | c.b;
            }
        }
        sdl().SDL_UnlockTexture(impl_->texture);
    }
    // Only the change from hidden to shown raises the window and starts text input, so repeated
    // frames do not pull it to the front again.
    if (!shown_) {
        sdl().SDL_ShowWindow(impl_->window);
        sdl().SDL_RaiseWindow(impl_->window);
        sdl().SDL_StartTextInput();
        shown_ = true;
    }
    sdl().SDL_RenderClear(impl_->renderer);
    sdl().SDL_RenderCopy(impl_->renderer, impl_->texture, nullptr, nullptr);
    sdl().SDL_RenderPresent(impl_->renderer);
}

void GraphicsWindow::hide() {
    if (!shown_) return;
    sdl().SDL_HideWindow(impl_->window);
    sdl().SDL_StopTextInput();
    shown_ = false;
    // Pumping first brings events still waiting at the desktop into SDL's queue, so that the flush
    // drops them too and no old key turns up at the next show.
    sdl().SDL_PumpEvents();
    sdl().SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    impl_->keys.clear();
}

std::string GraphicsWindow::poll_key() {
    SDL_Event ev;
    // Drains all waiting events on each call, even though only one key is returned; the others
    // stay queued in order for later calls.
    while (sdl().SDL_PollEvent(&ev)) {
        if (!shown_) continue;
        switch (ev.type) {
            case SDL_QUIT: impl_->keys.push_back("\x1b"); break;
            case SDL_WINDOWEVENT:
                if (ev.window.event == SDL_WINDOWEVENT_CLOSE) impl_->keys.push_back("\x1b");
                else if (ev.window.event == SDL_WINDOWEVENT_EXPOSED) sdl().SDL_RenderPresent(impl_->renderer);
                break;
            case SDL_TEXTINPUT:
                // Printable keys arrive as text, so that the keyboard layout is the user's.
                for (const char* t = ev.text.text; *t; ++t)
                    if (static_cast<unsigned char>(*t) < 128) impl_->keys.push_back(std::string(1, *t));
                break;
            case SDL_KEYDOWN: {
                const SDL_Keycode k = ev.key.keysym.sym;
                // F3 is two past F1, so '1' + 2 gives "3". Keys that produce text are left out of
                // this chain, as they would otherwise be queued twice.
                if (k >= SDLK_F1 && k <= SDLK_F9) impl_->keys.push_back(std::string(1, static_cast<char>('1' + (k - SDLK_F1))));
                else if (k == SDLK_ESCAPE) impl_->keys.push_back("\x1b");
                else if (k == SDLK_RETURN || k == SDLK_KP_ENTER) impl_->keys.push_back("\r");
                else if (k == SDLK_BACKSPACE) impl_->keys.push_back("\b");
                else if (k == SDLK_TAB) impl_->keys.push_back("\t");
                else if (k == SDLK_UP) impl_->keys.push_back(extended_key(scan::kUp));
                else if (k == SDLK_DOWN) impl_->keys.push_back(extended_key(scan::kDown));
                else if (k == SDLK_LEFT) impl_->keys.push_back(extended_key(scan::kLeft));
                else if (k == SDLK_RIGHT) impl_->keys.push_back(extended_key(scan::kRight));
                else if (k == SDLK_HOME) impl_->keys.push_back(extended_key(scan::kHome));
                else if (k == SDLK_END) impl_->keys.push_back(extended_key(scan::kEnd));
                break;
            }
            default: break;
        }
    }
    if (impl_->keys.empty()) return {};
    std::string key = impl_->keys.front();
    impl_->keys.pop_front();
    return key;
}

}  // namespace zelmar::platform
