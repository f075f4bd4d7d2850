/*
 * Runs the in-game menu's buttons: settings, two collection menus, the way back and the return to
 * the title. Bind looks up the collection menus left unset and connects the buttons, once; each
 * opening then goes through DoOpen, which hands the engine's parameters to collections_. The
 * settings and title screens are looked up only when their button is pressed.
 */
#include "game/screens/MenuPanel.h"

#include <string>

#include "game/dialogs/Dialog.h"
#include "game/screens/CostumeMenuPanel.h"
#include "game/screens/DatabaseMenuPanel.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "platform/rx/Rx.h"
#include "platform/scenario/runtime/ScenarioEngine.h"
#include "platform/scenario/runtime/ScenarioStarter.h"
#include "platform/scenario/screens/ScenarioUi.h"
#include "platform/scenario/screens/ScreenManager.h"

namespace {

engine::Handle<engine::SceneObject> ObjectOf(const engine::Handle<engine::Image>& image) {
    // An unset image gives an empty handle.
    engine::Image* i = image.Get();
    return i ? engine::Handle<engine::SceneObject>(i->Owner()) : nullptr;
}

}  // namespace

void MenuPanel::RegisterType(engine::ComponentRegistry& registry) {
    registry.Register<MenuPanel>("MenuPanel")
        .Field("engine", &MenuPanel::engine)
        .Field("_btnSound", &MenuPanel::_btnSound)
        .Field("_btnGallery", &MenuPanel::_btnGallery)
        .Field("_btnCatalog", &MenuPanel::_btnCatalog)
        .Field("_btnTitle", &MenuPanel::_btnTitle)
        .Field("_btnBack", &MenuPanel::_btnBack)
        .Field("_imgGallery", &MenuPanel::_imgGallery)
        .Field("_imgGalleryLock", &MenuPanel::_imgGalleryLock)
        .Field("_imgCatalog", &MenuPanel::_imgCatalog)
        .Field("_imgCatalogLock", &MenuPanel::_imgCatalogLock)
        .Field("config", &MenuPanel::config)
        .Field("TitlePanel", &MenuPanel::TitlePanel)
        .Field("DatabaseMenuPanel", &MenuPanel::DatabaseMenuPanel)
        .Field("CostumeMenuPanel", &MenuPanel::CostumeMenuPanel);
}

scenario::ScenarioEngine* MenuPanel::Engine() {
    if (scenario::ScenarioEngine* cached = engine.Get()) return cached;
    engine = GetWorld().FindObjectOfType<scenario::ScenarioEngine>(true);
    return engine.Get();
}

void MenuPanel::Bind() {
    // OnOpenScreen comes here at each opening, so without the flag each one would add another set
    // of subscriptions.
    if (bound_) return;
    bound_ = true;
    if (const auto* screens = Owner().GetComponentInParent<scenario::ScreenManager>()) {
        // A menu set in the scene is kept. The fields carry the names of their types, so the types
        // must be written with their namespace here.
        if (!DatabaseMenuPanel)
            DatabaseMenuPanel = screens->First<Scripts::UI::DatabaseMenuPanel>();
        if (!CostumeMenuPanel) CostumeMenuPanel = screens->First<Scripts::UI::CostumeMenuPanel>();
    }
    // The action gets the menu as an argument, so the lambdas below capture nothing; an unset
    // button is skipped.
    auto on = [this](const engine::Handle<engine::Button>& button, auto action) {
        if (engine::Button* b = button.Get())
            b->OnClick().Subscribe([this, action](rx::Unit) { action(*this); }).AddTo(*this);
    };
    on(_btnSound, [](MenuPanel& menu) {
        if (scenario::ScreenView* settings = menu.Config()) {
            // In the menu's place: the screens are drawn in the order they were laid out.
            menu.Close();
            settings->Open(&menu);
        }
    });
    on(_btnTitle, [](MenuPanel& menu) { menu.BackTitle(); });
    on(_btnBack, [](MenuPanel& menu) { menu.Back(); });
    collections_.Bind(
        *this, {_btnGallery, ObjectOf(_imgGallery), ObjectOf(_imgGalleryLock), &DatabaseMenuPanel},
        {_btnCatalog, ObjectOf(_imgCatalog), ObjectOf(_imgCatalogLock), &CostumeMenuPanel});
}

void MenuPanel::OnOpenScreen() {
    // A screen laid out inactive has not started when it first opens.
    Bind();
    DoOpen();
}

void MenuPanel::DoOpen() {
    scenario::ScenarioEngine* e = Engine();
    // Without an engine the collections are still refreshed, with null for the parameters.
    collections_.Refresh(e ? &e->Params() : nullptr);
}

void MenuPanel::BackTitle() {
    // The story is left first. The game screen that opened this menu is then closed along with it,
    // so that neither stays open under the title, which opens last and without an opener.
    if (scenario::ScenarioEngine* e = Engine()) e->LeaveStory();
    scenario::ScreenView* title = Title();
    if (scenario::ScreenView* game = PrevView()) game->Close();
    Close();
    if (title) title->Open();
}

scenario::ScreenView* MenuPanel::Config() {
    // Tries the screen already set, then the engine's screen manager, then the one above this
    // object. What is found is kept; a failed search leaves the handle empty and is repeated on
    // the next call.
    if (scenario::ScreenView* screen = config.Get()) return screen;
    scenario::ScenarioEngine* e = Engine();
    scenario::ScreenManager* screens = e ? e->Screens() : nullptr;
    if (!screens) screens = Owner().GetComponentInParent<scenario::ScreenManager>();
    if (screens) config = screens->Find(ConfigScreenName);
    return config.Get();
}

scenario::ScreenView* MenuPanel::Title() {
    if (scenario::ScreenView* screen = TitlePanel.Get()) return screen;
    // The title found here is not stored in TitlePanel, so an unset field means a search on each
    // call.
    if (auto* starter = GetWorld().FindObjectOfType<scenario::ScenarioStarter>(true))
        return starter->title.Get();
    return nullptr;
}
