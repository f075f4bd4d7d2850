/*
 * Subscribes to the engine's clear event at start and sets a marker parameter each time it fires.
 * Without an engine at start, no subscription is made.
 */
#include "game/chapters/SampleCheckVersionNewer.h"

#include "game/chapters/EngineLookup.h"
#include "platform/engine/ComponentRegistry.h"

void SampleCheckVersionNewer::RegisterType(engine::ComponentRegistry& registry) {
    registry.Register<SampleCheckVersionNewer>("SampleCheckVersionNewer")
        .Field("engine", &SampleCheckVersionNewer::engine);
}

scenario::ScenarioEngine* SampleCheckVersionNewer::Engine() {
    return Scripts::CachedEngine(GetWorld(), engine);
}

void SampleCheckVersionNewer::Start() {
    scenario::ScenarioEngine* e = Engine();
    if (!e) return;
    e->OnClear()
        .Subscribe([this](rx::Unit) {
            // The engine is looked up again at each event, so the callback holds no raw engine
            // pointer from Start.
            if (scenario::ScenarioEngine* current = Engine()) OnClear(*current);
        })
        .AddTo(*this);
}

void SampleCheckVersionNewer::OnClear(scenario::ScenarioEngine& e) {
    if (e.Params().Has(VersionMarker)) e.Params().SetBool(VersionMarker, true);
}
