/*
 * Connects a click on the object's own button to a jump in the engine. Start makes the
 * subscription, and without a Button on the same object OnClickJump has to be called from
 * elsewhere.
 */
#include "game/chapters/SampleJumpButton.h"

#include "game/chapters/EngineLookup.h"
#include "platform/engine/Button.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/SceneObject.h"

void SampleJumpButton::RegisterType(engine::ComponentRegistry& registry) {
    registry.Register<SampleJumpButton>("SampleJumpButton")
        .Field("engine", &SampleJumpButton::engine)
        .Field("scenarioLabel", &SampleJumpButton::scenarioLabel);
}

scenario::ScenarioEngine* SampleJumpButton::Engine() {
    return Scripts::CachedEngine(GetWorld(), engine);
}

void SampleJumpButton::Start() {
    if (engine::Button* button = Owner().GetComponent<engine::Button>())
        button->OnClick().Subscribe([this](rx::Unit) { OnClickJump(); }).AddTo(*this);
}

void SampleJumpButton::OnClickJump() {
    // The label is read at click time, so a changed scenarioLabel applies to the next press.
    if (scenario::ScenarioEngine* e = Engine()) e->JumpToLabel(scenarioLabel);
}
