/*
 * Drives two collection buttons from two unlock flags. Bind must come first, because Follow and
 * Press use the owner it stores. Refresh publishes the flags through two reactive properties;
 * Follow turns each value into pictures, and Press uses the current value to choose between the
 * collection's screen and the locked dialog.
 */
#include "game/screens/CollectionButtons.h"

#include <string>

#include "game/dialogs/Dialog.h"
#include "platform/engine/Log.h"
#include "platform/rx/Rx.h"
#include "platform/scenario/params/ScenarioParams.h"
#include "platform/scenario/screens/ScenarioUi.h"

namespace {

constexpr std::string_view kDatabaseFlag = "CLEAR_flag2";
constexpr std::string_view kCostumeFlag = "Catalog_flag";

// Refresh publishes unchanged values too, so a picture already in the wanted state is left alone.
void Show(const engine::Handle<engine::SceneObject>& picture, bool shown) {
    if (engine::SceneObject* o = picture.Get(); o && o->ActiveSelf() != shown) o->SetActive(shown);
}

}  // namespace

void CollectionButtons::Bind(scenario::ScreenView& owner, Collection database, Collection costume) {
    // A second set of subscriptions would make one press act twice.
    if (owner_) return;
    owner_ = &owner;
    auto press = [this, &owner](const Collection& collection, rx::ReactiveProperty<bool>& released,
                                DialogSetting::Type lockedDialog, std::string_view what) {
        if (engine::Button* b = collection.button.Get())
            b->OnClick()
                .Subscribe([this, collection, &released, lockedDialog, what](rx::Unit) {
                    Press(released.Value(), collection, lockedDialog, what);
                })
                .AddTo(owner);
    };
    press(database, database_, DialogSetting::Type::NotReleasedDatabase, "database collection");
    press(costume, costume_, DialogSetting::Type::NotReleasedCatalog, "costume collection");
    Follow(database_, database);
    Follow(costume_, costume);
}

void CollectionButtons::Follow(rx::ReactiveProperty<bool>& released, const Collection& collection) {
    released.AsObservable()
        .Subscribe([unlocked = collection.unlocked, locked = collection.locked](bool on) {
            Show(unlocked, on);
            Show(locked, !on);
        })
        .AddTo(*owner_);
}

void CollectionButtons::Refresh(const scenario::ScenarioParams* params) {
    // A flag that is missing from the parameters counts as locked.
    costume_.SetValueAndForceNotify(params && params->GetBool(kCostumeFlag).value_or(false));
    database_.SetValueAndForceNotify(params && params->GetBool(kDatabaseFlag).value_or(false));
}

void CollectionButtons::Press(bool released, const Collection& collection,
                              DialogSetting::Type lockedDialog, std::string_view what) {
    scenario::ScreenView& owner = *owner_;
    if (!released) {
        scenario::ScenarioUi* ui = scenario::ScenarioUi::Find(owner.GetWorld());
        // Without a ScenarioUi the dialog goes under the screen's own object.
        Dialog::ShowAsObservable(ui ? ui->Transform() : owner.Owner(), lockedDialog)
            .Subscribe([](Dialog*) {})
            .AddTo(owner);
        return;
    }
    scenario::ScreenView* screen = collection.screen ? collection.screen->Get() : nullptr;
    if (!screen) {
        engine::Log::Info(owner.ScreenName() + ": the scene has no " + std::string(what) +
                          " screen yet");
        return;
    }
    // The owner closes before the collection opens, yet is still passed to Open as the screen to
    // come back to.
    if (opening_ == Opening::InItsPlace) owner.Close();
    screen->Open(&owner);
}
