/*
 * Appends a message for a name that is not declared, with a hint drawn from the declared names of
 * the same kind. A known name adds nothing, so a command can run several checks into one list.
 */
#include "platform/scenario/commands/ParamNameCheck.h"

#include "platform/engine/NameSuggestion.h"
#include "platform/scenario/params/ScenarioParams.h"

namespace scenario {

void ParamNameCheck::Parameter(const ScenarioCommand& command, const LintContext& context,
                               std::string_view name, std::vector<std::string>& problems) {
    if (context.params.Has(name) || context.params.WasRefused(name)) return;
    problems.push_back(
        command.ToErrorString("parameter '" + std::string(name) + "' is not declared" +
                              engine::NameSuggestion::Hint(name, context.params.ParameterNames())));
}

void ParamNameCheck::Table(const ScenarioCommand& command, const LintContext& context,
                           std::string_view name, std::vector<std::string>& problems) {
    // The name is looked up as given, so the caller adds the braces first, as
    // CommandSetParamTblCount does in its constructor.
    if (context.params.FindTable(name) || context.params.WasRefused(name)) return;
    problems.push_back(
        command.ToErrorString("table '" + std::string(name) + "' is not declared" +
                              engine::NameSuggestion::Hint(name, context.params.TableNames())));
}

}  // namespace scenario
