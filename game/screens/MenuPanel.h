#pragma once
// The in-game menu: the settings, the two collections (each behind its unlock flag), back to
// the title with an auto-save, and back to the game.
//
//   quickMenu.OpenMenu();        // the quick bar's メニュー and the header's button open it
//   menu.DoOpen();               // runs at every opening: the unlock flags read again
//   menu.BackTitle();            // auto-save, the story stops, the title opens
//
// The database collection opens when "CLEAR_flag2" is true and the costume collection when
// "Catalog_flag" is, as read at the last opening; a locked one shows the NotReleasedDatabase
// or NotReleasedCatalog dialog. `config` is the engine's settings screen and `TitlePanel` the
// game's title; unset, they are the screen named ConfigScreen and the ScenarioStarter's title.
// The settings and the collections open in the menu's place and come back to it
// (CollectionButtons). An unlocked collection whose screen the scene does not have yet logs
// one line and stays on the menu.
// Not supported: opening it with no game screen under it (BackTitle then only stops the story).
#include <string_view>

#include "game/screens/CollectionButtons.h"
#include "platform/engine/Button.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Image.h"
#include "platform/rx/ReactiveProperty.h"
#include "platform/scenario/screens/ScreenView.h"

namespace engine {
class ComponentRegistry;
}

namespace scenario {
class ScenarioEngine;
}

class MenuPanel : public scenario::ScreenView {
public:
    static constexpr std::string_view ConfigScreenName = "ConfigScreen";

    // The engine in the loaded scenes, found on first use when `engine` is unset.
    scenario::ScenarioEngine* Engine();

    // The unlock state from the parameters, published even when unchanged.
    void DoOpen();
    void BackTitle();

    bool IsReleasedDatabase() const { return collections_.IsReleasedDatabase().Value(); }
    bool IsReleasedCostume() const { return collections_.IsReleasedCostume().Value(); }

    // "MenuPanel" with its fields.
    static void RegisterType(engine::ComponentRegistry& registry);

    engine::Handle<scenario::ScenarioEngine> engine;
    engine::Handle<engine::Button> _btnSound;
    engine::Handle<engine::Button> _btnGallery;
    engine::Handle<engine::Button> _btnCatalog;
    engine::Handle<engine::Button> _btnTitle;
    engine::Handle<engine::Button> _btnBack;
    engine::Handle<engine::Image> _imgGallery;
    engine::Handle<engine::Image> _imgGalleryLock;
    engine::Handle<engine::Image> _imgCatalog;
    engine::Handle<engine::Image> _imgCatalogLock;
    engine::Handle<scenario::ScreenView> config;
    engine::Handle<scenario::ScreenView> TitlePanel;
    engine::Handle<scenario::ScreenView> DatabaseMenuPanel;
    engine::Handle<scenario::ScreenView> CostumeMenuPanel;

protected:
    void Start() override { Bind(); }
    void OnOpenScreen() override;

private:
    void Bind();
    scenario::ScreenView* Config();
    scenario::ScreenView* Title();

    CollectionButtons collections_{CollectionButtons::Opening::InItsPlace};
    bool bound_ = false;
};
