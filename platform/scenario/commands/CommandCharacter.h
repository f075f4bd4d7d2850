#pragma once
// Character: shows a character of the character setting in a pattern, as the object named
// by its label; drawing the label again in another pattern replaces the picture.
//
//   Character, Akari, Smile                -> "Akari" smiling on the default Character layer
//   Character, Akari,, Left,,, 0.5         -> her default pose on layer "Left"
//
// Arg1 character label (required), Arg2 pattern (default: the default pose), Arg3 a layer
// (default: the Character group's default layer), Arg4 and Arg5 the position (X, Y; a new
// pattern keeps the place), Arg6 fade seconds (default 0.2). Unknown labels, patterns and
// layers are logged when the sheet is built and reported by lint. Not supported: moving a
// shown character to another layer (it appears on both).
#include <string>
#include <vector>

#include "platform/scenario/commands/CommandGraphic.h"
#include "platform/scenario/commands/GraphicRowArgs.h"

namespace scenario {

class CommandCharacter : public CommandGraphic {
public:
    CommandCharacter(const CommandRow& row, const SettingSheets& settings);

    void DoCommand(ScenarioEngine& engine) override;
    void Lint(const LintContext& context, std::vector<std::string>& problems) const override;

    // The picture it draws (empty for an unknown label): what to preload.
    const std::string& FileName() const { return fileName_; }
    std::vector<std::string> Pictures() const override;

private:
    std::vector<std::string> Problems(const SettingSheets& settings) const;

    std::string label_;
    std::string pattern_;
    std::string layer_;
    bool layerGiven_;
    std::string fileName_;
    float fadeTime_;
    GraphicRowArgs::Position position_;
};

}  // namespace scenario
