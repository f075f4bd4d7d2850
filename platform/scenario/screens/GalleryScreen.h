#pragma once
// The engine's gallery: the event stills in a grid, those the player has seen shown at their
// own aspect and choosable, the others as locked frames. A tap on a still shows it full screen
// (kept at its aspect on a dark ground); another tap closes it. What was seen comes from the
// system save data.
//
//   gallery._eventPictures = {"EvBeach", "EvFestival"};   // a template sets these
//   gallery.SetSaveManager(&saves);
//   gallery.SetPictureSource([&](const std::string& label, auto done) { Load(label, done); });
//   gallery.OnView().Subscribe([&](const std::string& picture) { ... });
//   gallery.Open(&title);                // reads what was seen each time it opens
//
// Cells are built in code under `_list` as "Picture<i>": a frame (Image, Button interactable
// only when seen) holding a "Still" RawImage fitted inside it at the picture's aspect, or a
// "Locked" label. A GridLayoutGroup on `_list` (the stock template's, in a scroll list) places
// them at its cell size; without one they are placed in `_columns` columns of `_cellAspect`. The
// full-screen view is the child "Viewer" of the screen (Image, Button, a "Still" RawImage).
// Pictures come from the picture source (the starter gives the story's own: the file setting's
// picture through the graphic manager), else from engine::Resources::Current() at `_picturePrefix`
// + name; they may arrive later, and a cell rebuilt or closed before simply ignores them. With
// `_eventPictures` empty, every seen picture is listed. A save manager set directly is held by a
// handle (none once it is gone); SetSaves reads through the ScenarioSaves instead. An unreadable
// system record lists nothing as seen (SaveManager keeps the record). Not supported: paging,
// pictures with variants, zooming the full-screen view.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Button.h"
#include "platform/engine/Handle.h"
#include "platform/engine/RawImage.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/TextLabel.h"
#include "platform/engine/Texture.h"
#include "platform/rx/Observable.h"
#include "platform/rx/Subject.h"
#include "platform/scenario/saves/SaveManager.h"
#include "platform/scenario/screens/ScreenView.h"

namespace scenario {

class ScenarioSaves;

struct GalleryItem {
    std::string picture;
    bool seen = false;
    bool operator==(const GalleryItem&) const = default;
};

class GalleryScreen : public ScreenView {
public:
    using TexturePtr = std::shared_ptr<const engine::Texture>;
    // Calls `done` with the still of a file label (null when there is none), now or later.
    using PictureSource =
        std::function<void(const std::string& label, std::function<void(TexturePtr)> done)>;

    void SetSaveManager(engine::Handle<SaveManager> saves) { saves_ = saves; }
    // Reads through the saves' manager at each refresh: none once they are closed or gone.
    void SetSaves(ScenarioSaves* saves);
    void SetPictureSource(PictureSource source) { source_ = std::move(source); }
    // What the screen reads now: the saves' manager, else the one set.
    SaveManager* CurrentSaveManager() const;
    void Refresh();
    const std::vector<GalleryItem>& Items() const { return items_; }
    // Shows a seen picture full screen and publishes its name; false for one not seen or not
    // listed.
    bool View(const std::string& picture);
    bool IsViewing() const;
    // The picture shown full screen, or "".
    const std::string& Viewing() const { return viewing_; }
    void CloseView();
    rx::Observable<std::string> OnView() const { return view_.AsObservable(); }

    // The largest size of `picture`'s aspect that fits in `box` (the box itself without one).
    static engine::Vec2 FitInside(engine::Vec2 box, const engine::Texture* picture);

    std::vector<std::string> _eventPictures;
    std::string _picturePrefix;  // resource folder of the pictures, e.g. "Textures/Event/"
    engine::Handle<engine::SceneObject> _list;
    engine::Handle<engine::Button> _btnBack;
    engine::Handle<engine::TextLabel> _textEmpty;  // shown while nothing is listed
    int _columns = 3;
    float _cellAspect = 1334.0f / 750.0f;  // a cell's height over its width: the screen's

protected:
    void OnOpenScreen() override;
    void OnCloseScreen() override { CloseView(); }

private:
    // Loads the still of `label` into `target`, fitted inside `box`.
    void LoadInto(const std::string& label, engine::RawImage& target, engine::Vec2 box);
    engine::SceneObject& Viewer();

    engine::Handle<SaveManager> saves_;
    engine::Handle<ScenarioSaves> scenarioSaves_;
    PictureSource source_;
    std::vector<GalleryItem> items_;
    std::vector<engine::Handle<engine::SceneObject>> rows_;
    engine::Handle<engine::SceneObject> viewer_;
    std::string viewing_;
    bool bound_ = false;
    rx::Subject<std::string> view_;
};

}  // namespace scenario
