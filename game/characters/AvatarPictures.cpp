#include "game/characters/AvatarPictures.h"

#include <utility>

#include "game/core/AssetLocation.h"
#include "platform/engine/World.h"
#include "platform/scenario/assets/AssetFileManager.h"
#include "platform/scenario/runtime/ScenarioEngine.h"

namespace ADV {

std::string AvatarPictures::FullPath(const scenario::ScenarioEngine& engine,
                                     std::string_view path) {
    std::string full =
        Scripts::AssetLocation::Join({engine.AssetRoot(), "Texture", ResourcePath, path});
    full += ".png";
    return full;
}

bool AvatarPictures::Load(scenario::ScenarioEngine& engine, std::string_view path,
                          std::function<void(SpritePtr)> done) {
    scenario::AssetFileManager* files = engine.Files();
    if (!files) return false;
    // Both callbacks may run for one file over its life (a failure, then a reload).
    auto shared = std::make_shared<std::function<void(SpritePtr)>>(std::move(done));
    files->Load(
        files->File(FullPath(engine, path)),
        [shared](scenario::AssetFile& file) {
            (*shared)(file.Texture() ? engine::Sprite::Whole(file.Texture()) : nullptr);
        },
        [shared](scenario::AssetFile&) { (*shared)(nullptr); });
    return true;
}

AvatarPictures::Frames& AvatarPictures::CurrentFrames() {
    // Without a World (a plain unit test) one set serves the thread.
    if (engine::World* world = engine::World::Current()) return world->Context().Get<Frames>();
    thread_local Frames frames;
    return frames;
}

}  // namespace ADV
