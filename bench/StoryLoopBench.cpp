// One frame of a story that loops without a wait, as a sheet with a mistake in it does: an
// effect, a time stamp (an auto-save refresh written to a real database) and a jump back.
// The frame's step stops at the engine's budget; the counters show how much work one frame
// did, so a regression shows as more effects or writes per frame as well as more time.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Database.h"
#include "platform/engine/Log.h"
#include "platform/engine/VirtualHost.h"
#include "platform/scenario/runtime/ScenarioEngine.h"
#include "platform/scenario/runtime/ScenarioServices.h"
#include "platform/scenario/saves/ScenarioSaves.h"
#include "platform/scenario/stage/RecordingSoundPlayer.h"
#include "platform/scenario/stage/SoundManager.h"
#include "tests/engine/TempFolder.h"
#include "tests/scenario/CommandManagerFor.h"

namespace {

// Refreshes the auto-save, as the game's time-stamp command does.
struct Stamp : scenario::ScenarioCommand {
    using ScenarioCommand::ScenarioCommand;
    void DoCommand(scenario::ScenarioEngine& e) override { e.RefreshAutoSave(); }
};

scenario::Sheet LoopSheet() {
    std::vector<scenario::SheetRow> rows;
    int line = 2;
    for (std::vector<std::string> cells : {std::vector<std::string>{"*Loop"},
                                           {"Se", "Se/Coin"},
                                           {"Stamp"},
                                           {"Param", "n = n + 1"},
                                           {"Jump", "*Loop"}})
        rows.push_back({line++, scenario::SheetCells(cells)});
    return scenario::Sheet("story", "sheets/story.csv", {"Command", "Arg1"}, std::move(rows));
}

void BM_FrameOfALoopWithoutAWait(benchmark::State& state) {
    test::TempFolder dir;
    engine::Database db(dir / "novel.db");
    engine::LogCapture quiet;
    engine::VirtualHost host;
    engine::World& world = host.GetWorld();
    world.CreateObject("Commands").AddComponent<test::CommandManagerFor<Stamp>>("Stamp");
    auto owned = std::make_unique<scenario::RecordingSoundPlayer>(world.Clock());
    scenario::RecordingSoundPlayer* player = owned.get();
    auto& sound =
        world.CreateObject("Sound").AddComponent<scenario::SoundManager>(std::move(owned));
    engine::SceneObject& object = world.CreateObject("Engine");
    auto& engine = object.AddComponent<scenario::ScenarioEngine>();
    scenario::ScenarioParams params;
    std::string error;
    params.Declare({"n", scenario::ParamValue(0), scenario::ParamFile::Default}, error);
    engine.Boot({LoopSheet()}, std::move(params), scenario::SettingSheets());
    scenario::ScenarioServices::Attach(engine, nullptr, &sound);
    auto& saves = object.AddComponent<scenario::ScenarioSaves>();
    saves.Open(engine, db);
    int64_t writes = 0;
    engine.SetAutoSaveRefresh([&] {
        ++writes;
        saves.RefreshAutoSave();
    });
    engine.StartGame("Loop");
    host.Step();

    const size_t startedBefore = player->History().size();
    const int64_t writesBefore = writes;
    const int64_t loopsBefore = engine.Params().GetInt("n").value_or(0);
    for (auto _ : state) host.Step();
    const auto frames = static_cast<double>(state.iterations());
    state.counters["loops_per_frame"] =
        static_cast<double>(engine.Params().GetInt("n").value_or(0) - loopsBefore) / frames;
    state.counters["effects_per_frame"] =
        static_cast<double>(player->History().size() - startedBefore) / frames;
    state.counters["writes_per_frame"] = static_cast<double>(writes - writesBefore) / frames;
    saves.Close();
}
BENCHMARK(BM_FrameOfALoopWithoutAWait)->Unit(benchmark::kMillisecond);

}  // namespace
