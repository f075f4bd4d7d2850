// A save into a slot from the save screen, on the bundled demo at its second page (background,
// message window, the stock UI): the thumbnail drawn when the screen opens, the write with it
// when a slot is tapped (the frame of the tap: the write, then the rows read back with their
// pictures), and both together. Targets: the whole save at most 50 ms, the tap's frame at most
// 16 ms. Writes commit with a full sync, so they measure the disk under the temp folder too.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/render/RenderedSceneCapture.h"
#include "game/GameComponents.h"
#include "game/commands/CustomCommandManager.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Database.h"
#include "platform/engine/EngineComponents.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/engine/VirtualHost.h"
#include "platform/engine/WorldContext.h"
#include "platform/scenario/runtime/ScenarioComponents.h"
#include "platform/scenario/runtime/ScenarioEngine.h"
#include "platform/scenario/saves/ScenarioSaves.h"
#include "platform/scenario/screens/MainGameScreen.h"
#include "platform/scenario/screens/SaveScreen.h"
#include "platform/scenario/screens/ScreenManager.h"
#include "platform/scenario/stage/GraphicManager.h"

namespace {

namespace fs = std::filesystem;

const fs::path kData = fs::path(__FILE__).parent_path().parent_path() / "data";

class Folder {
public:
    Folder()
        : path_(fs::temp_directory_path() /
                ("novel-bench-slots-" + std::to_string(::getpid()) + "-" +
                 std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()))) {
        fs::create_directories(path_);
    }
    ~Folder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

// The demo played to its second page with the stock UI over it, every slot stored.
struct DemoAtSecondPage {
    Folder folder;
    engine::Database db{folder.Path() / "novel.db"};
    engine::LogCapture quiet;
    engine::VirtualHost host;
    std::unique_ptr<engine::Resources> resources;
    scenario::ScenarioEngine* engine = nullptr;
    scenario::ScenarioSaves* saves = nullptr;
    scenario::SaveScreen* save = nullptr;
    app::RenderedSceneCapture capture;
    std::optional<engine::Installed<services::SceneCapture>> installed;
    std::string problem;

    DemoAtSecondPage() {
        engine::ComponentRegistry& registry = engine::ComponentRegistry::Global();
        engine::RegisterEngineComponents(registry);
        scenario::RegisterScenarioComponents(registry);
        Scripts::RegisterGameComponents(registry);
        engine::World& world = host.GetWorld();
        installed.emplace(world, capture);
        resources = std::make_unique<engine::Resources>(kData / "templates", world);
        auto& object = world.CreateObject("Engine");
        engine = &object.AddComponent<scenario::ScenarioEngine>();
        object.AddComponent<ADV::CustomCommandManager>();
        saves = &object.AddComponent<scenario::ScenarioSaves>();
        if (!saves->Open(*engine, db)) problem = "the saves did not open";
        engine->SetAssetHost("file:assets");
        if (!engine->BootFromFolder(kData) || !engine->StartNewGame()) problem = "no demo";
        auto ui = resources->Load("Scenario/ScenarioUi");
        if (!ui) problem = "no stock UI";
        if (!problem.empty()) return;
        engine::SceneObject& root = ui->Instantiate(world);
        auto* screens = root.GetComponent<scenario::ScreenManager>();
        save = dynamic_cast<scenario::SaveScreen*>(screens->Find("SaveScreen"));
        auto* game = dynamic_cast<scenario::MainGameScreen*>(screens->Find("MainGameScreen"));
        game->SetEngine(engine);
        game->Open();
        save->SetSaves(saves);
        engine->Page().SetTextSpeed(0.0f);
        host.Step(90);  // the first page and its pictures
        world.GetInput().FeedTap({0, 0});
        host.Step(90);
        save->Open(game);
        // A flat picture would mean the scene was not drawn (pictures not loaded yet).
        const auto& rgb = save->Thumbnail() ? save->Thumbnail()->Rgb() : std::vector<uint8_t>{};
        if (rgb.empty() ||
            std::all_of(rgb.begin(), rgb.end(), [&](uint8_t v) { return v == rgb[0]; }))
            problem = "the thumbnail shows nothing";
        for (int slot = 1; slot <= save->_slotCount; ++slot) save->SaveInto(slot);
    }
};

// The renderer keeps a frame that did not change; a save follows play, so each draw here is of
// a scene moved by a pixel.
void Nudge(DemoAtSecondPage& demo, int64_t i) {
    if (engine::SceneObject* bg =
            demo.engine->Graphics()->Find(scenario::GraphicManager::kBackgroundObjectName))
        bg->SetLocalPosition({static_cast<float>(i % 2), 0});
}

void BM_SaveSlotThumbnailOnOpen(benchmark::State& state) {
    DemoAtSecondPage demo;
    if (!demo.problem.empty()) return state.SkipWithError(demo.problem.c_str());
    int64_t i = 0;
    for (auto _ : state) {
        Nudge(demo, ++i);
        demo.save->Open(demo.save->PrevView());
        if (!demo.save->Thumbnail()) state.SkipWithError("no thumbnail");
    }
}
BENCHMARK(BM_SaveSlotThumbnailOnOpen)->Unit(benchmark::kMillisecond);

void BM_SaveSlotTapFrame(benchmark::State& state) {
    DemoAtSecondPage demo;
    if (!demo.problem.empty()) return state.SkipWithError(demo.problem.c_str());
    demo.save->Open(demo.save->PrevView());
    for (auto _ : state) {
        if (!demo.save->SaveInto(2)) state.SkipWithError("not saved");
        demo.host.Step();  // the rows the refresh replaced are freed
    }
}
BENCHMARK(BM_SaveSlotTapFrame)->Unit(benchmark::kMillisecond);

void BM_SaveSlotWithThumbnail(benchmark::State& state) {
    DemoAtSecondPage demo;
    if (!demo.problem.empty()) return state.SkipWithError(demo.problem.c_str());
    int64_t i = 0;
    for (auto _ : state) {
        Nudge(demo, ++i);
        demo.save->Open(demo.save->PrevView());
        if (!demo.save->SaveInto(2)) state.SkipWithError("not saved");
        demo.host.Step();
    }
}
BENCHMARK(BM_SaveSlotWithThumbnail)->Unit(benchmark::kMillisecond);

}  // namespace
