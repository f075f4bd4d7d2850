// One frame of a scene whose components do nothing: the cost of the frame itself.
#include <benchmark/benchmark.h>

#include "platform/engine/VirtualHost.h"

namespace {

class Idle : public engine::Component {
protected:
    void Update() override {}
};

void BM_FrameWithIdleComponents(benchmark::State& state) {
    engine::VirtualHost host;
    engine::World& world = host.GetWorld();
    const auto count = static_cast<int>(state.range(0));
    // Ten panels of a hundred objects, as a screen's widgets sit under their panels.
    for (int p = 0; p < count / 100; ++p) {
        engine::SceneObject& panel = world.CreateObject("Panel" + std::to_string(p));
        for (int i = 0; i < 100; ++i) panel.CreateChild("Item").AddComponent<Idle>();
    }
    host.Step();  // every Start runs once, outside the measurement
    for (auto _ : state) host.Step();
    state.counters["components"] = static_cast<double>(world.ComponentCount());
}
BENCHMARK(BM_FrameWithIdleComponents)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
