/*
 * Stores a table's row count in a parameter. The constructor gives the table name its braces, and
 * DoCommand and Lint both look it up in that form. Lint finds bad names without running the
 * command.
 */
#include "platform/scenario/commands/CommandSetParamTblCount.h"

#include <cstdint>

#include "platform/engine/Log.h"
#include "platform/scenario/commands/ParamNameCheck.h"
#include "platform/scenario/params/ScenarioParams.h"
#include "platform/scenario/runtime/ScenarioEngine.h"

namespace scenario {

CommandSetParamTblCount::CommandSetParamTblCount(const CommandRow& row)
    : ScenarioCommand(row),
      param_(row.ParseCell<std::string>("Arg1")),
      table_(row.ParseCell<std::string>("Arg2")) {
    // "TipsTbl" becomes "TipsTbl{}", while "TipsTbl{}" is kept as it is.
    if (!ParamTable::IsTableName(table_)) table_ += "{}";
}

void CommandSetParamTblCount::DoCommand(ScenarioEngine& engine) {
    const ParamTable* table = engine.Params().FindTable(table_);
    // Without a table the parameter keeps its old value, rather than being set to 0.
    if (!table) {
        engine::Log::Error(ToErrorString("no table '" + table_ + "'"));
        return;
    }
    // The store logs a refused write (undeclared or not an integer) itself.
    engine.Params().SetInt(param_, static_cast<int32_t>(table->Size()));
}

void CommandSetParamTblCount::Lint(const LintContext& context,
                                   std::vector<std::string>& problems) const {
    // No type means the name is unknown, which the shared check words; the integer test is made
    // only for a parameter that exists.
    auto type = context.params.TypeOf(param_);
    if (!type)
        ParamNameCheck::Parameter(*this, context, param_, problems);
    else if (*type != ParamType::Int)
        problems.push_back(ToErrorString("parameter '" + param_ + "' is not an integer"));
    ParamNameCheck::Table(*this, context, table_, problems);
}

}  // namespace scenario
