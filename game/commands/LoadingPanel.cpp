/*
 * Fills the loading panel with one tip from the table and fetches its picture. ShowOnlyTips shows
 * the frame, picks a row by name or at random, writes the two labels and hands the row's key to
 * SetAvatar, which loads the picture asynchronously. Each way out of ShowOnlyTips hides the
 * download frame. A request counter shared with the load callback decides which picture may
 * appear.
 */
#include "game/commands/LoadingPanel.h"

#include "game/core/AssetPicture.h"
#include "game/core/MyExtentions.h"
#include "platform/engine/Log.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/World.h"
#include "platform/scenario/runtime/ScenarioEngine.h"

namespace ADV {

namespace {

// A missing column gives an empty text, so the label is cleared instead of keeping the previous
// tip's words.
std::string CellText(const scenario::ParamRow& row, std::string_view column) {
    const scenario::ParamValue* value = row.Find(column);
    if (!value) return {};
    return value->Is(scenario::ParamType::String) ? value->AsString() : value->ToString();
}

}  // namespace

scenario::ScenarioEngine* LoadingPanel::Engine() {
    // The handle is filled on first use and looked up again whenever it is empty.
    if (!engine) engine = GetWorld().FindObjectOfType<scenario::ScenarioEngine>(true);
    return engine.Get();
}

void LoadingPanel::HideDownloadFrame() {
    if (engine::SceneObject* frame = _downloadFrame.Get()) frame->SetActive(false);
}

void LoadingPanel::ShowOnlyTips(std::string tipsName) {
    if (engine::SceneObject* frame = _tipsFrame.Get()) frame->SetActive(true);
    scenario::ScenarioEngine* scenarioEngine = Engine();
    const scenario::ParamTable* table =
        scenarioEngine ? scenarioEngine->Params().FindTable(TipsTable) : nullptr;
    if (!table) {
        engine::Log::Error("LoadingPanel: no table " + std::string(TipsTable) +
                           "; the tip stays as it was");
        HideDownloadFrame();
        return;
    }
    // Declared outside the branch because row points into it for a random tip and is still read
    // when the labels are filled.
    std::optional<scenario::ParamTable::Row> picked;
    const scenario::ParamRow* row = nullptr;
    if (tipsName == Random) {
        picked = Scripts::MyExtentions::RandomGet(*table);
        if (picked) {
            // The chosen key replaces "Random", since SetAvatar builds the picture's path from
            // this name.
            tipsName = picked->first;
            row = &picked->second;
        }
    } else {
        row = table->Find(tipsName);
        if (!row) {
            HideDownloadFrame();
            return;
        }
    }
    if (row) {
        if (engine::TextLabel* title = _textTipsTitle.Get())
            title->SetText(CellText(*row, "Title"));
        if (engine::TextLabel* value = _textTipsValue.Get())
            value->SetText(CellText(*row, "Value"));
        if (engine::Image* image = _imageTips.Get()) SetAvatar(*image, tipsName);
    }
    HideDownloadFrame();
}

void LoadingPanel::SetAvatar(engine::Image& image, const std::string& path) {
    // Disabled before the engine check, so an old picture does not stay beside the new text even
    // when no load can start.
    image.SetEnabled(false);
    scenario::ScenarioEngine* scenarioEngine = Engine();
    if (!scenarioEngine) return;
    // With requests 1 and 2 under way, the counter is 2, so the callback holding 1 returns without
    // touching the image.
    const uint64_t request = ++pictureRequest_;
    engine::Handle<engine::Image> target(&image);
    engine::Handle<LoadingPanel> self(*this);
    Scripts::AssetPicture::Load(
        scenarioEngine->Files(),
        Scripts::AssetPicture::FullPath(scenarioEngine->AssetRoot(), {"Texture", "Tips", path}),
        [target, self, request](const std::shared_ptr<const engine::Texture>& texture) {
            // A later tip's picture is the one to show, whichever arrives last.
            if (!self || self->pictureRequest_ != request) return;
            if (engine::Image* shown = target.Get()) {
                shown->SetSprite(engine::Sprite::Whole(texture));
                shown->SetEnabled(true);
            }
        });
}

}  // namespace ADV
