/*
 * Turns a World into a small opaque RGBA picture by drawing it large with a private
 * SurfaceRenderer and shrinking the frame. The pixels are copied into the result, because the
 * frame stays the renderer's and its next drawing reuses it. A size of zero or less, or a frame
 * that is absent or needs locking, gives an empty result.
 */
#include "app/render/RenderedSceneCapture.h"

#include <SDL.h>

#include "app/render/SurfaceRenderer.h"

namespace app {

RenderedSceneCapture::RenderedSceneCapture() = default;
RenderedSceneCapture::~RenderedSceneCapture() = default;

std::optional<services::CapturedPicture> RenderedSceneCapture::Capture(
    engine::World& world, int width, int height,
    std::span<const engine::SceneObject* const> leftOut) {
    if (width <= 0 || height <= 0) return std::nullopt;
    if (!renderer_) renderer_ = std::make_unique<SurfaceRenderer>();
    renderer_->SetLeftOut({leftOut.begin(), leftOut.end()});
    SDL_Surface* frame = renderer_->Render(world, width * 2, height * 2);
    // Cleared at once, because the renderer keeps raw pointers that may dangle after this call.
    renderer_->SetLeftOut({});
    if (!frame || SDL_MUSTLOCK(frame)) return std::nullopt;

    services::CapturedPicture picture;
    picture.width = width;
    picture.height = height;
    picture.rgba.resize(static_cast<size_t>(width) * height * 4);
    const auto* pixels = static_cast<const uint8_t*>(frame->pixels);
    // ARGB8888: one uint32 a pixel, the channels by shifts whatever the byte order.
    auto at = [&](int x, int y) {
        return *reinterpret_cast<const uint32_t*>(pixels + static_cast<size_t>(y) * frame->pitch +
                                                  static_cast<size_t>(x) * 4);
    };
    uint8_t* out = picture.rgba.data();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint32_t p[4] = {at(2 * x, 2 * y), at(2 * x + 1, 2 * y), at(2 * x, 2 * y + 1),
                                   at(2 * x + 1, 2 * y + 1)};
            // Red, green, blue, in the output's order. Values 10, 11, 11, 11 sum to 45 with the 2,
            // and 45 / 4 gives 11.
            for (int shift : {16, 8, 0}) {
                unsigned sum = 2;  // rounds the average
                for (uint32_t v : p) sum += (v >> shift) & 0xFF;
                *out++ = static_cast<uint8_t>(sum / 4);
            }
            *out++ = 255;
        }
    return picture;
}

}  // namespace app
