/*
 * Forms the asset paths of the avatar's pictures, loads them through the engine's asset files and
 * wraps each loaded texture in a sprite. It also hands out the shared frame pictures, kept in the
 * current World's context.
 */
#include "game/characters/AvatarPictures.h"

#include <utility>

#include "game/core/AssetPicture.h"
#include "platform/engine/World.h"
#include "platform/scenario/runtime/ScenarioEngine.h"

namespace ADV {

std::string AvatarPictures::FullPath(const scenario::ScenarioEngine& engine,
                                     std::string_view path) {
    return Scripts::AssetPicture::FullPath(engine.AssetRoot(), {"Texture", ResourcePath, path});
}

bool AvatarPictures::Load(scenario::ScenarioEngine& engine, std::string_view path,
                          std::function<void(SpritePtr)> done) {
    return Scripts::AssetPicture::LoadOrNone(
        engine.Files(), FullPath(engine, path),
        [done = std::move(done)](const std::shared_ptr<const engine::Texture>& texture) {
            done(texture ? engine::Sprite::Whole(texture) : nullptr);
        });
}

AvatarPictures::Frames& AvatarPictures::CurrentFrames() {
    // Without a World (a plain unit test) one set serves the thread.
    if (engine::World* world = engine::World::Current()) return world->Context().Get<Frames>();
    // Code on one thread that runs without a World sees the pictures an earlier caller left here.
    thread_local Frames frames;
    return frames;
}

}  // namespace ADV
