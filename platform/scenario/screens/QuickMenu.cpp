/*
 * Puts shortcut buttons and the desktop's keys and mouse in front of the running story, and holds
 * the story while the player looks at something else. Bind connects the buttons once; those for
 * screens lead to OpenOver, which opens the screen with the game as opener and remembers it in
 * over_. Update turns keys into the same calls, and LateUpdate works out afresh from hidden_ and
 * Over() whether the story is held. Hold alone tells the engine, so holding_ mirrors the last
 * state sent. Opening and hiding hold at once, while release waits for LateUpdate or OnDisable.
 */
#include "platform/scenario/screens/QuickMenu.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Image.h"
#include "platform/engine/Input.h"
#include "platform/engine/ModalPanel.h"
#include "platform/engine/TextLabel.h"
#include "platform/engine/World.h"
#include "platform/rx/Rx.h"
#include "platform/scenario/runtime/ScenarioEngine.h"
#include "platform/scenario/screens/MainGameScreen.h"
#include "platform/scenario/screens/ScreenManager.h"
#include "platform/scenario/screens/ScreenView.h"

namespace scenario {

void QuickMenu::RegisterType(engine::ComponentRegistry& registry) {
    if (registry.Find("QuickMenu")) return;
    registry.Register<QuickMenu>("QuickMenu")
        .Field("_mainGame", &QuickMenu::_mainGame)
        .Field("_bar", &QuickMenu::_bar)
        .Field("_btnLog", &QuickMenu::_btnLog)
        .Field("_btnAuto", &QuickMenu::_btnAuto)
        .Field("_btnSkip", &QuickMenu::_btnSkip)
        .Field("_btnSave", &QuickMenu::_btnSave)
        .Field("_btnLoad", &QuickMenu::_btnLoad)
        .Field("_btnConfig", &QuickMenu::_btnConfig)
        .Field("_btnMenu", &QuickMenu::_btnMenu)
        .Field("_menuScreen", &QuickMenu::_menuScreen)
        .Field("_colorOn", &QuickMenu::_colorOn)
        .Field("_textOn", &QuickMenu::_textOn);
}

MainGameScreen* QuickMenu::MainGame() const {
    if (MainGameScreen* game = _mainGame.Get()) return game;
    return Owner().GetComponent<MainGameScreen>();
}

ScenarioEngine* QuickMenu::Engine() const {
    MainGameScreen* game = MainGame();
    return game ? game->Engine() : nullptr;
}

// Runs from Start, so the button handles have to be set before then: one still unset is skipped,
// and bound_ keeps a later call from trying again. The guard also stops a second subscription,
// which would make one tap toggle a mode twice.
void QuickMenu::Bind() {
    if (bound_) return;
    bound_ = true;
    auto on = [this](const engine::Handle<engine::Button>& button, auto action) {
        if (engine::Button* b = button.Get())
            b->OnClick().Subscribe([this, action](rx::Unit) { action(*this); }).AddTo(*this);
    };
    on(_btnLog, [](QuickMenu& q) { q.OpenOver(kBacklogScreen); });
    on(_btnAuto, [](QuickMenu& q) { q.ToggleAuto(); });
    on(_btnSkip, [](QuickMenu& q) { q.ToggleSkip(); });
    on(_btnSave, [](QuickMenu& q) { q.OpenOver(kSaveScreen); });
    on(_btnLoad, [](QuickMenu& q) { q.OpenOver(kLoadScreen); });
    on(_btnConfig, [](QuickMenu& q) { q.OpenOver(kConfigScreen); });
    on(_btnMenu, [](QuickMenu& q) { q.OpenMenu(); });
    if (engine::SceneObject* bar = _bar.Get())
        if (auto* button = bar->GetComponent<engine::Button>())
            button->OnClick().Subscribe([this](rx::Unit) { HideWindow(); }).AddTo(*this);
}

void QuickMenu::OnEnable() {
    // The scene's screens are all there by the time the game opens; asked again each time.
    if (engine::Button* menu = _btnMenu.Get()) {
        const bool shown = MenuScreen() != nullptr;
        // Touches the object only when its state differs. An empty _menuScreen finds no screen, so
        // the button goes away.
        if (menu->Owner().ActiveSelf() != shown) menu->Owner().SetActive(shown);
    }
}

void QuickMenu::OnDisable() {
    // The game screen closed (back to the title, say): nothing of ours holds the story now.
    if (hidden_) ShowWindow();
    // LateUpdate does not run on a disabled component, and ShowWindow leaves the hold in place, so
    // the story has to be released here or it would stay suspended.
    Hold(false);
}

// Asks the engine's ScreenManager first, then one among this object's parents, and searches the
// loaded scenes only when the manager has no such screen. An empty name gives null.
ScreenView* QuickMenu::FindScreen(std::string_view name) const {
    if (name.empty()) return nullptr;
    ScenarioEngine* engine = Engine();
    ScreenManager* screens = engine ? engine->Screens() : nullptr;
    if (!screens) screens = Owner().GetComponentInParent<ScreenManager>();
    if (screens)
        if (ScreenView* screen = screens->Find(name)) return screen;
    for (ScreenView* screen : GetWorld().FindObjectsOfType<ScreenView>(true))
        if (!screen->IsDestroying() && screen->ScreenName() == name) return screen;
    return nullptr;
}

ScreenView* QuickMenu::OpenOver(std::string_view screenName) {
    ScreenView* screen = FindScreen(screenName);
    MainGameScreen* game = MainGame();
    // The game cannot be opened over itself: it would become its own opener.
    if (!screen || screen == game) return nullptr;
    // Update looks at hidden_ before it looks at Over(), so a window left hidden would swallow the
    // first Escape meant for the new screen.
    if (hidden_) ShowWindow();
    screen->Open(game);
    over_ = engine::Handle<ScreenView>(screen);
    Hold(true);  // at once: the tap that opened it must not reach the page
    return screen;
}

ScreenView* QuickMenu::Over() const {
    ScreenView* screen = over_.Get();
    if (!screen || screen->IsDestroying()) return nullptr;
    if (screen->IsOpen()) return screen;
    // A screen it went on to in its place (the game's menu opening the settings) is over the
    // game as well, until it comes back.
    ScenarioEngine* engine = Engine();
    ScreenManager* screens = engine ? engine->Screens() : nullptr;
    ScreenView* now = screens ? screens->Current() : nullptr;
    int steps = 0;
    // Walks back through the openers of the current screen. If the menu was opened here and went
    // on to the settings, over_ is the menu and the current screen is the settings; its PrevView
    // is the menu, so the settings are returned and Escape closes them first. The limit of 8 steps
    // ends the walk if the openers form a loop.
    for (ScreenView* s = now ? now->PrevView() : nullptr; s && steps < 8;
         s = s->PrevView(), ++steps)
        if (s == screen) return now;
    return nullptr;
}

ScreenView* QuickMenu::MenuScreen() const {
    return FindScreen(_menuScreen);
}

void QuickMenu::OpenMenu() {
    // OpenOver returns null when there is no menu screen, and the config screen takes its place.
    if (!OpenOver(_menuScreen)) OpenOver(kConfigScreen);
}

// Auto and skip exclude each other here. The mode is read back after the switch, and the other is
// ended only if this one is now on: with skip on, a tap on auto leaves auto on and skip off.
void QuickMenu::ToggleAuto() {
    if (ScenarioEngine* engine = Engine()) {
        engine->SetAutoMode(!engine->IsAutoMode());
        if (engine->IsAutoMode()) engine->SetSkip(false);
    }
}

void QuickMenu::ToggleSkip() {
    if (ScenarioEngine* engine = Engine()) {
        engine->SetSkip(!engine->IsSkipMode());
        if (engine->IsSkipMode()) engine->SetAutoMode(false);
    }
}

void QuickMenu::HideWindow() {
    hidden_ = true;
    if (MainGameScreen* game = MainGame()) game->SetWindowHidden(true);
    if (engine::SceneObject* bar = _bar.Get()) bar->SetActive(false);
    Hold(true);
}

void QuickMenu::ShowWindow() {
    hidden_ = false;
    if (MainGameScreen* game = MainGame()) game->SetWindowHidden(false);
    if (engine::SceneObject* bar = _bar.Get()) bar->SetActive(true);
    // The story goes on at LateUpdate: the tap that showed the window is not the page's.
}

// Passes on changes only, so LateUpdate can call it every frame. A direct SetSuspended elsewhere
// in this class would leave holding_ out of step.
void QuickMenu::Hold(bool hold) {
    if (hold == holding_) return;
    holding_ = hold;
    if (ScenarioEngine* engine = Engine()) engine->SetSuspended(hold);
}

void QuickMenu::Update() {
    const engine::Input& input = GetWorld().GetInput();
    using engine::Key;
    if (hidden_) {
        if (input.PointerDown() || input.SecondaryDown() || input.KeyDown(Key::Return) ||
            input.KeyDown(Key::Space) || input.KeyDown(Key::Escape))
            ShowWindow();
        // The input that brings the window back ends here. Without this return the same right
        // click would reach the branch below that hides the window again.
        return;
    }
    if (ScreenView* over = Over()) {
        if (input.KeyDown(Key::Escape) || input.SecondaryDown()) over->Back();
        // Likewise, the Escape that closes a screen must not go on to open the menu in the same
        // frame.
        return;
    }
    // Another screen, a dialog or a panel of the game's own is in front: its keys are its own.
    MainGameScreen* game = MainGame();
    ScenarioEngine* engine = Engine();
    ScreenManager* screens = engine ? engine->Screens() : nullptr;
    if (!game || !game->IsOpen() || (screens && screens->Current() != game) ||
        engine::ModalPanel::BlocksTaps(GetWorld()))
        return;
    if (input.SecondaryDown())
        HideWindow();
    else if (input.KeyDown(Key::Escape))
        OpenMenu();
    else if (input.WheelNotches() > 0.0f)  // turned up: back through what was read
        OpenOver(kBacklogScreen);
}

void QuickMenu::LateUpdate() {
    // Recomputed each frame because a screen can close by its own Back button, which this class is
    // not told about.
    Hold(hidden_ || Over() != nullptr);
    ScenarioEngine* engine = Engine();
    ShowMode(_btnAuto, autoLook_, engine && engine->IsAutoMode());
    ShowMode(_btnSkip, skipLook_, engine && engine->IsSkipMode());
}

void QuickMenu::ShowMode(const engine::Handle<engine::Button>& button, ModeLook& look, bool on) {
    engine::Button* b = button.Get();
    if (!b) return;
    auto* image = b->Owner().GetComponent<engine::Image>();
    auto* label = b->Owner().GetComponentInChildren<engine::TextLabel>(true);
    // The template's own colours are read once, before the first repaint; read later, they could
    // be the colours of the mode being on.
    if (!look.read) {
        look.read = true;
        if (image) look.image = image->GetColor();
        if (label) look.text = label->GetColor();
    }
    // shownOn starts false, matching the untouched template, so a mode that is off at first paints
    // nothing. Colours are written only when the mode changes.
    if (look.shownOn == on) return;
    look.shownOn = on;
    if (image) image->SetColor(on ? _colorOn : look.image);
    if (label) label->SetColor(on ? _textOn : look.text);
}

}  // namespace scenario
