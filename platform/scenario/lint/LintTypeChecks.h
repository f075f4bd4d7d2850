#pragma once
// `novel lint`'s check of value types against the parameter sheet: the literal assigned by a
// Param row (`Param,Courage=true` on an Int parameter) and the operands an If or ElseIf
// compares (`If,flag1 > 3` on a Bool) must have the types the sheet declares, as evaluation
// will ask when the row plays. Each problem reads "file:line: Arg1: ...".
//
//   LintTypeChecks::Check(engine.Script(), engine.Params(), problems);
//
// Parameters the sheet does not declare are reported elsewhere and left alone here.
// Not supported: the types of cells the game's commands read as text (their own lint).
#include <string>
#include <vector>

namespace scenario {

class ScenarioParams;
class ScenarioScript;

class LintTypeChecks {
public:
    static void Check(const ScenarioScript& script, const ScenarioParams& params,
                      std::vector<std::string>& problems);
};

}  // namespace scenario
