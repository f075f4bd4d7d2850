#pragma once
// EndScenario: the scenario ends (the end event fires); a start or a jump plays again.
#include "platform/scenario/commands/ScenarioCommand.h"

namespace scenario {

class CommandEndScenario : public ScenarioCommand {
public:
    explicit CommandEndScenario(const CommandRow& row) : ScenarioCommand(row) {}
    void DoCommand(ScenarioEngine& engine) override;
    void NextCommands(const ScenarioScript& /*script*/, size_t /*self*/,
                      std::vector<size_t>& /*next*/) const override {}
};

}  // namespace scenario
