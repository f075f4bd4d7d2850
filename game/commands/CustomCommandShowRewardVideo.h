#pragma once
// "ShowRewardVideo", Arg1 the advert's tag ("Default" when empty), Arg2 the label after a
// video watched to its reward, Arg3 the label otherwise. The scenario waits at the row;
// the advert error dialogs (no video loaded, offline) jump to Arg3 when closed, and so does
// a video closed before its reward (nothing is shown for that; the story goes on at once).
// A label cell that does not hold a label is logged and left empty; `novel lint` names it,
// and in play a jump to it ends the scenario rather than go on past the row. A result that
// comes after the story has left the row's wait does nothing.
#include <string>
#include <vector>

#include "platform/scenario/commands/CommandRow.h"
#include "platform/scenario/commands/ScenarioCommand.h"

namespace ADV {

class CustomCommandShowRewardVideo : public scenario::ScenarioCommand {
public:
    explicit CustomCommandShowRewardVideo(const scenario::CommandRow& row);

    void DoCommand(scenario::ScenarioEngine& engine) override;
    std::vector<std::string> JumpLabels() const override { return {_yesJumpLabel, _noJumpLabel}; }
    void Lint(const scenario::LintContext& context,
              std::vector<std::string>& problems) const override;

    const std::string& Tag() const { return _tag; }

private:
    std::string _tag;
    // Why a label cell that is not empty gave no label ("file:line: Arg2: ..."), for lint;
    // before the labels, which are read into them.
    std::string yesLabelError_;
    std::string noLabelError_;
    std::string _yesJumpLabel;
    std::string _noJumpLabel;
};

}  // namespace ADV
