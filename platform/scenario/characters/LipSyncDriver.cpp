/*
 * Compares each frame's decision with playing_ so that the hooks run only on a change, and uses
 * routineRunning_ to keep a single mouth routine alive.
 */
#include "platform/scenario/characters/LipSyncDriver.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "platform/scenario/runtime/ScenarioEngine.h"
#include "platform/scenario/runtime/ScenarioServices.h"
#include "platform/scenario/stage/SoundManager.h"

namespace scenario {

std::string_view LipSyncDriver::CharacterLabel() const {
    if (characterLabel_.empty()) return Owner().Name();
    return characterLabel_;
}

// Runs the stop hook even when nothing was playing, so the hook must bear being called without a
// start before it.
void LipSyncDriver::Cancel() {
    enabled_ = false;
    playing_ = false;
    OnStopLipSync();
}

void LipSyncDriver::CheckLipSync() {
    bool wanted = false;
    if (enabled_) {
        if (Trigger != TriggerType::Voice) {
            // Subscribers set the text switch during this call, so it has to come before the read
            // below.
            textCheck_.OnNext(this);
            wanted = textLipSync_;
        }
        if (!wanted && Trigger != TriggerType::Text) wanted = VoicePlaying();
    }
    if (wanted) {
        if (playing_) return;
        playing_ = true;
        OnStartLipSync();
    } else if (playing_) {
        playing_ = false;
        OnStopLipSync();
    }
}

bool LipSyncDriver::VoicePlaying() {
    if (!engine_) engine_ = GetWorld().FindObjectOfType<ScenarioEngine>();
    ScenarioEngine* engine = engine_.Get();
    if (!engine) return false;
    SoundManager* sound = ScenarioServices::Sound(*engine);
    return sound && sound->IsVoicePlaying(CharacterLabel());
}

void LipSyncDriver::StartLipSyncRoutine() {
    if (routineRunning_) return;
    routine_ = StartRoutine(RunLipSync());
}

void LipSyncDriver::StopLipSyncRoutine() {
    if (!routineRunning_) return;
    // A stopped routine never reaches the last line of RunLipSync, so the flag is cleared here;
    // otherwise no later start would get through.
    routineRunning_ = false;
    StopRoutine(routine_);
}

engine::Routine LipSyncDriver::RunLipSync() {
    routineRunning_ = true;
    co_await CoUpdateLipSync();
    routineRunning_ = false;
}

}  // namespace scenario
