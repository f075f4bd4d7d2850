#pragma once
// SetParamTblCount: writes the number of rows of the table in Arg2 ("TipsTbl" or
// "TipsTbl{}") to the integer parameter in Arg1.
#include "platform/scenario/commands/ScenarioCommand.h"

namespace scenario {

class CommandSetParamTblCount : public ScenarioCommand {
public:
    explicit CommandSetParamTblCount(const CommandRow& row);

    void DoCommand(ScenarioEngine& engine) override;
    void Lint(const LintContext& context, std::vector<std::string>& problems) const override;

private:
    std::string param_;
    std::string table_;  // with its braces
};

}  // namespace scenario
