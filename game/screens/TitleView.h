#pragma once
// The game's title: the way to the start selection and the daily mini-game, free once a day
// (the window from 20:00 to 20:00) and otherwise behind a rewarded video.
//
//   {"type": "TitleView", "fields": {"_isTitle": true,
//     "_btnMainGame": "BtnMainGame", "_btnSimpleGame": "BtnSimpleGame",
//     "_simpleGameTitles": ["BtnSimpleGame/Free", "BtnSimpleGame/Video"]}}
//
// Marked `_isTitle`, it is the title the starter opens in the place of the stock one. A scene
// cannot point at the screens inside the ScenarioUi template, so `mainGame`, `config`, `load`
// `gallery` and `startSelectPanel` left unset are found among the ScenarioUi's screens (the first
// of each kind) when the title first opens. A press on the main button captures the screen for a
// share first, then opens the start selection. `_btnLoad`, `_btnConfig` and `_btnGallery`
// (optional) are bound to OnTapLoad, OnTapConfig and OnTapGallery. An unset target screen does
// nothing. Not supported: the chapter download screen (`download` stays unset, its button hidden).
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Button.h"
#include "platform/engine/Handle.h"
#include "platform/engine/SceneObject.h"
#include "platform/scenario/screens/ScreenView.h"

namespace engine {
class ComponentRegistry;
}

namespace scenario {
class MainGameScreen;
class ScenarioStarter;
}  // namespace scenario

class StartSelectPanel;

class TitleView : public scenario::ScreenView {
public:
    static constexpr std::string_view SimpleGameLabel = "SimpleGame";
    static constexpr std::string_view SimpleGameDateTime = "SimpleGameDateTime";

    scenario::ScenarioStarter* Starter();

    void OnTapStart();
    void OnTapSelect();
    void OnTapLoad() { Leave(load.Get()); }
    void OnTapConfig() { Leave(config.Get()); }
    void OnTapGallery() { Leave(gallery.Get()); }
    void OnTapDownLoad() { Leave(download.Get()); }
    void OnTapStartLabel(std::string_view label);
    void OnCloseLoadChapter(std::string_view startLabel);

    // The rewarded video flow with its error dialogs under the title; no error step.
    void ShowRewardAd(const std::string& tag, std::function<void()> onComplete);

    // "TitleView": ScreenView's fields and the ones below.
    static void RegisterType(engine::ComponentRegistry& registry);

    engine::Handle<scenario::ScenarioStarter> starter;
    engine::Handle<scenario::MainGameScreen> mainGame;
    engine::Handle<scenario::ScreenView> config;
    engine::Handle<scenario::ScreenView> load;
    engine::Handle<scenario::ScreenView> gallery;
    engine::Handle<scenario::ScreenView> download;
    engine::Handle<engine::SceneObject> downloadButton;
    engine::Handle<StartSelectPanel> startSelectPanel;
    engine::Handle<engine::Button> _btnMainGame;
    engine::Handle<engine::Button> _btnSimpleGame;
    std::vector<engine::Handle<engine::SceneObject>> _simpleGameTitles;
    engine::Handle<engine::Button> _btnLoad;
    engine::Handle<engine::Button> _btnConfig;
    engine::Handle<engine::Button> _btnGallery;

protected:
    void Start() override { Bind(); }
    void OnOpenScreen() override;

private:
    void Bind();
    void FindScreens();
    void StartSimpleGame();
    void Leave(scenario::ScreenView* to);

    bool bound_ = false;
};
