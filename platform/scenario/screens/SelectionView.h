#pragma once
// The scenario engine's choices on screen: while a selection shows, one button per choice
// under `_list`, first choice on top, the stack centred on the list, each with its choice's
// text. A press chooses that choice; the buttons go whenever the selection ends (a choice,
// a jump, a clear, a load, Close(), the end of the scenario).
//
//   auto& view = mainGame.CreateChild("Choices").AddComponent<scenario::SelectionView>();
//   view._buttonTemplate = "Scenario/ChoiceButton";   // root: a Button; a TextLabel below it
//   view._spacing = 24;                                // gap between two buttons
//   for (engine::Button* b : view.Buttons()) ...       // what a driver script may press
//
// `engine` is found in the loaded scenes (on inactive objects too) when a template leaves
// it unset, and again if it goes. Buttons are copies of `_buttonTemplate` loaded through
// engine::Resources::Current(), named "Choice<i>"; with no template, none that loads, or one
// without a Button at its root (one error line), plain buttons are built in code (a pastel
// Image, a Button, a TextLabel) so a player can always answer. Choices shown while the view
// is inactive are built when it next runs. The engine leaves taps to the page only while a
// page is open, and none is while choices wait, so a tap beside the buttons does nothing.
// A choice text too long for one line wraps within its button: the label and the button grow
// by the height of the lines past the first (engine::TextMeasure), keeping the margin the
// template gives one line, and the buttons below move down.
// Not supported: several engines for one view, scrolling a list taller than the screen, a
// cancel button, taking the buttons down with the view when `_list` is another object.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Button.h"
#include "platform/engine/Handle.h"
#include "platform/engine/SceneObject.h"
#include "platform/rx/CompositeDisposable.h"
#include "platform/scenario/runtime/SelectionManager.h"

namespace engine {
class ComponentRegistry;
class TextLabel;
}  // namespace engine

namespace scenario {

class ScenarioEngine;

class SelectionView : public engine::Component {
public:
    static constexpr const char* kDefaultTemplate = "Scenario/ChoiceButton";

    // "SelectionView" with its fields `engine`, `_list`, `_buttonTemplate`, `_spacing`;
    // a second call (or one after the type is registered) does nothing.
    static void RegisterType(engine::ComponentRegistry& registry);

    ScenarioEngine* Engine();
    // The buttons on show, first choice first; empty while no selection shows.
    std::vector<engine::Button*> Buttons() const;
    // Chooses through the engine and takes the buttons down; false when the engine refuses
    // (nothing shows, or `index` is out of range).
    bool Choose(size_t index);

    engine::Handle<ScenarioEngine> engine;
    engine::Handle<engine::SceneObject> _list;
    std::string _buttonTemplate = kDefaultTemplate;
    float _spacing = 24.0f;

protected:
    void LateUpdate() override;

private:
    // Follows the engine Engine() finds: subscribes to it, and lets go of the one before.
    void Bind();
    // Brings the buttons in line with the engine's selection (for what no event tells).
    void Sync();
    void Show(const std::vector<SelectionChoice>& choices);
    void Remove();
    engine::SceneObject& BuildButton(engine::SceneObject& list, size_t index,
                                     const std::string& text);
    engine::SceneObject& BuildPlainButton(engine::SceneObject& list);
    static void GrowToFit(engine::SceneObject& button, engine::TextLabel& label);

    engine::Handle<ScenarioEngine> bound_;
    rx::CompositeDisposable boundSubscriptions_;
    std::vector<engine::Handle<engine::SceneObject>> buttons_;
    std::vector<SelectionChoice> shown_;
    // Bumped whenever the buttons go: a press on a button of an earlier set is ignored.
    uint64_t generation_ = 0;
    bool templateRefused_ = false;
};

}  // namespace scenario
