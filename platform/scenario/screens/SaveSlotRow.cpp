/*
 * Builds one slot row for a list and words its text. Build lays out the picture and the label from
 * the row's size, while Text chooses the words from the slot's info; the caller joins the two by
 * passing the text in and subscribing to the returned button.
 */
#include "platform/scenario/screens/SaveSlotRow.h"

#include "platform/engine/Image.h"
#include "platform/engine/RawImage.h"
#include "platform/engine/TextLabel.h"
#include "platform/scenario/saves/ScenarioSaves.h"
#include "platform/scenario/screens/ScenarioUi.h"

namespace scenario {

engine::Button& SaveSlotRow::Build(engine::SceneObject& list, const std::string& name,
                                   engine::Vec2 size, float y, std::string_view text,
                                   const std::optional<SaveThumbnail>& thumbnail) {
    engine::SceneObject& row = list.CreateChild(name);
    row.SetLocalPosition({0, y});
    row.SetSize(size);
    row.AddComponent<engine::Image>().SetColor({1, 1, 1, 0.9f});
    auto& button = row.AddComponent<engine::Button>();

    const float thumbHeight = size.y - 16;
    // The casts keep the ratio from being cut to a whole number, which would be 0 for a portrait
    // picture. A row 140 high gives a picture 124 high, and without a thumbnail a 9:16 frame 69.75
    // wide.
    const float thumbWidth = thumbHeight * (thumbnail ? static_cast<float>(thumbnail->Width()) /
                                                            static_cast<float>(thumbnail->Height())
                                                      : 9.0f / 16.0f);
    engine::SceneObject& thumb = row.CreateChild("Thumb");
    // Children are placed by their centres, so half the row is subtracted and half the picture
    // added to leave a margin of 8 at the left.
    thumb.SetLocalPosition({-size.x / 2 + 8 + thumbWidth / 2, 0});
    thumb.SetSize({thumbWidth, thumbHeight});
    auto& picture = thumb.AddComponent<engine::RawImage>();
    if (thumbnail)
        picture.SetTexture(thumbnail->ToTexture(name + "/Thumb"));
    else
        picture.SetColor({0.85f, 0.8f, 0.83f, 1});

    const float textLeft = 8 + thumbWidth + 16;
    engine::SceneObject& textObject = row.CreateChild("Text");
    // Moving the centre by textLeft / 2 centres the label in the space right of the picture; the
    // 16 taken from its width leaves 8 free on each side.
    textObject.SetLocalPosition({textLeft / 2, 0});
    textObject.SetSize({size.x - textLeft - 16, size.y - 16});
    auto& label = textObject.AddComponent<engine::TextLabel>();
    label.SetAlignment(engine::TextAlignment::MiddleLeft);
    label.SetColor({0.2f, 0.2f, 0.2f, 1});
    label.SetText(text);
    return button;
}

std::string SaveSlotRow::Text(const engine::World& world, std::string head,
                              const SaveSlotInfo* info) {
    const ScenarioUi* ui = ScenarioUi::Find(world);
    // Must live as long as the reference below, which may be bound to it.
    LocalizedTexts fallback;
    const LocalizedTexts& texts = ui ? ui->Texts() : fallback;
    head += "  ";
    if (!info) return head + texts.Get("SaveEmptySlot");
    if (info->status == SaveStatus::Ok) return head + info->savedAt.ToString() + "\n" + info->title;
    if (info->status == SaveStatus::UnsupportedVersion)
        return head +
               texts.Format("UnsupportedSaveVersion", {ScenarioSaves::VersionWords(info->version)});
    // Any status other than the two above is worded as damaged data. A null info was dealt with
    // first, so the status can be read.
    return head + texts.Get("CorruptSaveData");
}

}  // namespace scenario
