#pragma once
// The button that shows the heroine's favorability for a rewarded video. It is on only once
// the player has a name of their own ("player_name" is no longer "プレイヤー"); a press asks
// first (FavorabililtyConfirm), then plays the video, then opens a FavorabilityPanel from
// "Prefabs/FavorabilityPanel" under the ScenarioUi's pop-up parent.
//
//   { "type": "FavorabilltyButton", "fields": { "_button": "." } }   // with an Animator
//
// The state is looked at every 0.1 s while the button's object is active, the scenario engine
// has booted and the Animator has its controller; a change sets "IsOn" and fires "Switch" once.
// A failed video shows the advert error dialogs under the ScenarioUi root (they are full-screen
// templates) and no panel; the video request lives as long as the button.
#include <string_view>

#include "platform/engine/Animator.h"
#include "platform/engine/Button.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

namespace engine {
class ComponentRegistry;
}

namespace scenario {
class ScenarioEngine;
}

namespace Scripts::UI {

class FavorabilltyButton : public engine::Component {
public:
    static constexpr std::string_view Player = "プレイヤー";
    static constexpr std::string_view PanelPath = "Prefabs/FavorabilityPanel";
    static constexpr std::string_view VideoTag = "Favorabillty";
    static constexpr double TickSeconds = 0.1;

    scenario::ScenarioEngine* Engine();

    // "FavorabilltyButton" with _engine and _button.
    static void RegisterType(engine::ComponentRegistry& registry);

    engine::Handle<scenario::ScenarioEngine> _engine;
    engine::Handle<engine::Button> _button;
    engine::Handle<engine::Animator> _animator;

protected:
    void Start() override;

private:
    void Tick();
    void Press();
    void PlayVideo();
    void OpenPanel();
};

}  // namespace Scripts::UI
