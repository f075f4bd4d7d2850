#pragma once
// VelnaText: a line of the heroine that also brings her up to date. The row is a stock
// Character row with the text columns of a character line: the character is drawn as the
// Character command draws her (its picture preloaded at boot), her page is shown and held
// as a character line's is, and then the avatar in the scene recomposes from the avatar
// parameters.
//
//   VelnaText,べるな,Smile,,,,0.3,「ありがとう！」,Voice/velna_001,
//
// Arg1 to Arg6 as the Character command (label, pattern, layer, X, Y, fade seconds); Text,
// Voice and PageCtrl as a character line. Lint reports what either of them would. With no
// avatar in the scene only the character and the page show.
#include <string>
#include <vector>

#include "platform/engine/Handle.h"
#include "platform/scenario/commands/CommandCharacter.h"
#include "platform/scenario/commands/CommandText.h"

namespace ADV {

class VelnaCharacter;

class CustomCommandVelnaText : public scenario::CommandCharacter {
public:
    CustomCommandVelnaText(const scenario::CommandRow& row,
                           const scenario::SettingSheets& dataManager);

    void DoCommand(scenario::ScenarioEngine& engine) override;
    bool Wait(scenario::ScenarioEngine& engine) override { return _page.Wait(engine); }
    bool MayWait() const override { return _page.MayWait(); }
    void Lint(const scenario::LintContext& context,
              std::vector<std::string>& problems) const override;

    engine::Handle<VelnaCharacter> _velnaCharacter;
    const scenario::SettingSheets* _dataManager;

private:
    scenario::CommandText _page;
};

}  // namespace ADV
