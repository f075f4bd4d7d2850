/*
 * Listens to three text events of the scenario page and writes a fixed line to the log for each.
 * The subscriptions are made once, in Start, and the page passed to the handlers is not used.
 */
#include "game/chapters/SamplePageEvent.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/scenario/runtime/ScenarioEngine.h"

void SamplePageEvent::RegisterType(engine::ComponentRegistry& registry) {
    registry.Register<SamplePageEvent>("SamplePageEvent");
}

void SamplePageEvent::Start() {
    auto* e = GetWorld().FindObjectOfType<scenario::ScenarioEngine>(true);
    // There is no later attempt: if no engine is found at Start, this component logs nothing.
    if (!e) return;
    scenario::ScenarioPage& page = e->Page();
    // The lambdas hold a bare `this`, so each subscription is tied to the component with AddTo.
    page.OnBeginText()
        .Subscribe([this](const scenario::ScenarioPage* p) { OnBeginText(p); })
        .AddTo(*this);
    page.OnEndText()
        .Subscribe([this](const scenario::ScenarioPage* p) { OnEndText(p); })
        .AddTo(*this);
    page.OnChangeText()
        .Subscribe([this](const scenario::ScenarioPage* p) { OnChangeText(p); })
        .AddTo(*this);
}

void SamplePageEvent::OnBeginText(const scenario::ScenarioPage*) {
    engine::Log::Info("OnBeginText");
}

void SamplePageEvent::OnEndText(const scenario::ScenarioPage*) {
    engine::Log::Info("OnEndText");
}

void SamplePageEvent::OnChangeText(const scenario::ScenarioPage*) {
    engine::Log::Info("OnChangeText");
}
