#pragma once
// Draws the scene into a small picture in memory, as the player sees it but for the objects
// left out: the save screen's thumbnail of the story without its menu.
//
//   if (auto* capture = world.Context().Find<services::SceneCapture>())
//       if (auto picture = capture->Capture(world, 144, 256, {&menu}))
//           thumbnail = scenario::SaveThumbnail::FromRgba(picture->width, picture->height,
//                                                         picture->rgba);
//
// Hosts that draw install one (engine::Installed<services::SceneCapture>); without one there
// is no picture and nothing is wrong (a test World, a host that draws nothing). The picture is
// the whole reference screen scaled to width × height, RGBA8, top row first. Main thread only.
// Not supported: a part of the screen, a size above the reference screen's.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace engine {
class SceneObject;
class World;
}  // namespace engine

namespace services {

struct CapturedPicture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

class SceneCapture {
public:
    virtual ~SceneCapture() = default;
    // None when nothing could be drawn. `leftOut` and their children are not drawn.
    virtual std::optional<CapturedPicture> Capture(
        engine::World& world, int width, int height,
        std::span<const engine::SceneObject* const> leftOut) = 0;
};

}  // namespace services
