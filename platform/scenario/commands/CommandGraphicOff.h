#pragma once
// SpriteOff, CharacterOff and FadeOut: take drawn objects away, fading them out.
//
//   SpriteOff, Letter                -> the object "Letter" fades out over 0.2 s and goes
//   CharacterOff, Akari,,,,, 0.5     -> Akari fades out over half a second
//   FadeOut                          -> every character fades out
//
// Arg1 the object name or character label (required for SpriteOff and CharacterOff),
// Arg6 fade seconds (default 0.2). Removing a name that is not shown does nothing.
// Not supported: fading backgrounds (draw another one instead).
#include <string>
#include <vector>

#include "platform/scenario/commands/ScenarioCommand.h"

namespace scenario {

class CommandGraphicOff : public ScenarioCommand {
public:
    enum class Kind { SpriteOff, CharacterOff, FadeOut };

    CommandGraphicOff(const CommandRow& row, Kind kind);

    void DoCommand(ScenarioEngine& engine) override;
    void Lint(const LintContext& context, std::vector<std::string>& problems) const override;

private:
    Kind kind_;
    std::string name_;
    float fadeTime_;
};

}  // namespace scenario
