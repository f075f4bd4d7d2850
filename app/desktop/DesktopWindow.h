#pragma once
// The desktop host's SDL window and how a rendered frame reaches it: an accelerated renderer
// with vsync when the system gives one (SDL's software renderer otherwise), a streaming
// texture the frame is copied into, and the window's pixels read back for screenshots.
//
//   std::string error;
//   auto window = app::DesktopWindow::Open("桜色のプロローグ", &error);
//   window->Present(frame);                  // an SDL surface at window->DrawableSize()
//   app::SurfacePtr shot = window->ReadPixels();
//
// The window opens at the 720 × 1280 design size scaled down to fit the display's usable
// area (FitToDisplay), is resizable, and takes any size; keeping the aspect is the
// renderer's letterbox. A frame identical to the one on screen is not sent again, so an idle
// game costs the GPU and the X server nothing; PresentAgain repaints after an expose.
// SDL's video subsystem must be initialised while a window lives.
// Not supported: several windows, full screen, a frame of another size than the drawable
// (it is stretched).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Window;

namespace app {

struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const;
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

class DesktopWindow {
public:
    struct Size {
        int width = 0;
        int height = 0;
        bool operator==(const Size&) const = default;
    };
    static constexpr Size kDesignSize{720, 1280};
    static constexpr Size kMinimumSize{180, 320};

    // The window size for a display whose usable area is `usable`, when the window frame
    // adds `decorations` around it: the design size scaled down (never up) to fit, aspect
    // kept, never below kMinimumSize.
    static Size FitToDisplay(Size usable, Size decorations);

    // Null (and why, in `error`) when the window or its renderer cannot be made.
    static std::unique_ptr<DesktopWindow> Open(const std::string& title, std::string* error);
    ~DesktopWindow();
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

    SDL_Window* Window() const { return window_; }
    // In points (mouse coordinates) and in pixels; they differ on high-DPI screens.
    Size WindowSize() const;
    Size DrawableSize() const;
    bool HasVSync() const { return vsync_; }
    // The renderer SDL chose ("opengl", "software", ...).
    const std::string& RendererName() const { return rendererName_; }

    // Shows the frame; false (one log line) when it cannot be uploaded.
    bool Present(SDL_Surface* frame);
    // Shows the last frame again.
    void PresentAgain();
    // The renderer lost its textures (SDL_RENDER_TARGETS_RESET, SDL_RENDER_DEVICE_RESET):
    // the next frame is uploaded again even when it has not changed.
    void ForgetTextures();
    // How many frames reached the screen (identical ones skipped).
    int64_t PresentedCount() const { return presented_; }
    // What the window shows, ARGB8888 at the drawable size; null when it cannot be read.
    SurfacePtr ReadPixels();

private:
    DesktopWindow() = default;
    bool Upload(SDL_Surface* frame);
    void Show();

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    Size textureSize_;
    bool vsync_ = false;
    std::string rendererName_;
    std::vector<uint32_t> shown_;  // the pixels on screen, to skip identical frames
    int64_t presented_ = 0;
    bool reportedUpload_ = false;
};

}  // namespace app
