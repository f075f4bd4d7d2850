/*
 * Parses a row's assignments once, when the command is built, and executes them on the engine's
 * parameters when it plays. Lint passes the names found in the parsed expression to
 * ParamNameCheck.
 */
#include "platform/scenario/commands/CommandParam.h"

#include "platform/engine/Log.h"
#include "platform/scenario/commands/ParamNameCheck.h"
#include "platform/scenario/runtime/ScenarioEngine.h"

namespace scenario {

namespace {

// Throws so that assignments_ is always built from a parsed expression; the parser catches
// CommandRowError and records it as a script error.
Expression ParseOrThrow(const CommandRow& row) {
    std::string error;
    std::optional<Expression> parsed =
        Expression::ParseAssignments(row.ParseCell<std::string>("Arg1"), error);
    if (!parsed) throw CommandRowError(row.ErrorAt("Arg1: " + error));
    return std::move(*parsed);
}

}  // namespace

CommandParam::CommandParam(const CommandRow& row)
    : ScenarioCommand(row), assignments_(ParseOrThrow(row)) {}

void CommandParam::DoCommand(ScenarioEngine& engine) {
    std::string error;
    if (!assignments_.Execute(engine.Params(), error)) engine::Log::Error(ToErrorString(error));
}

void CommandParam::Lint(const LintContext& context, std::vector<std::string>& problems) const {
    for (const std::string& name : assignments_.ReferencedNames())
        ParamNameCheck::Parameter(*this, context, name, problems);
}

}  // namespace scenario
