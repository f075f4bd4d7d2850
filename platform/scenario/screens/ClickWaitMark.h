#pragma once
// The mark that says the page is fully shown and waits for a tap: while the engine's page is
// complete its graphic (a "▼" label, a small picture) shows and bobs gently up and down; while
// the page is still being sent, and when no page is open, it is hidden. It moves on the frame
// clock from the moment the part was complete, so headless screenshots of it repeat.
//
//   MessageWindow/ClickWait: TextLabel "▼" + ClickWaitMark { "_bob": 6, "_period": 1.2 }
//
// Hidden means the graphic's alpha is 0 (the object stays active to keep updating); the
// authored alpha comes back when it shows. Auto mode and skip leave it as the page is.
// `engine` is found in the loaded scenes when a template leaves it unset.
// Not supported: marks that differ for the end of a part and the end of a row.
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Vec2.h"

namespace engine {
class ComponentRegistry;
class Graphic;
}  // namespace engine

namespace scenario {

class ScenarioEngine;

class ClickWaitMark : public engine::Component {
public:
    static void RegisterType(engine::ComponentRegistry& registry);

    ScenarioEngine* Engine();
    bool IsShown() const { return shown_; }

    engine::Handle<ScenarioEngine> engine;
    float _bob = 6.0f;     // reference units the mark rises at the top of its bob
    float _period = 1.2f;  // seconds of one bob

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    engine::Vec2 rest_;
    float authoredAlpha_ = 1.0f;
    bool shown_ = true;
};

}  // namespace scenario
