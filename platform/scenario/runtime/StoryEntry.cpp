/*
 * Each entry looks for the main game screen, closes the others where needed, then starts or jumps
 * through that screen, or through the engine when there is none.
 */
#include "platform/scenario/runtime/StoryEntry.h"

#include <string>

#include "platform/scenario/runtime/ScenarioEngine.h"
#include "platform/scenario/screens/MainGameScreen.h"
#include "platform/scenario/screens/ScreenManager.h"

namespace scenario {

MainGameScreen* StoryEntry::FindMainGame(ScenarioEngine& engine) {
    if (ScreenManager* screens = engine.Screens())
        for (ScreenView* screen : screens->Screens())
            if (auto* main = dynamic_cast<MainGameScreen*>(screen)) return main;
    // Also reached when the engine has no ScreenManager.
    return nullptr;
}

void StoryEntry::CloseAllBut(ScenarioEngine& engine, const ScreenView* keep) {
    if (ScreenManager* screens = engine.Screens())
        for (ScreenView* screen : screens->Screens())
            if (screen != keep && screen->IsOpen()) screen->Close();
}

bool StoryEntry::StartNewGame(ScenarioEngine& engine, std::string_view label) {
    // May still be empty after the fallback; both paths below then start without a label.
    const std::string start(label.empty() ? std::string_view(engine.StartLabel()) : label);
    MainGameScreen* main = FindMainGame(engine);
    if (!main) return start.empty() ? engine.StartNewGame() : engine.StartGame(start);
    CloseAllBut(engine, main);
    if (!start.empty()) return main->StartNewGame(start);
    main->Open();
    return engine.StartNewGame();
}

bool StoryEntry::JumpTo(ScenarioEngine& engine, std::string_view label) {
    MainGameScreen* main = FindMainGame(engine);
    // With the main game screen already open only the engine jumps: no screen is closed or opened
    // here.
    if (!main || main->IsOpen()) return engine.JumpToLabel(label);
    CloseAllBut(engine, main);
    return main->JumpTo(label);
}

}  // namespace scenario
