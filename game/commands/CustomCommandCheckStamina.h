#pragma once
// "CheckStamina", Arg1 the stamina the next part needs (0 when empty), Arg3 the label to go
// to when the player gives up. With enough stamina the scenario goes on; otherwise it waits
// at the row while the player is told so and offered the daily recovery video:
//
//   rewarded today  -> StaminaEmpty2; Close: jump to Arg3
//   otherwise       -> StaminaRecover; Close: jump to Arg3; OK: the recovery video, then
//                      the scenario goes on (rewarded), or the check runs again (an advert
//                      error dialog was closed, or the video was closed before its reward)
//
// Only checks: the rows after it spend the stamina. So a save below it and above the spend runs
// it again when loaded: a loaded game spends only past a check it passed itself. Arg3 is not a jump
// label the sheet checks when it loads (a row without one still builds), but `novel lint` names a
// missing label or one that does not exist; in play such a Close ends the scenario rather than play
// the part the row guards. Without a game manager only StaminaEmpty2 is shown. The answers belong
// to this row's wait: once the story has left it, they do nothing. Arg2 is not read.
#include <string>
#include <vector>

#include "platform/scenario/commands/CommandRow.h"
#include "platform/scenario/commands/ScenarioCommand.h"
#include "platform/scenario/runtime/WaitTicket.h"

namespace ADV {

class CustomCommandCheckStamina : public scenario::ScenarioCommand {
public:
    explicit CustomCommandCheckStamina(const scenario::CommandRow& row);

    void DoCommand(scenario::ScenarioEngine& engine) override;
    void Lint(const scenario::LintContext& context,
              std::vector<std::string>& problems) const override;
    std::string_view GuardedParam() const override { return "Stamina"; }

    int UseStamina() const { return _useStamina; }
    const std::string& JumpLabel() const { return _jumpLabel; }

private:
    // One check; the advert's outcome may run it again. Holds the row's wait by ticket: the
    // dialogs and the video outlive the frame that started them.
    static void Check(const scenario::WaitTicket& ticket, int useStamina, std::string jumpLabel);

    int _useStamina = 0;
    std::string _jumpLabel;
    // Why Arg3 gave no label ("file:line: Arg3: ..."), for lint; empty when it parsed.
    std::string _jumpLabelError;
};

}  // namespace ADV
