#pragma once
// Bg: shows a background picture of the file setting, fading in over the old one.
//
//   Bg, BgCafe,, Event,,, 0.5      -> the label's default picture on the Bg layer "Event"
//   Bg, BgCafe                     -> on the default Bg layer, fading in over 0.2 s
//
// Arg1 file label (required), Arg3 a Bg layer (default: the Bg group's default layer),
// Arg4 and Arg5 the position (X, Y), Arg6 fade seconds (default 0.2). Turns the event mode
// off. A label or layer the settings do not know is logged when the sheet is built and
// reported by lint; the row still plays. Not supported: a pattern other than the label's
// default picture.
#include <string>
#include <vector>

#include "platform/scenario/commands/CommandGraphic.h"
#include "platform/scenario/commands/GraphicRowArgs.h"

namespace scenario {

class CommandBg : public CommandGraphic {
public:
    CommandBg(const CommandRow& row, const SettingSheets& settings);

    void DoCommand(ScenarioEngine& engine) override;
    void Lint(const LintContext& context, std::vector<std::string>& problems) const override;

    // The picture it draws (empty for an unknown label): what to preload.
    const std::string& FileName() const { return fileName_; }
    std::vector<std::string> Pictures() const override;

private:
    std::vector<std::string> Problems(const SettingSheets& settings) const;

    std::string label_;
    std::string layer_;
    std::string fileName_;
    float fadeTime_;
    GraphicRowArgs::Position position_;
};

}  // namespace scenario
