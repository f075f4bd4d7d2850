#pragma once
// Param: runs the assignments in Arg1 ("Money=Money+100; flag1=true") on the parameter
// store. A text that does not parse is a sheet error; a write the store refuses is logged
// with the row's place and stops the rest of the row.
#include "platform/scenario/commands/ScenarioCommand.h"
#include "platform/scenario/params/Expression.h"

namespace scenario {

class CommandParam : public ScenarioCommand {
public:
    explicit CommandParam(const CommandRow& row);

    void DoCommand(ScenarioEngine& engine) override;
    void Lint(const LintContext& context, std::vector<std::string>& problems) const override;
    bool WritesParam(std::string_view name) const override { return assignments_.Writes(name); }
    const Expression& Assignments() const { return assignments_; }

private:
    Expression assignments_;
};

}  // namespace scenario
