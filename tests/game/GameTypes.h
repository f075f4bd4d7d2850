#pragma once
// For the game's tests on a headless World with the shipped templates: a registry with the
// engine's and the game's component types, and a way to wait for a template that a loader
// thread reads in real time while the virtual clock runs ahead.
#include <chrono>
#include <functional>
#include <thread>

#include "engine/RealTimeSteps.h"
#include "game/GameComponents.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/EngineComponents.h"
#include "platform/engine/VirtualHost.h"

namespace test {

struct GameTypes {
    GameTypes() {
        engine::RegisterEngineComponents(registry);
        Scripts::RegisterGameComponents(registry);
    }
    engine::ComponentRegistry registry;
};

// Runs frames until `done` holds, for ten seconds of real time at the most; false if it never
// did.
inline bool StepUntil(engine::VirtualHost& host, const std::function<bool()>& done) {
    return StepUntilReal(host, done, 10.0);
}

}  // namespace test
