/*
 * Lists the save slots as rows and writes the running story into the one chosen. Open takes the
 * picture, then OnOpenScreen calls Refresh, which reads the slots into slots_ and builds a row for
 * each number. A tap goes through Choose, which consults slots_ and either saves or asks, and
 * SaveInto writes with the picture taken at Open. A successful save refreshes the list and then
 * announces the slot.
 */
#include "platform/scenario/screens/SaveScreen.h"

#include <algorithm>

#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/rx/Rx.h"
#include "platform/scenario/saves/ScenarioSaves.h"
#include "platform/scenario/screens/SaveSlotRow.h"
#include "platform/scenario/screens/ScenarioUi.h"

namespace scenario {

void SaveScreen::SetSaves(ScenarioSaves* saves) {
    saves_ = saves;
}

SaveManager* SaveScreen::Manager() const {
    ScenarioSaves* saves = saves_.Get();
    return saves ? saves->Manager() : nullptr;
}

void SaveScreen::Open(ScreenView* opener) {
    // Has to come before the base Open, which brings this screen up. Each save until the next Open
    // uses this one picture.
    CaptureScene();
    ScreenView::Open(opener);
}

void SaveScreen::CaptureScene() {
    thumbnail_ = SceneThumbnail::Take(GetWorld());
}

void SaveScreen::OnOpenScreen() {
    if (!bound_) {
        bound_ = true;
        if (auto* b = _btnBack.Get())
            b->OnClick().Subscribe([this](rx::Unit) { Back(); }).AddTo(*this);
    }
    Refresh();
}

std::string SaveScreen::RowText(int slot, const SaveSlotInfo* info) const {
    return SaveSlotRow::Text(GetWorld(), "No." + std::to_string(slot), info);
}

// Replaces the rows rather than updating them, so pointers to old rows must not be kept. With no
// manager the list is empty and each row reads as an empty slot.
void SaveScreen::Refresh() {
    for (auto& row : rows_)
        if (auto* o = row.Get()) GetWorld().Destroy(*o);
    rows_.clear();
    SaveManager* manager = Manager();
    slots_ = manager ? manager->ListSlots() : std::vector<SaveSlotInfo>{};

    engine::SceneObject& list = _list ? *_list.Get() : Owner();
    const float width = list.Size().x > 0 ? list.Size().x : 680.0f;
    // Positions count from the list's centre. In a list 900 high with rows of 150, slot 1 sits at
    // 450 - 75 = 375 and slot 2 at 225; the button is 10 lower than its row, which leaves the gap.
    const float top = list.Size().y / 2 - _rowHeight / 2;
    for (int slot = 1; slot <= std::max(1, _slotCount); ++slot) {
        auto it = std::find_if(slots_.begin(), slots_.end(),
                               [&](const SaveSlotInfo& s) { return s.slot == slot; });
        const SaveSlotInfo* info = it == slots_.end() ? nullptr : &*it;
        std::optional<SaveThumbnail> picture;
        if (info && manager) picture = manager->ReadThumbnail(slot);
        engine::Button& button = SaveSlotRow::Build(
            list, "Slot" + std::to_string(slot), {width, _rowHeight - 10},
            top - static_cast<float>(slot - 1) * _rowHeight, RowText(slot, info), picture);
        // Kept by the row's button: rows are rebuilt on every open.
        button.OnClick()
            .Subscribe([self = engine::Handle<SaveScreen>(this), slot](rx::Unit) {
                if (auto* screen = self.Get()) screen->Choose(slot);
            })
            .AddTo(button);
        rows_.emplace_back(button.Owner());
    }
}

bool SaveScreen::Choose(int slot) {
    if (slot < 1 || slot > _slotCount) return false;
    // Decided from the slots read at the last Refresh, not from the store itself.
    const bool stored = std::any_of(slots_.begin(), slots_.end(),
                                    [&](const SaveSlotInfo& s) { return s.slot == slot; });
    ScenarioUi* ui = ScenarioUi::Find(GetWorld());
    if (!stored || !ui) return SaveInto(slot);
    ui->OpenDialog2Button(ui->Texts().Format("SaveOverwriteConfirm", {slot}),
                          ui->LocalizeText("Yes"), ui->LocalizeText("No"),
                          [self = engine::Handle<SaveScreen>(this), slot] {
                              // The answer comes later, when the screen may be gone, so the
                              // callback holds a handle and checks it. Choose has returned false
                              // by then; a save made on yes is reported by OnSaved.
                              if (auto* screen = self.Get()) screen->SaveInto(slot);
                          },
                          {});
    return false;
}

bool SaveScreen::SaveInto(int slot) {
    ScenarioSaves* saves = saves_.Get();
    if (!saves) {
        engine::Log::Error("SaveScreen: no saves to write slot " + std::to_string(slot) + " into");
        return false;
    }
    // A failed write is told to the player by the saves (OnSaveError).
    if (!saves->SaveSlot(slot, {}, thumbnail_ ? &*thumbnail_ : nullptr)) return false;
    // Rows are rebuilt before subscribers hear of the save, so they find the new state.
    Refresh();
    saved_.OnNext(slot);
    return true;
}

}  // namespace scenario
