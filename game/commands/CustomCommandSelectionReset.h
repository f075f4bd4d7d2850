#pragma once
// "SelectionReset": closes the choices on show without choosing; a story waiting at them goes
// on after the Selection rows. Nothing when none are shown.
#include "platform/scenario/commands/CommandRow.h"
#include "platform/scenario/commands/ScenarioCommand.h"

namespace ADV {

class CustomCommandSelectionReset : public scenario::ScenarioCommand {
public:
    explicit CustomCommandSelectionReset(const scenario::CommandRow& row) : ScenarioCommand(row) {}

    void DoCommand(scenario::ScenarioEngine& engine) override;
};

}  // namespace ADV
