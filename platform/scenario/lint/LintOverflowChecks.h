#pragma once
// `novel lint`'s check of texts against the boxes that show them, at the template's font
// size through engine::TextMeasure (the renderer's font when the host installed its measure):
//
// - A speaker's display name must fit the message window's name label (MainGameScreen
//   `_textName`): a longer one is cut with "…" when drawn.
// - A set of choices must fit its choice area (SelectionView `_list`): each button grows by
//   the lines its text wraps to past the first, and the set is stacked on the area's centre,
//   so long choice texts push the first and last buttons out of it (and off the screen, where
//   no one can press them). The row of the choice that passes the area's height is named.
//
// A page longer than its message window is not a problem: the window shows it in parts, one
// after another (PageSplitter), as designed.
//
//   LintOverflowChecks::Check(engine.Script(), engine.Settings(), world, problems);
//
// Not supported: texts filled in while the story runs (parameters in a text), the game's own
// choice screens.
#include <string>
#include <vector>

namespace engine {
class World;
}

namespace scenario {

class ScenarioScript;
class SettingSheets;

class LintOverflowChecks {
public:
    static void Check(const ScenarioScript& script, const SettingSheets& settings,
                      engine::World& world, std::vector<std::string>& problems);
};

}  // namespace scenario
