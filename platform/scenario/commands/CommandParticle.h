#pragma once
// Particle: plays the particle effect of the particle setting as an object named by its
// label, on a layer (a copy of the label's template with its ParticleEffects playing).
//
//   Particle, Sakura                   -> on the Sprite group's default layer, at its centre
//   Particle, Sakura,, Front, -200, 300
//
// Arg1 particle label (required), Arg3 a layer of any type (default: the Sprite group's
// default layer when the row runs), Arg4 and Arg5 the position (X, Y). The same label again
// plays the effect again; SpriteOff with the label takes it away. An unknown label or layer
// is logged when the sheet is built and reported by lint; the row still plays (and draws
// nothing). Not supported: fading particles in or out, stopping an effect but keeping it.
#include <string>
#include <vector>

#include "platform/scenario/commands/CommandGraphic.h"
#include "platform/scenario/commands/GraphicRowArgs.h"

namespace scenario {

class CommandParticle : public CommandGraphic {
public:
    CommandParticle(const CommandRow& row, const SettingSheets& settings);

    void DoCommand(ScenarioEngine& engine) override;
    void Lint(const LintContext& context, std::vector<std::string>& problems) const override;
    std::vector<std::string> Templates() const override;

private:
    std::vector<std::string> Problems(const SettingSheets& settings) const;

    std::string label_;
    std::string layer_;
    std::string templatePath_;
    GraphicRowArgs::Position position_;
};

}  // namespace scenario
