#pragma once
// The lint of the parameter and table names a row reads or writes, shared by the commands
// that use them so that each says it the same way:
//
//   ParamNameCheck::Parameter(*this, context, "Moeny", problems);
//   // "sheets/story.csv:7: parameter 'Moeny' is not declared; did you mean 'Money'?"
//
// A name whose declaration the loader refused (ScenarioParams::WasRefused) is not reported
// again: its own row in the parameter sheet says what is wrong with it. Not here: the type
// of a value assigned or compared.
#include <string_view>
#include <vector>

#include "platform/scenario/commands/ScenarioCommand.h"

namespace scenario {

class ParamNameCheck {
public:
    // A parameter or a table cell ("Tbl[key].Column").
    static void Parameter(const ScenarioCommand& command, const LintContext& context,
                          std::string_view name, std::vector<std::string>& problems);
    // A table by its name with braces ("CostumeTbl{}").
    static void Table(const ScenarioCommand& command, const LintContext& context,
                      std::string_view name, std::vector<std::string>& problems);
};

}  // namespace scenario
