#pragma once
// BgEvent: shows an event picture (a still of the file setting) as the background. The
// characters fade out, the event mode turns on, and the picture is announced on the graphic
// manager's OnEventPictureShown so that the gallery marks it seen (each time it is shown).
//
//   BgEvent, ev_beach                 -> on the default Bg layer, fading in over 0.2 s
//   BgEvent, ev_beach,,, 0, 120, 0.5  -> raised by 120 pixels, half a second
//
// Arg1 file label (required), Arg4 and Arg5 the position (X, Y), Arg6 fade seconds (default
// 0.2). The next Bg row ends the event mode. An unknown label is logged when the sheet is
// built and reported by lint; the row still plays. Not supported: another layer than the
// default Bg layer (draw with Bg and a layer for that).
#include <string>
#include <vector>

#include "platform/scenario/commands/CommandGraphic.h"
#include "platform/scenario/commands/GraphicRowArgs.h"

namespace scenario {

class CommandBgEvent : public CommandGraphic {
public:
    CommandBgEvent(const CommandRow& row, const SettingSheets& settings);

    void DoCommand(ScenarioEngine& engine) override;
    void Lint(const LintContext& context, std::vector<std::string>& problems) const override;
    std::vector<std::string> Pictures() const override;

private:
    std::vector<std::string> Problems(const SettingSheets& settings) const;

    std::string label_;
    std::string fileName_;
    float fadeTime_;
    GraphicRowArgs::Position position_;
};

}  // namespace scenario
