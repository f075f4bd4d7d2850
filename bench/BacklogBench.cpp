// Opening the backlog over the story: the press on ログ, the screen taking the engine's pages,
// the frame that follows and the software renderer drawing it, for a backlog of 10 pages and
// one of 1,000. Target: at most 20 ms for 1,000 pages; the 10-page backlog is the yardstick,
// since only the rows in sight should cost anything beyond copying the pages.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "app/render/SurfaceRenderer.h"
#include "platform/engine/Camera.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/EngineComponents.h"
#include "platform/engine/Resources.h"
#include "platform/engine/VirtualHost.h"
#include "platform/scenario/runtime/ScenarioComponents.h"
#include "platform/scenario/runtime/ScenarioEngine.h"
#include "platform/scenario/screens/BacklogScreen.h"
#include "platform/scenario/screens/MainGameScreen.h"
#include "platform/scenario/screens/QuickMenu.h"
#include "platform/scenario/screens/ScreenManager.h"

namespace {

namespace fs = std::filesystem;

struct StoryWithBacklog {
    engine::VirtualHost host;
    std::unique_ptr<engine::Resources> resources;
    scenario::MainGameScreen* game = nullptr;
    scenario::BacklogScreen* log = nullptr;
    scenario::QuickMenu* quick = nullptr;

    explicit StoryWithBacklog(int pages) {
        engine::RegisterEngineComponents(engine::ComponentRegistry::Global());
        scenario::RegisterScenarioComponents(engine::ComponentRegistry::Global());
        engine::World& world = host.GetWorld();
        world.CreateObject("Main Camera")
            .AddComponent<engine::Camera>()
            .SetReferenceSize({750, 1334});
        resources = std::make_unique<engine::Resources>(
            fs::path(__FILE__).parent_path().parent_path() / "data" / "templates", world);
        auto ui = resources->Load("Scenario/ScenarioUi");
        if (!ui) throw std::runtime_error("Scenario/ScenarioUi does not load");
        engine::SceneObject& root = ui->Instantiate(world);
        auto* screens = root.GetComponent<scenario::ScreenManager>();
        game = dynamic_cast<scenario::MainGameScreen*>(screens->Find("MainGameScreen"));
        log = dynamic_cast<scenario::BacklogScreen*>(screens->Find("BacklogScreen"));
        auto& story = world.CreateObject("Engine").AddComponent<scenario::ScenarioEngine>();
        for (int i = 0; i < pages; ++i)
            story.Backlog().Add(i % 3 ? "Akari" : "", i % 3 ? "あかり" : "",
                                "夕焼けが、帰り道をオレンジ色に染めていく。後ろから、軽い足音が"
                                "近づいてきた。" +
                                    std::to_string(i),
                                i % 3 == 1 ? "Voice/a" + std::to_string(i) : "");
        game->Open();
        host.Step();
        quick = game->Owner().GetComponent<scenario::QuickMenu>();
        if (!game || !log || !quick) throw std::runtime_error("the stock screens are missing");
    }
};

void BM_BacklogOpen(benchmark::State& state) {
    StoryWithBacklog story(static_cast<int>(state.range(0)));
    engine::World& world = story.host.GetWorld();
    app::SurfaceRenderer renderer;
    renderer.Render(world, 720, 1280);  // fonts and glyphs
    for (auto _ : state) {
        story.quick->_btnLog->Press();
        story.host.Step();
        benchmark::DoNotOptimize(renderer.Render(world, 720, 1280));
        state.PauseTiming();
        if (!story.log->IsOpen()) {
            state.SkipWithError("the backlog did not open");
            break;
        }
        story.log->Back();
        story.host.Step();
        // The game's frame in between: the renderer draws only a frame that changed.
        renderer.Render(world, 720, 1280);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BacklogOpen)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond);

// The same list scrolled from end to end, a new place every frame, drawn each time: the rows
// coming into sight take cells from the pool.
void BM_BacklogScrollFrame(benchmark::State& state) {
    StoryWithBacklog story(static_cast<int>(state.range(0)));
    engine::World& world = story.host.GetWorld();
    app::SurfaceRenderer renderer;
    story.quick->_btnLog->Press();
    story.host.Step();
    renderer.Render(world, 720, 1280);
    int frame = 0;
    for (auto _ : state) {
        float t = static_cast<float>(frame++ % 600) / 600.0f;
        story.log->_list->SetNormalizedPosition(frame / 600 % 2 ? t : 1.0f - t);
        story.host.Step();
        benchmark::DoNotOptimize(renderer.Render(world, 720, 1280));
    }
}
BENCHMARK(BM_BacklogScrollFrame)->Arg(10)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
