#pragma once
// The base of the commands that draw (Bg, BgEvent, Sprite, Character, Particle): what each
// one will show, so that the graphic manager can fetch it once after boot and the first
// draw does not wait for the network.
//
//   for (const auto& command : script.Commands())
//       if (auto* graphic = dynamic_cast<const CommandGraphic*>(command.get()))
//           for (const std::string& picture : graphic->Pictures()) graphics.Preload(picture);
//
// Names the settings do not know are simply left out. Not supported: pictures chosen while
// the story runs (from parameters), which cannot be known at boot.
#include <string>
#include <vector>

#include "platform/scenario/commands/ScenarioCommand.h"

namespace scenario {

class CommandGraphic : public ScenarioCommand {
public:
    using ScenarioCommand::ScenarioCommand;

    // Picture files below the asset root.
    virtual std::vector<std::string> Pictures() const { return {}; }
    // Template resources ("Particles/Sakura").
    virtual std::vector<std::string> Templates() const { return {}; }
};

}  // namespace scenario
