/*
 * Draws the World that the callback returns and hands the frame to PngWriter, turning a failure of
 * either step into a false result and a log line. A missing World ends the call before a renderer
 * is made.
 */
#include "app/render/RenderedScreenCapture.h"

#include <cmath>
#include <string>
#include <utility>

#include "app/render/PngWriter.h"
#include "app/render/SurfaceRenderer.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"

namespace app {

RenderedScreenCapture::RenderedScreenCapture(std::function<engine::World*()> world)
    : world_(std::move(world)) {}

RenderedScreenCapture::~RenderedScreenCapture() = default;

bool RenderedScreenCapture::CaptureTo(const std::filesystem::path& file) {
    // Calling an empty std::function would throw, hence the test first.
    engine::World* world = world_ ? world_() : nullptr;
    if (!world) {
        engine::Log::Error("[capture] no game is running; " + file.string() + " not written");
        return false;
    }
    engine::Vec2 size = engine::Camera::DefaultReferenceSize;
    if (engine::Camera* camera = engine::Camera::Main(*world)) size = camera->ReferenceSize();
    if (!renderer_) renderer_ = std::make_unique<SurfaceRenderer>();
    SDL_Surface* picture = renderer_->Render(*world, static_cast<int>(std::lround(size.x)),
                                             static_cast<int>(std::lround(size.y)));
    std::string error;
    // A failed render arrives here as null, which PngWriter reports as an error, so it needs no
    // check of its own.
    if (PngWriter::Write(picture, file, error)) return true;
    engine::Log::Error("[capture] " + error);
    return false;
}

}  // namespace app
