#pragma once
// The small picture a save keeps of the story: the scene as the player sees it, without the
// screens over the story (save, load, menus), the quick bar and whatever else is marked
// LeftOutOfThumbnail. The save screen takes it when it opens; the auto-save when it is written.
//
//   if (auto picture = scenario::SceneThumbnail::Take(world)) saves.SaveSlot(2, {}, &*picture);
//
// None without a host's scene capture (a test World, a host that draws nothing).
#include <optional>

#include "platform/scenario/saves/SaveThumbnail.h"

namespace engine {
class World;
}

namespace scenario {

class SceneThumbnail {
public:
    static constexpr int kWidth = 144;
    static constexpr int kHeight = 256;

    static std::optional<SaveThumbnail> Take(engine::World& world);
};

}  // namespace scenario
