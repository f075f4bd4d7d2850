#pragma once
// Entering the story from wherever the player is (the title, the load screen, any other
// screen): every other open screen gives way and the main game screen shows the story.
// Hosts and tools use it to start or jump without walking the screens themselves.
//
//   scenario::StoryEntry::StartNewGame(engine, "");         // at the manifest's start label
//   scenario::StoryEntry::StartNewGame(engine, "Library");
//   scenario::StoryEntry::JumpTo(engine, "Library");        // keeps the parameters
//
// Without a main game screen in the scene the engine starts or jumps on its own. Not
// supported: entering a chapter that is not loaded yet (the engine refuses the label).
#include <string_view>

namespace scenario {

class MainGameScreen;
class ScenarioEngine;
class ScreenView;

class StoryEntry {
public:
    static MainGameScreen* FindMainGame(ScenarioEngine& engine);
    // Closes every open screen of the engine except `keep` (which may be null).
    static void CloseAllBut(ScenarioEngine& engine, const ScreenView* keep);
    // A new game (parameters of the save file reset) at `label`, or at the manifest's start
    // label when it is empty (or at the first row when the manifest names none).
    static bool StartNewGame(ScenarioEngine& engine, std::string_view label);
    // Goes on at `label` with the parameters as they are.
    static bool JumpTo(ScenarioEngine& engine, std::string_view label);
};

}  // namespace scenario
