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
// Besides the commands' own checks: the pictures and sounds the rows name are on disk
// (LintAssetChecks), the values given to or compared with parameters have their types
// (LintTypeChecks), texts fit their message window and choice buttons (LintOverflowChecks),
// and what a command logged while its row was built (a game command that keeps its row with
// a bad cell) is a problem of that row.
// Not supported: checking the contents of templates or scenes beyond loading them.
#include <filesystem>
#include <string>
#include <vector>

namespace engine {
class TextMeasure;
}

namespace scenario {

class ScenarioEngine;

struct LintFolderOptions {
    // Gets what was not checked and why (a remote asset host); may be null.
    std::vector<std::string>* notes = nullptr;
    // What texts are measured with (the renderer's font); null: the fixed stand-in.
    engine::TextMeasure* measure = nullptr;
};

class Lint {
public:
    // The boot errors of a booted engine, then what each built command's lint finds.
    static std::vector<std::string> CheckEngine(const ScenarioEngine& engine);
    static std::vector<std::string> CheckFolder(const std::filesystem::path& folder,
                                                const LintFolderOptions& options = {});
    // The closing line: "no problems", or "N problems in M sheets" (the files they name).
    static std::string Summary(const std::vector<std::string>& problems);
};

}  // namespace scenario
