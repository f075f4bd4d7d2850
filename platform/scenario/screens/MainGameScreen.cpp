/*
 * Starts, jumps within or loads a story through the scenario engine and keeps the message widgets
 * in step with its current page. Each way in acts on the engine or its saves first and calls Open
 * only when that succeeded, so a failed attempt does not open the screen. While it is open,
 * LateUpdate calls Refresh to copy the page's text and name into the widgets.
 */
#include "platform/scenario/screens/MainGameScreen.h"

#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/scenario/runtime/ScenarioEngine.h"
#include "platform/scenario/saves/ScenarioSaves.h"

namespace scenario {

namespace {

void ShowObject(engine::SceneObject* object, bool shown) {
    if (object && object->ActiveSelf() != shown) object->SetActive(shown);
}

}  // namespace

// Searches the world only while the handle is empty, so an engine that has gone is looked for
// again on the next call.
ScenarioEngine* MainGameScreen::Engine() {
    if (!engine_) engine_ = GetWorld().FindObjectOfType<ScenarioEngine>(true);
    return engine_.Get();
}

void MainGameScreen::SetEngine(ScenarioEngine* engine) {
    engine_ = engine;
}

bool MainGameScreen::StartNewGame(std::string_view label) {
    ScenarioEngine* e = Engine();
    if (!e) {
        engine::Log::Error("MainGameScreen: no ScenarioEngine in the scene");
        return false;
    }
    // An empty label leaves the starting point to the engine.
    if (!(label.empty() ? e->StartNewGame() : e->StartGame(label))) return false;
    Open();
    return true;
}

bool MainGameScreen::JumpTo(std::string_view label) {
    ScenarioEngine* e = Engine();
    if (!e) {
        engine::Log::Error("MainGameScreen: no ScenarioEngine in the scene");
        return false;
    }
    if (!e->JumpToLabel(label)) return false;
    Open();
    return true;
}

bool MainGameScreen::ContinueFromAutoSave() {
    return LoadAndOpen([](ScenarioSaves& saves) { return saves.LoadAutoSave(); });
}

bool MainGameScreen::ContinueFromSlot(int slot) {
    return LoadAndOpen([slot](ScenarioSaves& saves) { return saves.LoadSlot(slot); });
}

// The shared path of both continue methods, which differ only in the load they pass in. Missing
// saves are logged here; a load that fails just gives false.
bool MainGameScreen::LoadAndOpen(const std::function<bool(ScenarioSaves&)>& load) {
    ScenarioEngine* e = Engine();
    ScenarioSaves* saves = e ? e->Saves() : nullptr;
    if (!saves) {
        engine::Log::Error("MainGameScreen: no saves to continue from");
        return false;
    }
    if (!load(*saves)) return false;
    Open();
    return true;
}

void MainGameScreen::LateUpdate() {
    if (IsOpen()) Refresh();
}

MessageTextArea MainGameScreen::TextArea() const {
    const engine::TextLabel* label = _textMessage.Get();
    if (!label) return {};
    return {label->FontSize(), label->Owner().Size()};
}

// Without an engine there is no page, so the window and name box are hidden and both labels
// emptied.
void MainGameScreen::Refresh() {
    ScenarioEngine* e = Engine();
    const ScenarioPage* page = e ? &e->Page() : nullptr;
    const bool hasText = page && page->HasText();
    // A name counts only together with text, so the name box is not shown alone.
    const bool hasName = hasText && !page->NameText().empty();
    // Passed on at every refresh, so a changed font or label size reaches the current window.
    if (e) e->MessageWindows().Current().SetTextArea(TextArea());
    ShowObject(_messageWindow.Get(), hasText);
    ShowObject(_nameBox.Get(), hasName);
    // Compared first, so an unchanged text is not set again each frame.
    if (auto* label = _textMessage.Get())
        if (std::string_view shown = hasText ? page->ShownText() : ""; label->Text() != shown)
            label->SetText(shown);
    if (auto* label = _textName.Get())
        if (std::string_view name = hasName ? std::string_view(page->NameText()) : "";
            label->Text() != name)
            label->SetText(name);
}

}  // namespace scenario
