#include "platform/scenario/screens/GalleryScreen.h"

#include <algorithm>

#include "platform/engine/Image.h"
#include "platform/engine/Resources.h"
#include "platform/engine/World.h"
#include "platform/rx/Rx.h"
#include "platform/scenario/saves/ScenarioSaves.h"

namespace scenario {

void GalleryScreen::SetSaves(ScenarioSaves* saves) {
    scenarioSaves_ = saves;
}

SaveManager* GalleryScreen::CurrentSaveManager() const {
    if (ScenarioSaves* saves = scenarioSaves_.Get()) return saves->Manager();
    return saves_.Get();
}

void GalleryScreen::OnOpenScreen() {
    if (!bound_) {
        bound_ = true;
        if (auto* b = _btnBack.Get())
            b->OnClick().Subscribe([this](rx::Unit) { Back(); }).AddTo(*this);
    }
    Refresh();
}

void GalleryScreen::Refresh() {
    SystemSaveData system;
    if (SaveManager* saves = CurrentSaveManager())
        if (auto read = saves->ReadSystemData(); read.Ok()) system = std::move(*read.value);
    items_.clear();
    if (_eventPictures.empty()) {
        for (const std::string& seen : system.seenEventPictures) items_.push_back({seen, true});
    } else {
        for (const std::string& picture : _eventPictures)
            items_.push_back({picture, system.IsSeen(picture)});
    }

    for (auto& row : rows_)
        if (auto* o = row.Get()) GetWorld().Destroy(*o);
    rows_.clear();
    if (auto* empty = _textEmpty.Get()) empty->Owner().SetActive(items_.empty());
    engine::SceneObject& list = _list ? *_list.Get() : Owner();
    const int columns = std::max(1, _columns);
    const float width = list.Size().x > 0 ? list.Size().x : 690.0f;
    const float cell = width / static_cast<float>(columns);
    const float cellHeight = cell * 9.0f / 16.0f;
    engine::Resources* resources = engine::Resources::Current();
    for (size_t i = 0; i < items_.size(); ++i) {
        const GalleryItem& item = items_[i];
        engine::SceneObject& row = list.CreateChild("Picture" + std::to_string(i));
        const auto column = static_cast<float>(static_cast<int>(i) % columns);
        const auto line = static_cast<float>(static_cast<int>(i) / columns);
        row.SetLocalPosition(
            {-width / 2 + cell * (column + 0.5f), list.Size().y / 2 - cellHeight * (line + 0.5f)});
        row.SetSize({cell - 12, cellHeight - 12});
        auto& image = row.AddComponent<engine::Image>();
        if (!item.seen) {
            image.SetColor({0.35f, 0.35f, 0.4f, 1});
        } else if (resources && !_picturePrefix.empty()) {
            if (auto texture = resources->LoadTexture(_picturePrefix + item.picture))
                image.SetSprite(engine::Sprite::Whole(texture));
        }
        auto& button = row.AddComponent<engine::Button>();
        button.SetInteractable(item.seen);
        button.OnClick()
            .Subscribe(
                [self = engine::Handle<GalleryScreen>(this), picture = item.picture](rx::Unit) {
                    if (auto* screen = self.Get()) screen->View(picture);
                })
            .AddTo(button);
        rows_.emplace_back(row);
    }
}

bool GalleryScreen::View(const std::string& picture) {
    auto it = std::find_if(items_.begin(), items_.end(),
                           [&](const GalleryItem& item) { return item.picture == picture; });
    if (it == items_.end() || !it->seen) return false;
    view_.OnNext(picture);
    return true;
}

}  // namespace scenario
