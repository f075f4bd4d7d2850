#pragma once
// SetParamTblCount2: counts the rows of a table whose column holds a given text and writes
// the count to an integer parameter.
//
//   SetParamTblCount2, TipsSeen, TipsTbl{}, Seen, Yes
//       -> TipsSeen = the number of rows of TipsTbl{} whose "Seen" reads "Yes"
//
// Arg1 the parameter, Arg2 the table ("TipsTbl{}"; "TipsTbl" is taken as the same), Arg3
// the column, Arg4 the text to count; all four required. Cells are compared by their text
// ("1" matches the integer 1, "true" the boolean true), exactly and case-sensitively.
// An unknown table, or a row without the column, writes nothing: a count over part of the
// table would be a wrong number that looks right. Lint reports the same faults by sheet and
// row, and an Arg4 that no cell of the column's type reads as ("False", "01"), which always
// counts 0; the story reports them bare, as the command has no place to name while it runs.
#include <string>
#include <vector>

#include "platform/scenario/commands/ScenarioCommand.h"

namespace scenario {
class ParamTable;
}

namespace ADV {

class ParamTblKeyCount2Command : public scenario::ScenarioCommand {
public:
    explicit ParamTblKeyCount2Command(const scenario::CommandRow& row);

    void DoCommand(scenario::ScenarioEngine& engine) override;
    void Lint(const scenario::LintContext& context,
              std::vector<std::string>& problems) const override;
    bool WritesParam(std::string_view name) const override { return name == paramName; }

    std::string paramName;
    std::string tblName;
    std::string valueName;
    std::string countValue;

private:
    // The table's key in the store: the name with its braces.
    std::string TableKey() const;
    // The first fault of counting over `table`, empty when the count can be written.
    std::string ColumnProblem(const scenario::ParamTable& table) const;
    // Why Arg4 can never be the text of the column's cells (a boolean column counted with
    // "False"), empty when it can.
    std::string CountValueProblem(const scenario::ParamTable& table) const;
};

}  // namespace ADV
