#pragma once
// The two collection buttons the start selection and the in-game menu share: each is behind
// its unlock flag ("CLEAR_flag2" for the database collection, "Catalog_flag" for the costume
// one), shows its unlocked or its locked picture, and on a press opens its collection or the
// NotReleasedDatabase / NotReleasedCatalog dialog.
//
//   CollectionButtons buttons_{CollectionButtons::Opening::OverTheScreen};
//   buttons_.Bind(*this, {_btnGallery, _imgGallery, _imgGalleryLock, &DatabaseMenuPanel},
//                 {_btnCatalog, _imgCatalog, _imgCatalogLock, &CostumeMenuPanel});
//   buttons_.Refresh(engine->Params());   // at every showing: the flags read again
//
// The flags are as the last Refresh read them. The start selection opens a collection over
// itself; the menu closes and opens it in its place (Back comes back to either). A collection
// whose screen is not set logs one line and nothing opens. The subscriptions live in the
// screen's bag, so the screen that holds this must own it.
#include <string_view>

#include "game/dialogs/DialogSetting.h"
#include "platform/engine/Button.h"
#include "platform/engine/Handle.h"
#include "platform/engine/SceneObject.h"
#include "platform/rx/ReactiveProperty.h"
#include "platform/scenario/screens/ScreenView.h"

namespace scenario {
class ScenarioParams;
}

class CollectionButtons {
public:
    enum class Opening { OverTheScreen, InItsPlace };

    // One collection's button, its two pictures and the screen's field naming its screen.
    struct Collection {
        engine::Handle<engine::Button> button;
        engine::Handle<engine::SceneObject> unlocked;
        engine::Handle<engine::SceneObject> locked;
        const engine::Handle<scenario::ScreenView>* screen = nullptr;
    };

    explicit CollectionButtons(Opening opening) : opening_(opening) {}

    // Once; a second call does nothing.
    void Bind(scenario::ScreenView& owner, Collection database, Collection costume);
    // Both flags from `params`, published even when unchanged; null reads them as locked.
    void Refresh(const scenario::ScenarioParams* params);

    const rx::ReactiveProperty<bool>& IsReleasedDatabase() const { return database_; }
    const rx::ReactiveProperty<bool>& IsReleasedCostume() const { return costume_; }

private:
    void Follow(rx::ReactiveProperty<bool>& released, const Collection& collection);
    void Press(bool released, const Collection& collection, DialogSetting::Type lockedDialog,
               std::string_view what);

    Opening opening_;
    scenario::ScreenView* owner_ = nullptr;
    rx::ReactiveProperty<bool> database_{false};
    rx::ReactiveProperty<bool> costume_{false};
};
