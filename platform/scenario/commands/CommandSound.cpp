/*
 * Turns a row into one call on the sound manager, picked by the kind given at construction.
 */
#include "platform/scenario/commands/CommandSound.h"

#include "platform/engine/Log.h"
#include "platform/scenario/runtime/ScenarioEngine.h"
#include "platform/scenario/runtime/ScenarioServices.h"
#include "platform/scenario/stage/SoundManager.h"

namespace scenario {

// Arg1 is parsed only for the kinds that play something, so a BgmStop row needs no name. Arg2 is
// kept only for a voice.
CommandSound::CommandSound(const CommandRow& row, Kind kind)
    : ScenarioCommand(row),
      kind_(kind),
      name_(kind == Kind::BgmStop ? std::string() : row.ParseCell<std::string>("Arg1")),
      characterLabel_(kind == Kind::Voice ? std::string(row.Arg(2)) : std::string()) {}

void CommandSound::DoCommand(ScenarioEngine& engine) {
    SoundManager* sound = ScenarioServices::Sound(engine);
    // Tested before the kind and before skip, so a missing manager is logged even for an effect
    // that skipping would pass over.
    if (!sound) {
        engine::Log::Error(ToErrorString("no sound manager to play with"));
        return;
    }
    switch (kind_) {
        case Kind::Se:
            if (!engine.IsSkip()) sound->PlaySe(name_);
            break;
        case Kind::Bgm:
            sound->PlayBgm(name_);
            break;
        case Kind::BgmStop:
            sound->StopBgm();
            break;
        case Kind::Voice:
            if (!engine.IsSkip()) sound->PlayVoice(characterLabel_, name_);
            break;
    }
}

}  // namespace scenario
