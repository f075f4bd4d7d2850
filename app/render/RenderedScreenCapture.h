#pragma once
// The screen capture of hosts that draw: renders the current World as the player sees it,
// at the main Camera's reference size, and writes it as a PNG.
//
//   app::RenderedScreenCapture capture([&session] { return &session.GetWorld(); });
//   engine::Installed<services::ScreenCapture> installed(world, capture);  // ends before capture
//
// The World is asked for at each capture, so a host whose World is replaced (a driver's
// restart) keeps one capture. It draws with its own SurfaceRenderer (made at the first
// capture), not the window's, so the picture is the same on every host and the window's
// frame is left alone. The file is written aside and renamed. A missing World or a file
// that cannot be written gives false and one error line. Main thread only.
// Not supported: the window's own scaling (the picture is always at the reference size).
#include <filesystem>
#include <functional>
#include <memory>

#include "platform/services/ScreenCapture.h"

namespace engine {
class World;
}

namespace app {

class SurfaceRenderer;

class RenderedScreenCapture final : public services::ScreenCapture {
public:
    explicit RenderedScreenCapture(std::function<engine::World*()> world);
    ~RenderedScreenCapture() override;

    bool CaptureTo(const std::filesystem::path& file) override;

private:
    std::function<engine::World*()> world_;
    std::unique_ptr<SurfaceRenderer> renderer_;
};

}  // namespace app
