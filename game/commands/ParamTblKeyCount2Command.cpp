/*
 * Counts the table rows whose chosen column reads a given text and stores the total in a
 * parameter. DoCommand does this in one pass and writes only after the last row. Lint makes the
 * same table and column checks beforehand, and uses CountValueProblem to find a text that could
 * never match. Both reach the table through TableKey, so they accept the same spellings.
 */
#include "game/commands/ParamTblKeyCount2Command.h"

#include <charconv>
#include <cstdint>
#include <optional>

#include "platform/engine/Log.h"
#include "platform/scenario/params/ParamTable.h"
#include "platform/scenario/params/ScenarioParams.h"
#include "platform/scenario/runtime/ScenarioEngine.h"

namespace ADV {

ParamTblKeyCount2Command::ParamTblKeyCount2Command(const scenario::CommandRow& row)
    : ScenarioCommand(row),
      paramName(row.ParseCell<std::string>("Arg1")),
      tblName(row.ParseCell<std::string>("Arg2")),
      valueName(row.ParseCell<std::string>("Arg3")),
      countValue(row.ParseCell<std::string>("Arg4")) {}

std::string ParamTblKeyCount2Command::TableKey() const {
    return scenario::ParamTable::IsTableName(tblName) ? tblName : tblName + "{}";
}

// One row without the column is enough for a fault, because DoCommand gives up at such a row. An
// empty table has no fault and counts 0.
std::string ParamTblKeyCount2Command::ColumnProblem(const scenario::ParamTable& table) const {
    for (const auto& [key, row] : table.Rows())
        if (!row.Contains(valueName)) return valueName + " is not parameter name";
    return {};
}

std::string ParamTblKeyCount2Command::CountValueProblem(const scenario::ParamTable& table) const {
    using scenario::ParamType;
    using scenario::ParamValue;
    if (table.Rows().empty()) return {};
    // The first row's cell stands for the whole column: its type decides how Arg4 is parsed.
    const auto& [key, firstRow] = table.Rows().front();
    const ParamValue* cell = firstRow.Find(valueName);
    // A string cell can hold whatever text Arg4 gives, so there is nothing to rule out.
    if (!cell || cell->Type() == ParamType::String) return {};
    // The value Arg4 would be if it were a cell's text; the cells compare by that text.
    std::optional<ParamValue> read;
    const char* first = countValue.data();
    const char* last = first + countValue.size();
    if (cell->Type() == ParamType::Bool) {
        if (countValue == "true" || countValue == "false") read = ParamValue(countValue == "true");
    } else if (cell->Type() == ParamType::Int) {
        int32_t number = 0;
        // The whole text must be consumed, so "5x" is refused, and a number too large for 32 bits
        // fails with an error code; both leave read empty.
        if (auto [end, ec] = std::from_chars(first, last, number); ec == std::errc() && end == last)
            read = ParamValue(number);
    } else {
        float number = 0;
        if (auto [end, ec] = std::from_chars(first, last, number); ec == std::errc() && end == last)
            read = ParamValue(number);
    }
    // Parsing alone is not enough, as the text must survive the round trip. For an integer column
    // "01" parses to 1, which reads "1", so it is reported; "1" comes back unchanged and passes.
    if (read && read->ToString() == countValue) return {};
    return "Arg4: the " + std::string(scenario::ParamTypeName(cell->Type())) + " cells of " +
           valueName + " never read '" + countValue + "'" +
           (read ? " (they read '" + read->ToString() + "')" : std::string()) +
           ": the count is always 0";
}

void ParamTblKeyCount2Command::DoCommand(scenario::ScenarioEngine& engine) {
    scenario::ScenarioParams& params = engine.Params();
    const scenario::ParamTable* table = params.FindTable(TableKey());
    if (!table) {
        engine::Log::Error(tblName + " is not ParamTbl name");
        return;
    }
    // Kept local until the loop is done, so the early return for a missing cell leaves the
    // parameter at its old value.
    int32_t count = 0;
    for (const auto& [key, row] : table->Rows()) {
        const scenario::ParamValue* cell = row.Find(valueName);
        if (!cell) {
            engine::Log::Error(valueName + " is not parameter name");
            return;
        }
        // Cells reading "Yes", "No" and "Yes" with Arg4 "Yes" give 2.
        if (cell->ToString() == countValue) ++count;
    }
    if (!params.SetInt(paramName, count)) engine::Log::Error(paramName + " is not parameter name");
}

void ParamTblKeyCount2Command::Lint(const scenario::LintContext& context,
                                    std::vector<std::string>& problems) const {
    // A bad parameter does not end the check, since the table can be judged without it and both
    // faults then show in one run.
    const auto type = context.params.TypeOf(paramName);
    if (!type || *type != scenario::ParamType::Int)
        problems.push_back(ToErrorString(paramName + " is not parameter name"));
    const scenario::ParamTable* table = context.params.FindTable(TableKey());
    if (!table) {
        problems.push_back(ToErrorString(tblName + " is not ParamTbl name"));
        return;
    }
    // The value is checked only when no row lacks the column, so at most one of these two problems
    // is added.
    if (std::string problem = ColumnProblem(*table); !problem.empty())
        problems.push_back(ToErrorString(problem));
    else if (std::string value = CountValueProblem(*table); !value.empty())
        problems.push_back(ToErrorString(value));
}

}  // namespace ADV
