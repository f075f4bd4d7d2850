/*
 * Owns an SDL window, its renderer and one streaming texture, and shows finished surfaces through
 * them. Present hands a surface to Upload, which compares it with shown_, a copy of the pixels in
 * the texture, and touches the screen only when they differ. The texture, its size and that copy
 * have to agree, so whatever drops one resets the others. PresentAgain draws the stored texture
 * without new pixels, and ReadPixels draws it to read it back.
 */
#include "app/desktop/DesktopWindow.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/engine/Log.h"

namespace app {

namespace {

// A title bar SDL cannot tell before the window is mapped; enough for the usual desktops.
constexpr DesktopWindow::Size kAssumedDecorations{0, 48};

}  // namespace

void SurfaceDeleter::operator()(SDL_Surface* surface) const {
    SDL_FreeSurface(surface);
}

// Takes the tighter of the two ratios and never enlarges. For a 720 × 1280 design, a usable area
// of 1366 × 768 less a 48 high title bar leaves 720 in height, so the scale is 0.5625 and the
// window 405 × 720.
DesktopWindow::Size DesktopWindow::FitToDisplay(Size usable, Size decorations) {
    double width = usable.width - decorations.width;
    double height = usable.height - decorations.height;
    double scale = std::min({1.0, width / kDesignSize.width, height / kDesignSize.height});
    Size fit{static_cast<int>(std::lround(kDesignSize.width * scale)),
             static_cast<int>(std::lround(kDesignSize.height * scale))};
    // One side below the minimum is enough to use the whole minimum size, even if the display is
    // smaller than that.
    if (fit.width < kMinimumSize.width || fit.height < kMinimumSize.height) return kMinimumSize;
    return fit;
}

std::unique_ptr<DesktopWindow> DesktopWindow::Open(const std::string& title, std::string* error) {
    // Held by the pointer from the start: a failed step just returns, and the destructor frees
    // whichever parts were made.
    std::unique_ptr<DesktopWindow> w(new DesktopWindow);
    SDL_Rect usable{0, 0, kDesignSize.width, kDesignSize.height + kAssumedDecorations.height};
    // Without usable bounds the design size plus the assumed title bar is used, which makes the
    // scale exactly 1.
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0)
        usable = {0, 0, kDesignSize.width, kDesignSize.height + kAssumedDecorations.height};
    Size size = FitToDisplay({usable.w, usable.h}, kAssumedDecorations);
    w->window_ = SDL_CreateWindow(
        title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width, size.height,
        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
    if (!w->window_) {
        if (error) *error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    SDL_SetWindowMinimumSize(w->window_, kMinimumSize.width, kMinimumSize.height);
    w->renderer_ =
        SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    // The software renderer is the second choice, asked for without vsync; what was really
    // obtained is read from the renderer's info below.
    if (!w->renderer_) w->renderer_ = SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_SOFTWARE);
    if (!w->renderer_) {
        if (error) *error = std::string("cannot draw into the window: ") + SDL_GetError();
        return nullptr;
    }
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(w->renderer_, &info) == 0) {
        w->vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
        w->rendererName_ = info.name ? info.name : "";
    }
    w->Show();
    return w;
}

// Goes from the dependent to its owner: the texture belongs to the renderer, and the renderer
// draws into the window.
DesktopWindow::~DesktopWindow() {
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
}

void DesktopWindow::Show() {
    // Black until the first frame, rather than whatever the server left in the buffer.
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderPresent(renderer_);
    SDL_ShowWindow(window_);
}

DesktopWindow::Size DesktopWindow::WindowSize() const {
    Size size;
    SDL_GetWindowSize(window_, &size.width, &size.height);
    return size;
}

// On high DPI the renderer's output has more pixels than the window has points; the window's size
// serves if SDL cannot tell.
DesktopWindow::Size DesktopWindow::DrawableSize() const {
    Size size;
    if (SDL_GetRendererOutputSize(renderer_, &size.width, &size.height) != 0)
        SDL_GetWindowSize(window_, &size.width, &size.height);
    return size;
}

bool DesktopWindow::Upload(SDL_Surface* frame) {
    SurfacePtr converted;
    // One fixed format gives four bytes per pixel, which the comparison and the copy into shown_
    // rely on.
    if (frame->format->format != SDL_PIXELFORMAT_ARGB8888) {
        converted.reset(SDL_ConvertSurfaceFormat(frame, SDL_PIXELFORMAT_ARGB8888, 0));
        if (!converted) return false;
        frame = converted.get();
    }
    Size size{frame->w, frame->h};
    // The bytes of a row that hold pixels. The surface's pitch may be larger because of padding,
    // so rows are compared and copied one by one.
    size_t rowBytes = static_cast<size_t>(size.width) * 4;
    bool locked = SDL_MUSTLOCK(frame) && SDL_LockSurface(frame) == 0;
    const auto* pixels = static_cast<const unsigned char*>(frame->pixels);
    // A missing texture or another size makes this false at once, so the loop never reads beyond
    // the end of shown_.
    bool same = texture_ && textureSize_ == size &&
                shown_.size() == static_cast<size_t>(size.width) * size.height;
    for (int y = 0; same && y < size.height; ++y)
        same = std::memcmp(pixels + static_cast<size_t>(y) * frame->pitch,
                           shown_.data() + static_cast<size_t>(y) * size.width, rowBytes) == 0;
    // An unchanged picture is a success without a present, so an idle game costs no drawing and
    // PresentedCount does not rise.
    if (same) {
        if (locked) SDL_UnlockSurface(frame);
        return true;
    }
    if (!texture_ || textureSize_ != size) {
        if (texture_) SDL_DestroyTexture(texture_);
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                     SDL_TEXTUREACCESS_STREAMING, size.width, size.height);
        // A failed creation leaves an empty size beside the null texture, and the next frame tries
        // again.
        textureSize_ = texture_ ? size : Size{};
    }
    bool ok = texture_ && SDL_UpdateTexture(texture_, nullptr, pixels, frame->pitch) == 0;
    if (ok) {
        shown_.resize(static_cast<size_t>(size.width) * size.height);
        for (int y = 0; y < size.height; ++y)
            std::memcpy(shown_.data() + static_cast<size_t>(y) * size.width,
                        pixels + static_cast<size_t>(y) * frame->pitch, rowBytes);
    } else {
        // The texture's content is now uncertain; an empty copy keeps the next frame from being
        // taken as already shown.
        shown_.clear();
    }
    if (locked) SDL_UnlockSurface(frame);
    if (!ok) return false;
    PresentAgain();
    return true;
}

// True means the picture is on the texture, whether newly shown or unchanged. Only the first
// failure is logged, or a lasting one would add a line per frame.
bool DesktopWindow::Present(SDL_Surface* frame) {
    if (frame && Upload(frame)) return true;
    if (!reportedUpload_) {
        engine::Log::Error(std::string("desktop window: a frame could not be shown (") +
                           (frame ? SDL_GetError() : "no frame") + ")");
        reportedUpload_ = true;
    }
    return false;
}

void DesktopWindow::PresentAgain() {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    // Null rectangles spread the texture over the whole output, so after a resize the old picture
    // is stretched until a new one is uploaded.
    if (texture_) SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
    ++presented_;
}

// Until the next successful Upload, PresentAgain shows black; that Upload finds no texture and
// creates one.
void DesktopWindow::ForgetTextures() {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = nullptr;
    textureSize_ = {};
    shown_.clear();
}

// Nothing is presented here, so the screen and the count of shown frames stay as they are. The
// caller owns the surface, which is null on failure.
SurfacePtr DesktopWindow::ReadPixels() {
    Size size = DrawableSize();
    SurfacePtr shot(
        SDL_CreateRGBSurfaceWithFormat(0, size.width, size.height, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!shot) return nullptr;
    // Drawn again into the back buffer and read from there: after a present its content is
    // undefined with double buffering.
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    if (texture_) SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels,
                             shot->pitch) != 0)
        return nullptr;
    return shot;
}

}  // namespace app
