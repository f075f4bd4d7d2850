#pragma once
// The scene capture of hosts that draw: renders the World with its own SurfaceRenderer at
// twice the asked size and averages each 2 × 2 block, so a thumbnail's edges and text stay
// smooth at a quarter of a full render's cost.
//
//   app::RenderedSceneCapture capture;
//   engine::Installed<services::SceneCapture> installed(world, capture);
//
// The renderer is made at the first capture and kept; it is not the window's, so the window's
// frame is left alone. Main thread only.
#include <memory>

#include "platform/services/SceneCapture.h"

namespace app {

class SurfaceRenderer;

class RenderedSceneCapture final : public services::SceneCapture {
public:
    RenderedSceneCapture();
    ~RenderedSceneCapture() override;

    std::optional<services::CapturedPicture> Capture(
        engine::World& world, int width, int height,
        std::span<const engine::SceneObject* const> leftOut) override;

private:
    std::unique_ptr<SurfaceRenderer> renderer_;
};

}  // namespace app
