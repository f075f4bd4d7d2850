#pragma once
// Jump: plays on from the label in Arg1 ("*Name" or "Name"), keeping the state.
#include "platform/scenario/commands/ScenarioCommand.h"

namespace scenario {

class CommandJump : public ScenarioCommand {
public:
    explicit CommandJump(const CommandRow& row)
        : ScenarioCommand(row), label_(row.ParseLabel("Arg1")) {}

    void DoCommand(ScenarioEngine& engine) override;
    std::vector<std::string> JumpLabels() const override { return {label_}; }
    void NextCommands(const ScenarioScript& script, size_t self,
                      std::vector<size_t>& next) const override;

private:
    std::string label_;
};

}  // namespace scenario
