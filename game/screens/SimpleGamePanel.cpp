/*
 * Runs a tap-timing game on behalf of one story row. OnSendMessage makes the row wait and starts
 * the first round, Update moves the marker, OnTap grades its position, and a timer then leads to
 * the next round or to Finish, which writes the score and releases the row. command_ ties these
 * together: it is null while no game runs, and Update and Finish compare it with the engine's
 * current command before going on.
 */
#include "game/screens/SimpleGamePanel.h"

#include <cmath>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"
#include "platform/rx/Rx.h"
#include "platform/rx/Sources.h"
#include "platform/scenario/commands/CommandSendMessageByName.h"
#include "platform/scenario/runtime/ScenarioEngine.h"

scenario::ScenarioEngine* SimpleGamePanel::Engine() {
    if (!engine_) engine_ = GetWorld().FindObjectOfType<scenario::ScenarioEngine>(true);
    return engine_.Get();
}

// Called at every Play, so bound_ keeps repeated games from stacking tap subscriptions on the
// button.
void SimpleGamePanel::Bind() {
    if (bound_) return;
    bound_ = true;
    if (auto* b = _btnTap.Get()) b->OnClick().Subscribe([this](rx::Unit) { OnTap(); }).AddTo(*this);
}

// An unknown method returns before SetWaiting, so this panel does not hold that row. Play zeroes
// the round and the tallies, so a second Play starts over with the new command.
void SimpleGamePanel::OnSendMessage(std::string_view method,
                                    scenario::CommandSendMessageByName& command) {
    if (method != PlayMethod) {
        engine::Log::Error(command.ToErrorString("SimpleGame: no method '" + std::string(method) +
                                                 "' (it knows Play)"));
        return;
    }
    Bind();
    command.SetWaiting(true);
    command_ = &command;
    round_ = 0;
    score_ = perfect_ = good_ = 0;
    if (auto* panel = _panel.Get()) panel->SetActive(true);
    StartRound();
}

// Folds the distance travelled into a triangle wave four half widths long. With the defaults the
// first round covers 1120 pixels in 2 seconds: -280 at 0 s, 0 at 0.5 s, 280 at 1 s (840 - 560) and
// 0 again at 1.5 s. The third round runs at 560 * 1.6 = 896 pixels a second.
float SimpleGamePanel::MarkerX() const {
    // A zero width would make the span zero, and fmod by zero gives NaN.
    if (_halfWidth <= 0) return 0;
    const double speed = _speed * (1.0 + _speedUp * round_);
    const double span = 4.0 * _halfWidth;
    const double u = std::fmod(elapsed_ * speed, span);
    return static_cast<float>(u < span / 2 ? u - _halfWidth : 3.0 * _halfWidth - u);
}

void SimpleGamePanel::StartRound() {
    elapsed_ = 0;
    moving_ = true;
    if (auto* label = _textRound.Get())
        label->SetText(std::to_string(round_ + 1) + " / " + std::to_string(_rounds));
    if (auto* label = _textResult.Get()) label->SetText("まんなかでタップ！");
    if (auto* b = _btnTap.Get()) b->SetInteractable(true);
}

void SimpleGamePanel::Update() {
    if (!command_) return;
    // The story left the row (a load, a jump, a new game): nothing to hand back.
    scenario::ScenarioEngine* e = Engine();
    if (!e || e->CurrentCommand() != command_) {
        command_ = nullptr;
        moving_ = false;
        if (auto* panel = _panel.Get()) panel->SetActive(false);
        return;
    }
    if (!moving_) return;
    elapsed_ += engine::Time::DeltaTime();
    if (auto* marker = _marker.Get()) {
        engine::Vec2 at = marker->LocalPosition();
        at.x = MarkerX();
        marker->SetLocalPosition(at);
    }
}

void SimpleGamePanel::OnTap() {
    if (!command_ || !moving_) return;
    moving_ = false;
    if (auto* b = _btnTap.Get()) b->SetInteractable(false);
    // Read before round_ goes up, since MarkerX takes its speed from round_ and would give another
    // position.
    const float off = std::fabs(MarkerX());
    const char* grade = "ミス…";
    if (off <= _perfectRange) {
        score_ += 2;
        ++perfect_;
        grade = "パーフェクト！";
    } else if (off <= _goodRange) {
        score_ += 1;
        ++good_;
        grade = "グッド！";
    }
    if (auto* label = _textResult.Get()) label->SetText(grade);
    ++round_;
    rx::Timer(_resultSeconds)
        .Subscribe([this](int64_t) {
            // Update may have dropped the command during the result pause, and then no round may
            // follow.
            if (!command_) return;
            if (round_ < _rounds)
                StartRound();
            else
                Finish();
        })
        .AddTo(*this);
}

void SimpleGamePanel::Finish() {
    scenario::CommandSendMessageByName* command = command_;
    command_ = nullptr;
    if (auto* panel = _panel.Get()) panel->SetActive(false);
    const int misses = _rounds - perfect_ - good_;
    engine::Log::Info("SimpleGame: score " + std::to_string(score_) + " of " +
                      std::to_string(2 * _rounds) + " (perfect " + std::to_string(perfect_) +
                      ", good " + std::to_string(good_) + ", miss " + std::to_string(misses) + ")");
    scenario::ScenarioEngine* e = Engine();
    // The log line is written either way, but score, coins and release go only to the row that
    // started the game.
    if (!e || e->CurrentCommand() != command) return;
    scenario::ScenarioParams& params = e->Params();
    if (!_scoreParam.empty()) params.SetInt(_scoreParam, score_);
    if (_coinsPerPoint > 0 && score_ > 0)
        params.SetInt("Money", params.GetInt("Money").value_or(0) + score_ * _coinsPerPoint);
    // Released last, so score and coins are in place before the row stops waiting; a score of 5
    // adds 5 * 50 = 250 to Money.
    command->SetWaiting(false);
}

void SimpleGamePanel::RegisterType(engine::ComponentRegistry& registry) {
    registry.Register<SimpleGamePanel>("SimpleGamePanel")
        .Field("_panel", &SimpleGamePanel::_panel)
        .Field("_marker", &SimpleGamePanel::_marker)
        .Field("_btnTap", &SimpleGamePanel::_btnTap)
        .Field("_textRound", &SimpleGamePanel::_textRound)
        .Field("_textResult", &SimpleGamePanel::_textResult)
        .Field("_rounds", &SimpleGamePanel::_rounds)
        .Field("_halfWidth", &SimpleGamePanel::_halfWidth)
        .Field("_speed", &SimpleGamePanel::_speed)
        .Field("_speedUp", &SimpleGamePanel::_speedUp)
        .Field("_perfectRange", &SimpleGamePanel::_perfectRange)
        .Field("_goodRange", &SimpleGamePanel::_goodRange)
        .Field("_resultSeconds", &SimpleGamePanel::_resultSeconds)
        .Field("_scoreParam", &SimpleGamePanel::_scoreParam)
        .Field("_coinsPerPoint", &SimpleGamePanel::_coinsPerPoint);
}
