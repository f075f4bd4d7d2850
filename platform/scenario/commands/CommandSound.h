#pragma once
// Se, Bgm, BgmStop and Voice: sound through the engine's sound manager.
//
//   Se, Se/Coin                      -> plays over any effect already playing
//   Bgm, Bgm/Morning                 -> replaces the music (the same music keeps playing)
//   BgmStop
//   Voice, Voice/Akari001, Akari     -> Akari's voice; her previous voice stops
//
// Arg1 the sound name (required for Se, Bgm and Voice), Arg2 the character label of a voice
// (empty: the narrator's). While the player skips, effects and voices are not started;
// music still changes, so the scene sounds right where skipping stops.
// Not supported: volumes or loops per row.
#include <string>

#include "platform/scenario/commands/ScenarioCommand.h"

namespace scenario {

class CommandSound : public ScenarioCommand {
public:
    enum class Kind { Se, Bgm, BgmStop, Voice };

    CommandSound(const CommandRow& row, Kind kind);

    void DoCommand(ScenarioEngine& engine) override;

private:
    Kind kind_;
    std::string name_;
    std::string characterLabel_;
};

}  // namespace scenario
