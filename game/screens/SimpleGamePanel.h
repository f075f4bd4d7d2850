#pragma once
// The daily mini-game: a heart slides to and fro along a bar and the player taps when it
// crosses the centre, three rounds, each faster than the one before. A story row starts it
// and waits until it is over:
//
//   SendMessageByName,ScenarioUi/SimpleGame,Play,,,,,,,
//
// A tap within `_perfectRange` pixels of the centre scores 2, within `_goodRange` 1, else 0.
// At the end the score goes to the parameter `_scoreParam`, `_coinsPerPoint` coins a point to
// "Money", and one log line ("SimpleGame: score 5 of 6 ...") to the developer log and the
// transcript; then the story goes on. The panel's object should carry a ModalPanel so taps
// never reach the story behind it. A story that moved on meanwhile (a load, a jump) is left
// alone.
// Not supported: pausing a round (the heart keeps moving while the app is in front).
#include <string>
#include <string_view>

#include "platform/engine/Button.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/TextLabel.h"
#include "platform/scenario/runtime/SendMessageTarget.h"

namespace engine {
class ComponentRegistry;
}

namespace scenario {
class ScenarioEngine;
}

class SimpleGamePanel : public engine::Component, public scenario::SendMessageTarget {
public:
    static constexpr std::string_view PlayMethod = "Play";

    void OnSendMessage(std::string_view method,
                       scenario::CommandSendMessageByName& command) override;

    bool IsPlaying() const { return command_ != nullptr; }
    int Round() const { return round_; }
    int Score() const { return score_; }
    // The heart's distance from the centre of the bar, in pixels (x right).
    float MarkerX() const;

    static void RegisterType(engine::ComponentRegistry& registry);

    engine::Handle<engine::SceneObject> _panel;
    engine::Handle<engine::SceneObject> _marker;
    engine::Handle<engine::Button> _btnTap;
    engine::Handle<engine::TextLabel> _textRound;
    engine::Handle<engine::TextLabel> _textResult;
    int _rounds = 3;
    float _halfWidth = 280;  // the heart runs from -_halfWidth to +_halfWidth
    float _speed = 560;      // pixels a second in the first round
    float _speedUp = 0.3f;   // each round is this share faster than the first
    float _perfectRange = 24;
    float _goodRange = 72;
    float _resultSeconds = 0.8f;
    std::string _scoreParam = "SimpleGameScore";
    int _coinsPerPoint = 50;

protected:
    void Update() override;

private:
    void Bind();
    void StartRound();
    void OnTap();
    void Finish();
    scenario::ScenarioEngine* Engine();

    scenario::CommandSendMessageByName* command_ = nullptr;  // compared, used only while current
    engine::Handle<scenario::ScenarioEngine> engine_;
    bool bound_ = false;
    bool moving_ = false;
    double elapsed_ = 0;
    int round_ = 0;
    int score_ = 0;
    int perfect_ = 0;
    int good_ = 0;
};
