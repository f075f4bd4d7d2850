/*
 * Builds a grid of event pictures from the system save data and shows a chosen one over the whole
 * screen. Refresh works out which pictures were seen, fills items_ and replaces the cells; a
 * cell's click leads to View, which looks the name up in items_ again before showing it. Cells and
 * viewer both get their textures through LoadInto, whose answer may come at once or much later.
 * The viewer object is made on first use and then kept hidden between views.
 */
#include "platform/scenario/screens/GalleryScreen.h"

#include <algorithm>

#include "platform/engine/GridLayoutGroup.h"
#include "platform/engine/Image.h"
#include "platform/engine/Resources.h"
#include "platform/engine/World.h"
#include "platform/rx/Rx.h"
#include "platform/scenario/saves/ScenarioSaves.h"
#include "platform/scenario/screens/ScenarioUi.h"

namespace scenario {

void GalleryScreen::SetSaves(ScenarioSaves* saves) {
    scenarioSaves_ = saves;
}

// A ScenarioSaves that is alive decides alone: if its manager is null the result is null, and
// saves_ is not tried.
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
    CloseView();
    Refresh();
}

// The smaller ratio wins, so neither side exceeds the box: a 200 by 400 picture in a 100 by 100
// box has ratios 0.5 and 0.25 and comes out 50 by 100. Pictures smaller than the box are enlarged
// by the same rule. The size check also keeps the divisions away from zero.
engine::Vec2 GalleryScreen::FitInside(engine::Vec2 box, const engine::Texture* picture) {
    if (!picture || picture->Width() <= 0 || picture->Height() <= 0) return box;
    const float w = static_cast<float>(picture->Width());
    const float h = static_cast<float>(picture->Height());
    const float scale = std::min(box.x / w, box.y / h);
    return {w * scale, h * scale};
}

void GalleryScreen::LoadInto(const std::string& label, engine::RawImage& target, engine::Vec2 box) {
    // The callback holds a handle and the box by value, not the screen, so it can run after the
    // screen or the target is gone.
    engine::Handle<engine::RawImage> handle(target);
    auto apply = [handle, box](TexturePtr texture) {
        engine::RawImage* image = handle.Get();
        if (!image || image->IsDestroying() || !texture) return;
        image->SetTexture(texture);
        // White shows the texture in its own colours. Until then, or for good when the texture is
        // null, the caller's dark colour stays.
        image->SetColor({1, 1, 1, 1});
        image->Owner().SetSize(FitInside(box, texture.get()));
    };
    // A picture source replaces the resource folder completely: when it answers null,
    // _picturePrefix is not tried.
    if (source_) return source_(label, std::move(apply));
    engine::Resources* resources = engine::Resources::Current();
    if (resources && !_picturePrefix.empty()) apply(resources->LoadTexture(_picturePrefix + label));
}

void GalleryScreen::Refresh() {
    SystemSaveData system;
    if (SaveManager* saves = CurrentSaveManager())
        if (auto read = saves->ReadSystemData(); read.Ok()) system = std::move(*read.value);
    items_.clear();
    // Without a configured list there are no locked cells, as only seen names are known. With one,
    // its order is kept and unseen entries stay in place.
    if (_eventPictures.empty()) {
        for (const std::string& seen : system.seenEventPictures) items_.push_back({seen, true});
    } else {
        for (const std::string& picture : _eventPictures)
            items_.push_back({picture, system.IsSeen(picture)});
    }

    // Only cells made by this screen are destroyed, so other children of the list survive; a cell
    // that is already gone is skipped.
    for (auto& row : rows_)
        if (auto* o = row.Get()) GetWorld().Destroy(*o);
    rows_.clear();
    if (auto* empty = _textEmpty.Get()) empty->Owner().SetActive(items_.empty());
    engine::SceneObject& list = _list ? *_list.Get() : Owner();
    const int columns = std::max(1, _columns);
    const float width = list.Size().x > 0 ? list.Size().x : 690.0f;
    // With the fallback width of 690 and three columns a cell is 230 wide; at the default aspect
    // it is about 409 high.
    const float cell = width / static_cast<float>(columns);
    const float cellHeight = cell * (_cellAspect > 0 ? _cellAspect : 1.0f);
    // A grid on the list places the cells and gives their size.
    const auto* grid = list.GetComponent<engine::GridLayoutGroup>();
    const ScenarioUi* ui = ScenarioUi::Find(GetWorld());
    LocalizedTexts fallback;
    const LocalizedTexts& texts = ui ? ui->Texts() : fallback;
    for (size_t i = 0; i < items_.size(); ++i) {
        const GalleryItem& item = items_[i];
        engine::SceneObject& frame = list.CreateChild("Picture" + std::to_string(i));
        const auto column = static_cast<float>(static_cast<int>(i) % columns);
        const auto line = static_cast<float>(static_cast<int>(i) / columns);
        frame.SetLocalPosition(
            {-width / 2 + cell * (column + 0.5f), list.Size().y / 2 - cellHeight * (line + 0.5f)});
        // The 12 units taken off leave a gap between neighbouring cells when no grid sets the
        // size.
        const engine::Vec2 box = grid ? grid->CellSize() : engine::Vec2{cell - 12, cellHeight - 12};
        frame.SetSize(box);
        frame.AddComponent<engine::Image>().SetColor(
            item.seen ? engine::Color{0.2f, 0.2f, 0.22f, 1} : engine::Color{0.55f, 0.5f, 0.54f, 1});
        if (item.seen) {
            engine::SceneObject& still = frame.CreateChild("Still");
            still.SetSize(box);
            auto& image = still.AddComponent<engine::RawImage>();
            // Dark until the picture arrives, never a stretched placeholder.
            image.SetColor({0.2f, 0.2f, 0.22f, 1});
            LoadInto(item.picture, image, box);
        } else {
            engine::SceneObject& locked = frame.CreateChild("Locked");
            locked.SetSize(box);
            auto& label = locked.AddComponent<engine::TextLabel>();
            label.SetAlignment(engine::TextAlignment::MiddleCenter);
            label.SetColor({1, 1, 1, 1});
            label.SetText(texts.Get("GalleryLocked"));
        }
        auto& button = frame.AddComponent<engine::Button>();
        button.SetInteractable(item.seen);
        // The name is copied into the callback, because items_ is refilled by the next Refresh and
        // a reference into it would dangle.
        button.OnClick()
            .Subscribe(
                [self = engine::Handle<GalleryScreen>(this), picture = item.picture](rx::Unit) {
                    if (auto* screen = self.Get()) screen->View(picture);
                })
            .AddTo(button);
        rows_.emplace_back(frame);
    }
}

// Returns the existing viewer, or builds a new hidden one when there is none or the old one is
// being destroyed. A click anywhere on it closes the view.
engine::SceneObject& GalleryScreen::Viewer() {
    if (engine::SceneObject* viewer = viewer_.Get(); viewer && !viewer->IsDestroying())
        return *viewer;
    engine::SceneObject& viewer = Owner().CreateChild("Viewer");
    const engine::Vec2 screen =
        Owner().Size().x > 0 ? Owner().Size() : engine::Vec2{750.0f, 1334.0f};
    viewer.SetSize(screen);
    viewer.AddComponent<engine::Image>().SetColor({0, 0, 0, 1});
    auto& close = viewer.AddComponent<engine::Button>();
    close.OnClick()
        .Subscribe([self = engine::Handle<GalleryScreen>(this)](rx::Unit) {
            if (auto* gallery = self.Get()) gallery->CloseView();
        })
        .AddTo(close);
    // Must stay the viewer's last child: View finds the still through Children().back().
    viewer.CreateChild("Still").SetSize(screen);
    viewer_ = viewer;
    viewer.SetActive(false);
    return viewer;
}

bool GalleryScreen::View(const std::string& picture) {
    auto it = std::find_if(items_.begin(), items_.end(),
                           [&](const GalleryItem& item) { return item.picture == picture; });
    // Checked here as well as on the button, since View can also be called directly.
    if (it == items_.end() || !it->seen) return false;
    engine::SceneObject& viewer = Viewer();
    engine::SceneObject& still = *viewer.Children().back();
    // A fresh picture component each time, so a late answer for the last still is ignored.
    if (auto* old = still.GetComponent<engine::RawImage>()) GetWorld().Destroy(*old);
    auto& image = still.AddComponent<engine::RawImage>();
    // Black like the viewer's ground, so the screen stays plain until the texture arrives.
    image.SetColor({0, 0, 0, 1});
    // Undoes the size that fitting the previous picture gave the still.
    still.SetSize(viewer.Size());
    LoadInto(picture, image, viewer.Size());
    // Without _list the cells are children of the same owner and may have been created after the
    // viewer, so it has to be moved behind them in the order to be drawn on top.
    viewer.SetAsLastSibling();
    viewer.SetActive(true);
    viewing_ = picture;
    // Published last, so listeners already find IsViewing and Viewing up to date.
    view_.OnNext(picture);
    return true;
}

bool GalleryScreen::IsViewing() const {
    const engine::SceneObject* viewer = viewer_.Get();
    return viewer && !viewer->IsDestroying() && viewer->ActiveSelf();
}

// Works before a viewer was ever made and may be repeated; it runs on opening and on closing the
// screen.
void GalleryScreen::CloseView() {
    if (engine::SceneObject* viewer = viewer_.Get()) viewer->SetActive(false);
    viewing_.clear();
}

}  // namespace scenario
