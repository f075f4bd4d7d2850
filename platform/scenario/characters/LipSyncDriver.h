#pragma once
// The base of a character's lip sync: once a frame it decides whether the mouth should move
// and runs the derived class's start and stop hooks on the edges. The mouth moves while the
// driver is enabled and either its text switch is on (whoever watches the page answers the
// text-check event by setting it) or the scenario's sound manager plays a voice of its
// character label.
//
//   driver.OnCheckTextLipSync().Subscribe([&](scenario::LipSyncDriver* d) {
//       d->SetTextLipSync(page.CharacterLabel() == d->CharacterLabel() && page.IsSending());
//   }).AddTo(owner);
//   driver.Play();                 // enabled; the frame check does the rest
//   driver.Cancel();               // disabled, not playing, the stop hook runs
//
// The derived class draws the mouth: OnStartLipSync and OnStopLipSync, and the frame routine
// CoUpdateLipSync, which StartLipSyncRoutine starts (when it is not running already; its
// first step runs at once) and StopLipSyncRoutine stops. The character label is the object's
// name while none is set. The check does nothing more than fire the event and ask the sound
// manager while nothing is playing. Not supported: lip sync from the voice's loudness.
#include <string>
#include <string_view>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Routine.h"
#include "platform/rx/Observable.h"
#include "platform/rx/Subject.h"

namespace scenario {

class ScenarioEngine;

class LipSyncDriver : public engine::Component {
public:
    enum class TriggerType { Text, Voice, TextAndVoice };

    static constexpr double kDefaultDuration = 0.2;
    static constexpr double kDefaultInterval = 0.2;

    TriggerType Trigger = TriggerType::TextAndVoice;
    // How long each mouth picture is held, and the pause after each cycle.
    double Duration = kDefaultDuration;
    double Interval = kDefaultInterval;

    std::string_view CharacterLabel() const;
    void SetCharacterLabel(std::string label) { characterLabel_ = std::move(label); }

    bool IsEnable() const { return enabled_; }
    bool IsPlaying() const { return playing_; }
    bool TextLipSync() const { return textLipSync_; }
    void SetTextLipSync(bool on) { textLipSync_ = on; }

    // Fired by the frame check with the driver itself, before it reads the text switch.
    rx::Observable<LipSyncDriver*> OnCheckTextLipSync() const { return textCheck_.AsObservable(); }

    void Play() { enabled_ = true; }
    void Cancel();

    // The frame check (Update calls it).
    void CheckLipSync();

protected:
    void Update() override { CheckLipSync(); }

    virtual void OnStartLipSync() {}
    virtual void OnStopLipSync() {}
    virtual engine::Routine CoUpdateLipSync() = 0;

    void StartLipSyncRoutine();
    void StopLipSyncRoutine();

private:
    engine::Routine RunLipSync();
    bool VoicePlaying();

    std::string characterLabel_;
    bool enabled_ = true;
    bool playing_ = false;
    bool textLipSync_ = false;
    bool routineRunning_ = false;
    engine::RoutineId routine_ = 0;
    engine::Handle<ScenarioEngine> engine_;
    rx::Subject<LipSyncDriver*> textCheck_;
};

}  // namespace scenario
