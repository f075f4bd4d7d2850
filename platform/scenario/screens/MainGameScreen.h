#pragma once
// The engine's main game screen: the message window and the name box, shown from the
// engine's page each frame, and the ways into the story (a new game, a jump to a label).
//
//   mainGame.StartNewGame("Start");      // opens the screen, per-save parameters reset
//   mainGame.JumpTo("Chapter2");         // keeps the state
//   mainGame.ContinueFromAutoSave();     // the start screen's Continue: load, then open
//
// The message window shows while the page has text; the name box while the speaker has a
// name. The texts are copied at LateUpdate, after the engine's step of the same frame. The
// message label's font size and size are the current window's text area (a page longer than
// it goes on in parts).
// `engine` is found in the loaded scenes on first use when a template leaves it unset.
// Not supported: several message windows on one screen, the backlog view.
#include <functional>
#include <string_view>

#include "platform/engine/Handle.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/TextLabel.h"
#include "platform/scenario/runtime/MessageWindow.h"
#include "platform/scenario/screens/ScreenView.h"

namespace scenario {

class ScenarioEngine;
class ScenarioSaves;

class MainGameScreen : public ScreenView {
public:
    ScenarioEngine* Engine();
    void SetEngine(ScenarioEngine* engine);

    // Open, then ScenarioEngine::StartGame(label) (StartNewGame for an empty label); false
    // (and left closed) when the engine refuses the label or there is no engine.
    bool StartNewGame(std::string_view label);
    // Open, then ScenarioEngine::JumpToLabel(label).
    bool JumpTo(std::string_view label);
    // Loads the auto-save (or the slot) through the engine's saves, then opens. False, and
    // nothing changed, when there are no saves, nothing is stored there, or the saves refuse
    // the record (they tell the player).
    bool ContinueFromAutoSave();
    bool ContinueFromSlot(int slot);
    // Copies the page into the widgets (LateUpdate does it every frame).
    void Refresh();
    // The box the page's text is drawn in (unknown without a message label).
    MessageTextArea TextArea() const;

    engine::Handle<engine::SceneObject> _messageWindow;
    engine::Handle<engine::TextLabel> _textMessage;
    engine::Handle<engine::SceneObject> _nameBox;
    engine::Handle<engine::TextLabel> _textName;

protected:
    void LateUpdate() override;
    void OnOpenScreen() override { Refresh(); }

private:
    bool LoadAndOpen(const std::function<bool(ScenarioSaves&)>& load);

    engine::Handle<ScenarioEngine> engine_;
};

}  // namespace scenario
