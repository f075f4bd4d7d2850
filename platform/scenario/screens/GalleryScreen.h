#pragma once
// The engine's gallery: the event pictures, those the player has seen shown and choosable,
// the others locked. What was seen comes from the system save data.
//
//   gallery._eventPictures = {"ev_beach", "ev_festival"};   // a template sets these
//   gallery.SetSaveManager(&saves);
//   gallery.OnView().Subscribe([&](const std::string& picture) { ShowLarge(picture); });
//   gallery.Open(&title);                // reads what was seen each time it opens
//
// Rows are built in code under `_list` as "Picture<i>": an Image (the picture loaded from
// `_picturePrefix` + name through engine::Resources::Current() when seen) and a Button that is
// interactable only when seen. With `_eventPictures` empty, every seen picture is listed. A
// save manager set directly is held by a handle (none once it is gone); SetSaves reads
// through the ScenarioSaves instead. An unreadable system record lists nothing as seen
// (SaveManager keeps the record).
// Not supported: paging, pictures with variants.
#include <string>
#include <vector>

#include "platform/engine/Button.h"
#include "platform/engine/Handle.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/TextLabel.h"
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
    void SetSaveManager(engine::Handle<SaveManager> saves) { saves_ = saves; }
    // Reads through the saves' manager at each refresh: none once they are closed or gone.
    void SetSaves(ScenarioSaves* saves);
    // What the screen reads now: the saves' manager, else the one set.
    SaveManager* CurrentSaveManager() const;
    void Refresh();
    const std::vector<GalleryItem>& Items() const { return items_; }
    // Publishes a seen picture's name; false for one not seen or not listed.
    bool View(const std::string& picture);
    rx::Observable<std::string> OnView() const { return view_.AsObservable(); }

    std::vector<std::string> _eventPictures;
    std::string _picturePrefix;  // resource folder of the pictures, e.g. "Textures/Event/"
    engine::Handle<engine::SceneObject> _list;
    engine::Handle<engine::Button> _btnBack;
    engine::Handle<engine::TextLabel> _textEmpty;  // shown while nothing is listed
    int _columns = 3;

protected:
    void OnOpenScreen() override;

private:
    engine::Handle<SaveManager> saves_;
    engine::Handle<ScenarioSaves> scenarioSaves_;
    std::vector<GalleryItem> items_;
    std::vector<engine::Handle<engine::SceneObject>> rows_;
    bool bound_ = false;
    rx::Subject<std::string> view_;
};

}  // namespace scenario
