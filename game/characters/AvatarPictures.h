#pragma once
// The heroine's pictures on the asset host: the full path of a layer or frame picture below
// "Texture"/"CharaAvater" of the asset root, and its load into a sprite of the whole texture.
//
//   std::string url = ADV::AvatarPictures::FullPath(engine, "Eye/Eye000102");
//   ADV::AvatarPictures::Load(engine, "Mouth/Mouth002", [](auto sprite) { open = sprite; });
//
// Paths are written without an extension, as the avatar parameters form them; the host keeps
// PNG files, so ".png" is added (the asset files tell pictures by it). A load that fails goes
// to the asset files' load-error handler, which may load it again; without a handler (or for a
// path the asset files refuse) the failure calls `done` with none, as a file without a texture
// does, so the caller's fallback applies. Also here: the five frame pictures the blink and the lip
// sync share, one set per World (loaded once a run, never in another test's World).
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/Sprite.h"

namespace scenario {
class ScenarioEngine;
}

namespace ADV {

class AvatarPictures {
public:
    using SpritePtr = std::shared_ptr<const engine::Sprite>;

    static constexpr std::string_view ResourcePath = "CharaAvater";

    static std::string FullPath(const scenario::ScenarioEngine& engine, std::string_view path);
    // False (nothing started) without asset files.
    static bool Load(scenario::ScenarioEngine& engine, std::string_view path,
                     std::function<void(SpritePtr)> done);

    // The closed eyes and the four mouths of the lip sync, for the current World.
    struct Frames {
        SpritePtr closeEye;
        SpritePtr openMouth;
        SpritePtr hurfMouth;
        SpritePtr closeMouth;
        SpritePtr surpriseMouth;
    };
    static Frames& CurrentFrames();
};

}  // namespace ADV
