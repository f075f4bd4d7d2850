/*
 * Lists the stored saves as buttons and hands the number of the chosen one to a callback. Refresh,
 * run on each open, fills slots_ and builds one row per entry with its thumbnail and text. A row's
 * click passes its slot number to Select, which looks it up in slots_ again, so a direct call
 * meets the same checks as a click. Loading the save is left to the callback.
 */
#include "platform/scenario/screens/LoadScreen.h"

#include <algorithm>

#include "platform/engine/World.h"
#include "platform/rx/Rx.h"
#include "platform/scenario/saves/ScenarioSaves.h"
#include "platform/scenario/screens/SaveSlotRow.h"
#include "platform/scenario/screens/ScenarioUi.h"

namespace scenario {

void LoadScreen::SetSaves(ScenarioSaves* saves) {
    scenarioSaves_ = saves;
}

// While the ScenarioSaves is alive its manager is the answer even when null; saves_ counts only
// without one.
SaveManager* LoadScreen::CurrentSaveManager() const {
    if (ScenarioSaves* saves = scenarioSaves_.Get()) return saves->Manager();
    return saves_.Get();
}

void LoadScreen::OnOpenScreen() {
    if (!bound_) {
        bound_ = true;
        if (auto* b = _btnBack.Get())
            b->OnClick().Subscribe([this](rx::Unit) { Back(); }).AddTo(*this);
    }
    Refresh();
}

// Slot 3 gets the heading "No.3"; the auto-save gets a localized name, from the stock texts when
// the world has no ScenarioUi.
std::string LoadScreen::RowText(const SaveSlotInfo& slot) const {
    const ScenarioUi* ui = ScenarioUi::Find(GetWorld());
    std::string head = slot.slot != kAutoSave ? "No." + std::to_string(slot.slot)
                       : ui                   ? ui->LocalizeText("AutoSave")
                                              : LocalizedTexts().Get("AutoSave");
    return SaveSlotRow::Text(GetWorld(), std::move(head), &slot);
}

void LoadScreen::Refresh() {
    for (auto& row : rows_)
        if (auto* o = row.Get()) GetWorld().Destroy(*o);
    rows_.clear();
    SaveManager* saves = CurrentSaveManager();
    slots_.clear();
    if (saves) {
        if (std::optional<SaveSlotInfo> autoSave = saves->AutoSaveInfo()) {
            // Set here whatever number the record carries, because the thumbnail choice, the row
            // name and Select all go by it.
            autoSave->slot = kAutoSave;
            slots_.push_back(std::move(*autoSave));
        }
        // An entry numbered kAutoSave is left out, as Select could not tell it from the auto-save
        // above.
        for (SaveSlotInfo& slot : saves->ListSlots())
            if (slot.slot != kAutoSave) slots_.push_back(std::move(slot));
    }
    if (auto* empty = _textEmpty.Get()) empty->Owner().SetActive(slots_.empty());

    engine::SceneObject& list = _list ? *_list.Get() : Owner();
    const float width = list.Size().x > 0 ? list.Size().x : 680.0f;
    // Centre of the first row, measured from the list's centre. A list 1000 high with a pitch of
    // 120 gives 440, then 320, 200 and so on; rows are 110 high, which leaves a gap of 10.
    const float top = list.Size().y / 2 - _rowHeight / 2;
    for (size_t i = 0; i < slots_.size(); ++i) {
        const SaveSlotInfo& info = slots_[i];
        std::optional<SaveThumbnail> picture;
        if (saves)
            picture = info.slot == kAutoSave ? saves->ReadAutoSaveThumbnail()
                                             : saves->ReadThumbnail(info.slot);
        engine::Button& button = SaveSlotRow::Build(
            list, info.slot == kAutoSave ? "AutoSave" : "Slot" + std::to_string(info.slot),
            {width, _rowHeight - 10}, top - static_cast<float>(i) * _rowHeight, RowText(info),
            picture);
        button.SetInteractable(info.status == SaveStatus::Ok);
        // Copied for the callback, since info refers into slots_, which the next Refresh replaces.
        const int slot = info.slot;
        // Kept by the row's button: rows are rebuilt on every open.
        button.OnClick()
            .Subscribe([self = engine::Handle<LoadScreen>(this), slot](rx::Unit) {
                if (auto* screen = self.Get()) screen->Select(slot);
            })
            .AddTo(button);
        rows_.emplace_back(button.Owner());
    }
}

bool LoadScreen::Select(int slot) {
    auto it = std::find_if(slots_.begin(), slots_.end(),
                           [&](const SaveSlotInfo& s) { return s.slot == slot; });
    if (it == slots_.end() || it->status != SaveStatus::Ok || !onSelect_) return false;
    // The iterator is not used after this call, so the callback may refresh the list.
    onSelect_(slot);
    return true;
}

}  // namespace scenario
