#pragma once
// Lint's check of cells a command does not read: a filled cell outside its registration's
// cells (`Bg,BgRooftop,Evening`: Bg has no Arg2) is a mistake the game would pass over in
// silence, so it is reported as
//
//   sheets/Day1.csv:12: Arg2: Bg does not read this cell ('Evening'); it reads Arg1, Arg3, ...
//
//   std::vector<std::string> problems;
//   UnreadCellCheck::Run(engine.Script(), problems);
//
// Only the columns a command row has (Arg1..Arg6, Text, Voice, PageCtrl) are checked; a
// sheet's other columns are notes for the author. Commands built without a registration (a
// test's, the parser's own wait steps) are not checked.
#include <string>
#include <vector>

namespace scenario {

class ScenarioScript;

class UnreadCellCheck {
public:
    static void Run(const ScenarioScript& script, std::vector<std::string>& problems);
};

}  // namespace scenario
