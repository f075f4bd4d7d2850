#pragma once
// The quick menu of the main game screen and the reader's conventions around it: a bar of
// ログ (the backlog), オート, スキップ, セーブ, ロード, 設定 and the game's menu, the window hidden
// to look at the picture, and the keys and the mouse of the desktop.
//
//   auto& quick = mainGameObject.AddComponent<scenario::QuickMenu>();   // a template sets it
//   quick._btnAuto = &autoButton;            // and the other buttons, the bar and the screen
//   quick.OpenOver("ConfigScreen");          // what 設定 does; its Back() returns to the game
//
// ログ, セーブ, ロード and 設定 open the screens named BacklogScreen, SaveScreen, LoadScreen and
// ConfigScreen (found through the ScreenManager above, or anywhere in the loaded scenes) over
// the game, with the game as their opener; a name the scene has no screen for does nothing.
// The menu button opens the screen named `_menuScreen` and is hidden when the scene has none.
// While a screen opened here is open, and while the window is hidden, the story is suspended
// (ScenarioEngine::SetSuspended), so neither taps on that screen nor auto mode turn its pages.
// オート and スキップ switch the engine's modes; their buttons show the mode on in `_colorOn`
// with labels in `_textOn` (the engine may end skip by itself at unread text or choices).
//
// A tap on the bar between its buttons, or the right mouse button, hides the message window
// and the bar; the next tap, right click or key shows them again and does nothing else.
// Escape opens the menu (the game's, else the config screen) and closes a screen opened
// here; the wheel turned up opens the backlog. Enter, Space and Control are the engine's.
// Not supported: remapping keys, fading the window in and out.
#include <string>
#include <string_view>

#include "platform/engine/Button.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Vec2.h"

namespace engine {
class ComponentRegistry;
}  // namespace engine

namespace scenario {

class MainGameScreen;
class ScenarioEngine;
class ScreenView;

class QuickMenu : public engine::Component {
public:
    static constexpr std::string_view kBacklogScreen = "BacklogScreen";
    static constexpr std::string_view kSaveScreen = "SaveScreen";
    static constexpr std::string_view kLoadScreen = "LoadScreen";
    static constexpr std::string_view kConfigScreen = "ConfigScreen";

    // "QuickMenu" with its fields; a second call does nothing.
    static void RegisterType(engine::ComponentRegistry& registry);

    // Opens the screen of that name over the game; null when the scene has none.
    ScreenView* OpenOver(std::string_view screenName);
    // The screen opened over the game while it is open (or the one it opened in its place,
    // as the menu opens the settings), else null.
    ScreenView* Over() const;
    // The game's menu screen, or null.
    ScreenView* MenuScreen() const;
    void OpenMenu();

    void ToggleAuto();
    void ToggleSkip();
    bool IsWindowHidden() const { return hidden_; }
    void HideWindow();
    void ShowWindow();

    MainGameScreen* MainGame() const;
    ScenarioEngine* Engine() const;

    engine::Handle<MainGameScreen> _mainGame;  // unset: the MainGameScreen on this object
    engine::Handle<engine::SceneObject> _bar;  // a Button on it takes taps between the buttons
    engine::Handle<engine::Button> _btnLog;
    engine::Handle<engine::Button> _btnAuto;
    engine::Handle<engine::Button> _btnSkip;
    engine::Handle<engine::Button> _btnSave;
    engine::Handle<engine::Button> _btnLoad;
    engine::Handle<engine::Button> _btnConfig;
    engine::Handle<engine::Button> _btnMenu;
    std::string _menuScreen;  // "" : the game has no menu
    engine::Color _colorOn{0.66f, 0.25f, 0.37f, 1.0f};
    engine::Color _textOn = engine::Color::White();

protected:
    void Start() override { Bind(); }
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void LateUpdate() override;

private:
    struct ModeLook {
        engine::Color image = engine::Color::White();
        engine::Color text = engine::Color::White();
        bool shownOn = false;
        bool read = false;
    };
    void Bind();
    ScreenView* FindScreen(std::string_view name) const;
    void ShowMode(const engine::Handle<engine::Button>& button, ModeLook& look, bool on);
    // Holds the story while the window is hidden or a screen is over it.
    void Hold(bool hold);

    bool bound_ = false;
    bool hidden_ = false;
    bool holding_ = false;
    engine::Handle<ScreenView> over_;
    ModeLook autoLook_;
    ModeLook skipLook_;
};

}  // namespace scenario
