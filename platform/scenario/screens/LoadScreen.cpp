#include "platform/scenario/screens/LoadScreen.h"

#include <algorithm>

#include "platform/engine/Image.h"
#include "platform/engine/World.h"
#include "platform/rx/Rx.h"
#include "platform/scenario/saves/ScenarioSaves.h"
#include "platform/scenario/screens/ScenarioUi.h"

namespace scenario {

void LoadScreen::SetSaves(ScenarioSaves* saves) {
    scenarioSaves_ = saves;
}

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

std::string LoadScreen::RowText(const SaveSlotInfo& slot) const {
    std::string text = "No." + std::to_string(slot.slot) + "  ";
    if (slot.status == SaveStatus::Ok) return text + slot.title + "\n" + slot.savedAt.ToString();
    const ScenarioUi* ui = ScenarioUi::Find(GetWorld());
    LocalizedTexts fallback;
    const LocalizedTexts& texts = ui ? ui->Texts() : fallback;
    if (slot.status == SaveStatus::UnsupportedVersion)
        return text +
               texts.Format("UnsupportedSaveVersion", {ScenarioSaves::VersionWords(slot.version)});
    return text + texts.Get("CorruptSaveData");
}

void LoadScreen::Refresh() {
    for (auto& row : rows_)
        if (auto* o = row.Get()) GetWorld().Destroy(*o);
    rows_.clear();
    SaveManager* saves = CurrentSaveManager();
    slots_ = saves ? saves->ListSlots() : std::vector<SaveSlotInfo>{};
    if (auto* empty = _textEmpty.Get()) empty->Owner().SetActive(slots_.empty());

    engine::SceneObject& list = _list ? *_list.Get() : Owner();
    const float width = list.Size().x > 0 ? list.Size().x : 680.0f;
    const float top = list.Size().y / 2 - _rowHeight / 2;
    for (size_t i = 0; i < slots_.size(); ++i) {
        const SaveSlotInfo& info = slots_[i];
        engine::SceneObject& row = list.CreateChild("Slot" + std::to_string(info.slot));
        row.SetLocalPosition({0, top - static_cast<float>(i) * _rowHeight});
        row.SetSize({width, _rowHeight - 10});
        row.AddComponent<engine::Image>().SetColor({1, 1, 1, 0.85f});
        auto& button = row.AddComponent<engine::Button>();
        button.SetInteractable(info.status == SaveStatus::Ok);
        const int slot = info.slot;
        // Kept by the row's button: rows are rebuilt on every open.
        button.OnClick()
            .Subscribe([self = engine::Handle<LoadScreen>(this), slot](rx::Unit) {
                if (auto* screen = self.Get()) screen->Select(slot);
            })
            .AddTo(button);
        auto& label = row.CreateChild("Text").AddComponent<engine::TextLabel>();
        label.Owner().SetSize({width - 40, _rowHeight - 20});
        label.SetColor({0.2f, 0.2f, 0.2f, 1});
        label.SetText(RowText(info));
        rows_.emplace_back(row);
    }
}

bool LoadScreen::Select(int slot) {
    auto it = std::find_if(slots_.begin(), slots_.end(),
                           [&](const SaveSlotInfo& s) { return s.slot == slot; });
    if (it == slots_.end() || it->status != SaveStatus::Ok || !onSelect_) return false;
    onSelect_(slot);
    return true;
}

}  // namespace scenario
