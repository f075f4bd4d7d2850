#pragma once
// Reads the data folder again under a running game and, when it is clean, boots the scenario
// engine on it in place: the story goes on at the same label and row (or at the nearest label
// above it when that row is gone), the stage, the page, the player's parameters and the
// records of the save-data participants as they were. A folder with errors changes nothing:
// the script that runs stays, whole.
//
//   app::ScenarioReloader::Result r = app::ScenarioReloader::Reload(session, changedFiles);
//   if (!r.applied) overlay.Show(r.errors);
//
// What is checked before anything changes: the manifest, every sheet and setting (as a boot
// reads them), the rows as the command parser builds them, the templates that changed
// (loaded aside), and that the story's place is still in the sheets. Templates that load
// clean replace the cached ones (the screens and dialogs made from now on use them; objects on
// show keep what they were made from). A page the story re-runs shows its new text; a page
// left on show while the story waits on another row (a selection) is shown as it was.
// Not supported: scenes (the start scene is not loaded again), the chapters' own sheets.
#include <filesystem>
#include <string>
#include <vector>

namespace app {

class GameSession;

class ScenarioReloader {
public:
    struct Result {
        bool applied = false;
        std::vector<std::string> errors;  // "file:line: message", as a boot logs them
    };
    // `changed`: the files that changed, relative to the data folder (for the templates).
    static Result Reload(GameSession& session, const std::vector<std::filesystem::path>& changed);
};

}  // namespace app
