#pragma once
// `novel lint`: every problem of the authored data as "file:line: message" — rows that do
// not build, unknown commands and labels, unmatched If/EndIf, parameter names the parameter
// sheet does not declare (Param, If, SetParamTblCount), characters missing from the
// character setting, loops that can run without a wait (at the row that jumps back), and the
// data folder's own load errors.
//
//   std::vector<std::string> problems = scenario::Lint::CheckFolder("data");
//   for (const auto& p : problems) std::puts(p.c_str());
//   return problems.empty() ? 0 : 1;
//
// The lint boots a real engine in a headless World with the start scene loaded, so the
// game's custom-command managers append their factories and their commands are checked as
// in play.
// Not supported: checking the contents of templates or scenes beyond loading them.
#include <filesystem>
#include <string>
#include <vector>

namespace scenario {

class ScenarioEngine;

class Lint {
public:
    // The boot errors of a booted engine, then what each built command's lint finds.
    static std::vector<std::string> CheckEngine(const ScenarioEngine& engine);
    static std::vector<std::string> CheckFolder(const std::filesystem::path& folder);
};

}  // namespace scenario
