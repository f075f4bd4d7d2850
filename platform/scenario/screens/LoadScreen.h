#pragma once
// The engine's load screen: the auto-save first (as slot kAutoSave), then one row per stored
// save slot (from SaveManager::ListSlots), each a button with the slot's picture, date and
// time and page excerpt (SaveSlotRow); choosing a readable one calls the select callback with
// its number.
//
//   load.SetSaveManager(&saves);
//   load.SetOnSelect([&](int slot) {
//       slot == LoadScreen::kAutoSave ? Resume(saves.ReadAutoSave()) :
//       Resume(saves.ReadSlot(slot));
//   });
//   load.Open(&title);                   // lists the slots anew each time it opens
//
// Rows are built in code under `_list` as "AutoSave" and "Slot<n>" (placed in a column of
// `_rowHeight` pitch; a layout group on `_list`, the stock template's scroll list, places them
// instead). A slot that
// cannot be read (damaged, from a newer build) is listed with the reason and cannot be
// chosen, so a refused record is never handed on. A save manager set directly is held by a
// handle and lists nothing once it is gone; SetSaves reads through the ScenarioSaves instead
// and lists nothing once they are closed or gone.
// Not supported: saving into a slot (SaveScreen does), deleting, paging through many slots.
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Button.h"
#include "platform/engine/Handle.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/TextLabel.h"
#include "platform/scenario/saves/SaveManager.h"
#include "platform/scenario/screens/ScreenView.h"

namespace scenario {

class ScenarioSaves;

class LoadScreen : public ScreenView {
public:
    // The auto-save's number in Slots() and the select callback (save slots count from 1).
    static constexpr int kAutoSave = 0;

    void SetSaveManager(engine::Handle<SaveManager> saves) { saves_ = saves; }
    // Reads through the saves' manager at each refresh: none once they are closed or gone.
    void SetSaves(ScenarioSaves* saves);
    // What the screen reads now: the saves' manager, else the one set.
    SaveManager* CurrentSaveManager() const;
    void SetOnSelect(std::function<void(int slot)> onSelect) { onSelect_ = std::move(onSelect); }

    // Reads the slots again and rebuilds the rows (Open does it).
    void Refresh();
    const std::vector<SaveSlotInfo>& Slots() const { return slots_; }
    // The row text of a slot, as shown.
    std::string RowText(const SaveSlotInfo& slot) const;
    // Calls the select callback for a listed, readable slot; false otherwise.
    bool Select(int slot);

    engine::Handle<engine::SceneObject> _list;
    engine::Handle<engine::TextLabel> _textEmpty;  // shown while no slot is stored
    engine::Handle<engine::Button> _btnBack;
    float _rowHeight = 120.0f;

protected:
    void OnOpenScreen() override;

private:
    engine::Handle<SaveManager> saves_;
    engine::Handle<ScenarioSaves> scenarioSaves_;
    std::function<void(int)> onSelect_;
    std::vector<SaveSlotInfo> slots_;
    std::vector<engine::Handle<engine::SceneObject>> rows_;
    bool bound_ = false;
};

}  // namespace scenario
