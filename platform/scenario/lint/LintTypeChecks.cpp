#include "platform/scenario/lint/LintTypeChecks.h"

#include "platform/scenario/commands/CommandIf.h"
#include "platform/scenario/commands/CommandParam.h"
#include "platform/scenario/runtime/ScenarioScript.h"

namespace scenario {

void LintTypeChecks::Check(const ScenarioScript& script, const ScenarioParams& params,
                           std::vector<std::string>& problems) {
    for (const auto& command : script.Commands()) {
        const Expression* expression = nullptr;
        if (const auto* param = dynamic_cast<const CommandParam*>(command.get()))
            expression = &param->Assignments();
        else if (const auto* branch = dynamic_cast<const CommandIf*>(command.get()))
            expression = branch->Condition();
        if (!expression) continue;
        std::vector<std::string> found;
        expression->CheckTypes(params, found);
        for (const std::string& problem : found)
            problems.push_back(command->ToErrorString("Arg1: " + problem));
    }
}

}  // namespace scenario
