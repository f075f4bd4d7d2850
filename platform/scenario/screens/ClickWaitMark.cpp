/*
 * Shows or hides a small graphic to follow the state of the engine's page and makes it bob while
 * shown. Awake records the resting place and alpha, and LateUpdate derives both from these each
 * time, so no drift builds up.
 */
#include "platform/scenario/screens/ClickWaitMark.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Graphic.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "platform/scenario/runtime/ScenarioEngine.h"

namespace scenario {

void ClickWaitMark::RegisterType(engine::ComponentRegistry& registry) {
    if (registry.Find("ClickWaitMark")) return;
    registry.Register<ClickWaitMark>("ClickWaitMark")
        .Field("engine", &ClickWaitMark::engine)
        .Field("_bob", &ClickWaitMark::_bob)
        .Field("_period", &ClickWaitMark::_period);
}

ScenarioEngine* ClickWaitMark::Engine() {
    if (!engine) engine = GetWorld().FindObjectOfType<ScenarioEngine>(true);
    return engine.Get();
}

void ClickWaitMark::Awake() {
    rest_ = Owner().LocalPosition();
    if (auto* graphic = Owner().GetComponent<engine::Graphic>())
        authoredAlpha_ = graphic->GetColor().a;
}

void ClickWaitMark::LateUpdate() {
    ScenarioEngine* e = Engine();
    const ScenarioPage* page = e ? &e->Page() : nullptr;
    const bool show = page && page->HasText() && page->IsOpen() && !page->IsSending();
    // The colour is written only on a change. shown_ starts as true, like the authored graphic, so
    // the first update without a complete page hides it.
    if (show != shown_) {
        shown_ = show;
        if (auto* graphic = Owner().GetComponent<engine::Graphic>()) {
            engine::Color c = graphic->GetColor();
            c.a = show ? authoredAlpha_ : 0.0f;
            graphic->SetColor(c);
        }
    }
    float rise = 0.0f;
    if (show && _period > 0.0f) {
        // From rest, up and back: eased, so it never jumps when it appears. On the story's
        // clock, as the page is: it stands still while the story is held.
        const double t = std::max(0.0, e->Now() - page->CompletedAt());
        // With a period of 1.2 and a bob of 6, t = 0.3 gives a phase of 0.25 and a rise of 3, t =
        // 0.6 the full 6, and t = 1.2 is back at 0.
        const double phase = std::fmod(t / _period, 1.0);
        rise = _bob * 0.5f * static_cast<float>(1.0 - std::cos(2.0 * std::numbers::pi * phase));
    }
    // Also runs while hidden, which puts the mark back at rest.
    Owner().SetLocalPosition({rest_.x, rest_.y + rise});
}

}  // namespace scenario
