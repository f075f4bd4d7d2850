/*
 * Drives the title screen, whose button presses lead to the start selection, the load, config and
 * gallery screens, or the mini-game. Bind connects the buttons and finds the screens, and both
 * Start and OnOpenScreen call it. A change of screen closes the title first, then opens the target
 * or starts the scenario through mainGame; a refused start opens the title again. The time of the
 * last mini-game start is kept in the scenario engine's parameters, and both the button's look and
 * the choice between a free start and a video depend on it.
 */
#include "game/screens/TitleView.h"

#include "game/core/MyExtentions.h"
#include "game/core/RewardVideoFlow.h"
#include "game/screens/StartSelectPanel.h"
#include "game/social/TwitterView.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"
#include "platform/rx/Rx.h"
#include "platform/scenario/runtime/ScenarioEngine.h"
#include "platform/scenario/runtime/ScenarioStarter.h"
#include "platform/scenario/screens/ConfigScreen.h"
#include "platform/scenario/screens/GalleryScreen.h"
#include "platform/scenario/screens/LoadScreen.h"
#include "platform/scenario/screens/MainGameScreen.h"
#include "platform/scenario/screens/ScenarioUi.h"
#include "platform/scenario/screens/ScreenManager.h"

// Looked up on first use and kept in the handle, so the world is searched only while starter is
// unset.
scenario::ScenarioStarter* TitleView::Starter() {
    if (!starter) starter = GetWorld().FindObjectOfType<scenario::ScenarioStarter>(true);
    return starter.Get();
}

// Fills only the handles that are still unset, so a screen named in the template wins over one
// found by type. A screen that stays unset makes its tap return before the title closes.
void TitleView::FindScreens() {
    const scenario::ScreenManager* screens =
        Owner().GetComponentInParent<scenario::ScreenManager>();
    if (!screens) return;
    if (!mainGame) mainGame = screens->First<scenario::MainGameScreen>();
    if (!config) config = screens->First<scenario::ConfigScreen>();
    if (!load) load = screens->First<scenario::LoadScreen>();
    if (!gallery) gallery = screens->First<scenario::GalleryScreen>();
    if (!startSelectPanel) startSelectPanel = screens->First<StartSelectPanel>();
}

// OnOpenScreen can run many times and Start calls this too. The flag keeps a second pass from
// subscribing again, which would run a tap twice for one press.
void TitleView::Bind() {
    if (bound_) return;
    bound_ = true;
    FindScreens();
    if (auto* b = _btnMainGame.Get())
        b->OnClick()
            .Subscribe([this](rx::Unit) {
                // The picture a share from the start selection sends is the title as it was.
                SNS::TwitterView::ScreenCapture();
                OnTapSelect();
            })
            .AddTo(*this);
    if (auto* b = _btnSimpleGame.Get())
        b->OnClick().Subscribe([this](rx::Unit) { StartSimpleGame(); }).AddTo(*this);
    auto bind = [this](const engine::Handle<engine::Button>& button, void (TitleView::*tap)()) {
        if (auto* b = button.Get())
            b->OnClick().Subscribe([this, tap](rx::Unit) { (this->*tap)(); }).AddTo(*this);
    };
    bind(_btnLoad, &TitleView::OnTapLoad);
    bind(_btnConfig, &TitleView::OnTapConfig);
    bind(_btnGallery, &TitleView::OnTapGallery);
}

namespace {

// The last mini-game start; a stamp that is missing or does not parse counts as never.
engine::DateTime LastSimpleGame(scenario::ScenarioEngine* engine) {
    std::optional<std::string> stamp =
        engine ? engine->Params().GetString(TitleView::SimpleGameDateTime) : std::nullopt;
    if (!stamp) return engine::DateTime();
    try {
        return Scripts::MyExtentions::ToDate(*stamp);
    } catch (const std::exception& e) {
        engine::Log::Error(e.what());
        return engine::DateTime();
    }
}

}  // namespace

void TitleView::OnOpenScreen() {
    Bind();
    if (auto* ui = scenario::ScenarioUi::Find(GetWorld())) ui->SetHeaderVisible(false);
    if (auto* button = downloadButton.Get()) button->SetActive(false);
    scenario::MainGameScreen* game = mainGame.Get();
    // A true result is taken as the free start, here and in StartSimpleGame, so the look and the
    // press agree.
    const bool free = Scripts::MyExtentions::IsTodayAnySimpleGamePlayed(
        LastSimpleGame(game ? game->Engine() : nullptr));
    // Entry 0 is the free look, the others the video look. With free false, entry 0 compares true
    // == false and is hidden, while entry 1 compares false == false and is shown.
    for (size_t i = 0; i < _simpleGameTitles.size(); ++i)
        if (auto* look = _simpleGameTitles[i].Get()) look->SetActive((i == 0) == free);
}

void TitleView::StartSimpleGame() {
    scenario::MainGameScreen* game = mainGame.Get();
    scenario::ScenarioEngine* engine = game ? game->Engine() : nullptr;
    if (!engine) {
        engine::Log::Error("TitleView: no main game screen to start the mini-game on");
        return;
    }
    // This may run well after the press, once a video has ended, so it holds a handle instead of
    // this and looks up the screen and engine again. If one is gone, nothing is stamped or
    // started.
    auto start = [self = engine::Handle<TitleView>(this)] {
        TitleView* title = self.Get();
        scenario::MainGameScreen* g = title ? title->mainGame.Get() : nullptr;
        if (!g || !g->Engine()) return;
        g->Engine()->Params().SetString(SimpleGameDateTime, engine::Time::Now().ToString());
        title->OnTapStartLabel(SimpleGameLabel);
    };
    if (Scripts::MyExtentions::IsTodayAnySimpleGamePlayed(LastSimpleGame(engine)))
        start();
    else
        ShowRewardAd(std::string(SimpleGameLabel), start);
}

void TitleView::ShowRewardAd(const std::string& tag, std::function<void()> onComplete) {
    Scripts::RewardVideoFlow::Request request;
    request.tag = tag;
    request.dialogParent = engine::Handle<engine::SceneObject>(Owner());
    request.onSuccess = std::move(onComplete);
    Scripts::RewardVideoFlow::Show(std::move(request)).AddTo(*this);
}

void TitleView::OnTapStart() {
    scenario::MainGameScreen* game = mainGame.Get();
    if (!game) return;
    Close();
    // A label the engine refuses leaves the player on the title rather than on nothing.
    if (!game->StartNewGame({})) Open();
}

void TitleView::OnTapSelect() {
    Leave(startSelectPanel.Get());
}

void TitleView::OnTapStartLabel(std::string_view label) {
    scenario::MainGameScreen* game = mainGame.Get();
    if (!game) return;
    Close();
    // Jumped to rather than started anew: a start resets the per-save parameters, the coins
    // among them.
    if (!game->JumpTo(label)) Open();
}

void TitleView::OnCloseLoadChapter(std::string_view startLabel) {
    // No chapter download ships yet, so there are no close listeners of its screen to drop.
    OnTapStartLabel(startLabel);
}

// The null check comes before Close, so an unset target leaves the title open rather than closing
// it with nothing to follow.
void TitleView::Leave(scenario::ScreenView* to) {
    if (!to) return;
    Close();
    to->Open(this);
}

// The strings are the keys templates set, so renaming one breaks the templates that use it.
void TitleView::RegisterType(engine::ComponentRegistry& registry) {
    registry.Register<TitleView>("TitleView")
        .Base<scenario::ScreenView>()
        .Field("starter", &TitleView::starter)
        .Field("mainGame", &TitleView::mainGame)
        .Field("config", &TitleView::config)
        .Field("load", &TitleView::load)
        .Field("gallery", &TitleView::gallery)
        .Field("download", &TitleView::download)
        .Field("downloadButton", &TitleView::downloadButton)
        .Field("startSelectPanel", &TitleView::startSelectPanel)
        .Field("_btnMainGame", &TitleView::_btnMainGame)
        .Field("_btnSimpleGame", &TitleView::_btnSimpleGame)
        .Field("_simpleGameTitles", &TitleView::_simpleGameTitles)
        .Field("_btnLoad", &TitleView::_btnLoad)
        .Field("_btnConfig", &TitleView::_btnConfig)
        .Field("_btnGallery", &TitleView::_btnGallery);
}
