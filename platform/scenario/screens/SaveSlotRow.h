#pragma once
// One row of the save and load screens: a pressable panel with the slot's picture on the left
// (kept at the thumbnail's aspect, a plain frame when there is none) and its text beside it.
//
//   engine::Button& b = scenario::SaveSlotRow::Build(list, "Slot2", {680, 140}, 0.0f, text,
//                                                     saves.ReadThumbnail(2));
//
// The row is "Name" (Image, Button) with children "Thumb" (RawImage) and "Text" (TextLabel).
// Text() is what a row says: `head` (the slot's name), then the time and the page's first
// characters, or why the save cannot be read, or that the slot is empty (no info).
// Not supported: rows of other layouts (a game builds its own).
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/Button.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Vec2.h"
#include "platform/scenario/saves/SaveManager.h"
#include "platform/scenario/saves/SaveThumbnail.h"

namespace engine {
class World;
}

namespace scenario {

class SaveSlotRow {
public:
    static engine::Button& Build(engine::SceneObject& list, const std::string& name,
                                 engine::Vec2 size, float y, std::string_view text,
                                 const std::optional<SaveThumbnail>& thumbnail);
    // In the words of the ScenarioUi of `world` (the stock texts without one).
    static std::string Text(const engine::World& world, std::string head, const SaveSlotInfo* info);
};

}  // namespace scenario
