#pragma once
// The engine's save screen, opened during play: one row per slot (1.._slotCount), each with
// the picture of the scene, the date and time and the page's first characters; an empty slot
// says so. Choosing an empty slot saves at once; a stored one asks first (the ScenarioUi's
// two-button dialog) and is overwritten only on yes.
//
//   save.SetSaves(&saves);
//   save.Open(&mainGame);                // draws the scene's thumbnail first, then shows
//   save.Choose(2);                      // as a tap on row 2 does
//
// The thumbnail is drawn when the screen opens, before it shows, through the
// services::SceneCapture the host installed, leaving out the screen itself and every object
// marked LeftOutOfThumbnail (the quick menu); without a capture the slot is saved without a
// picture and nothing is reported. So the save itself only writes: the drawing is not in the
// frame of the tap. Rows are built in code under `_list` (the stock template's scroll list)
// as "Slot<n>" (Image, Button, a
// "Thumb" RawImage and a "Text" TextLabel). A slot that cannot be read (damaged, from a newer
// build) is listed with the reason and can be overwritten after the question.
// Not supported: deleting slots, naming a save, paging through many slots.
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Button.h"
#include "platform/engine/Handle.h"
#include "platform/engine/SceneObject.h"
#include "platform/rx/Observable.h"
#include "platform/rx/Subject.h"
#include "platform/scenario/saves/SaveManager.h"
#include "platform/scenario/saves/SaveThumbnail.h"
#include "platform/scenario/screens/SceneThumbnail.h"
#include "platform/scenario/screens/ScreenView.h"

namespace scenario {

class ScenarioSaves;

class SaveScreen : public ScreenView {
public:
    static constexpr int kThumbnailWidth = SceneThumbnail::kWidth;
    static constexpr int kThumbnailHeight = SceneThumbnail::kHeight;

    void SetSaves(ScenarioSaves* saves);
    // Draws the thumbnail (see the header note), then opens.
    void Open(ScreenView* opener = nullptr) override;

    // Reads the slots again and rebuilds the rows (Open does it).
    void Refresh();
    // A tap on the slot's row: saves into an empty slot, asks before replacing a stored one.
    // True when it saved now.
    bool Choose(int slot);
    // Saves into the slot with the thumbnail drawn at Open, without asking.
    bool SaveInto(int slot);
    // The row text of slot `slot` (its info when stored), as shown.
    std::string RowText(int slot, const SaveSlotInfo* info) const;
    const std::optional<SaveThumbnail>& Thumbnail() const { return thumbnail_; }
    // The slot number after each save.
    rx::Observable<int> OnSaved() const { return saved_.AsObservable(); }

    engine::Handle<engine::SceneObject> _list;
    engine::Handle<engine::Button> _btnBack;
    int _slotCount = 6;
    float _rowHeight = 150.0f;

protected:
    void OnOpenScreen() override;

private:
    void CaptureScene();
    SaveManager* Manager() const;

    engine::Handle<ScenarioSaves> saves_;
    std::optional<SaveThumbnail> thumbnail_;
    std::vector<SaveSlotInfo> slots_;
    std::vector<engine::Handle<engine::SceneObject>> rows_;
    bool bound_ = false;
    rx::Subject<int> saved_;
};

}  // namespace scenario
