// The costume collection over a table of 10,000 rows (100 dates, each date's rows spread
// through the whole table) with the shipped templates. Targets: opening the menu builds its
// tabs and what the player sees (the first tab opened) in at most 200 ms; a frame of scrolling
// the list (the World's frame and the software renderer) stays under 2 ms.
// A tab builds its items only when it is first opened: BM_CostumeMenuOpenEveryTab shows what
// building all 10,000 items at once costs.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/render/SurfaceRenderer.h"
#include "game/GameComponents.h"
#include "game/screens/CostumeItemTab.h"
#include "game/screens/CostumeMenuPanel.h"
#include "platform/engine/Camera.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/EngineComponents.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/engine/ScrollRect.h"
#include "platform/engine/VirtualHost.h"
#include "platform/scenario/runtime/ScenarioEngine.h"
#include "platform/scenario/screens/ScenarioUi.h"

namespace {

using Scripts::UI::CostumeItemTab;
using Scripts::UI::CostumeMenuPanel;

constexpr int kRows = 10000;
constexpr int kDates = 100;

scenario::ScenarioParams CostumeTable() {
    scenario::ScenarioParams params;
    std::string error;
    params.Declare({"Money", scenario::ParamValue(0), scenario::ParamFile::System}, error);
    scenario::ParamTable table("CostumeTbl{}");
    for (int i = 0; i < kRows; ++i) {
        const std::string key = "Cloth" + std::to_string(i);
        (void)table.AddRow(
            key, scenario::ParamRow{
                     {"Title", scenario::ParamValue("衣装 " + std::to_string(i))},
                     {"Type", scenario::ParamValue("私服")},
                     {"Description", scenario::ParamValue("説明")},
                     {"Date", scenario::ParamValue(std::to_string(i % kDates + 1) + "日")},
                     {"Path", scenario::ParamValue("Cloth01")},
                     {"Coin", scenario::ParamValue(100 + i % 7 * 50)},
                     {"IsReleased", scenario::ParamValue(i % 3 == 0)},
                 });
    }
    params.DeclareTable(std::move(table), scenario::ParamFile::System, error);
    return params;
}

struct Types {
    Types() {
        engine::RegisterEngineComponents(registry);
        Scripts::RegisterGameComponents(registry);
    }
    engine::ComponentRegistry registry;
};

// A World with the scenario engine on the big table and the UI root; menus are copied from the
// shipped template under it.
class CostumeWorld {
public:
    CostumeWorld() {
        engine::World& world = host.GetWorld();
        world.CreateObject("Main Camera")
            .AddComponent<engine::Camera>()
            .SetReferenceSize({750, 1334});
        ui = &world.CreateObject("ScenarioUi").AddComponent<scenario::ScenarioUi>();
        auto& e = world.CreateObject("ScenarioEngine").AddComponent<scenario::ScenarioEngine>();
        e.Boot({}, CostumeTable(), scenario::SettingSheets());
        menuTemplate = resources.Load("Screens/CostumeMenuPanel");
        if (!menuTemplate) throw std::runtime_error("Screens/CostumeMenuPanel does not load");
        host.Step();
    }
    // A new menu, opened: its tabs are built now, as the first opening builds them.
    CostumeMenuPanel& OpenMenu() {
        auto* menu = menuTemplate->Instantiate(host.GetWorld(), &ui->Owner())
                         .GetComponent<CostumeMenuPanel>();
        menu->Open();
        return *menu;
    }
    std::vector<CostumeItemTab*> Tabs(CostumeMenuPanel& menu) {
        std::vector<CostumeItemTab*> tabs;
        for (const auto& child : menu._contentsParent->Children())
            if (auto* tab = child->GetComponent<CostumeItemTab>()) tabs.push_back(tab);
        return tabs;
    }
    void Close(CostumeMenuPanel& menu) {
        host.GetWorld().Destroy(menu.Owner());
        host.Step();
    }

    engine::LogCapture quiet;
    Types types;
    engine::VirtualHost host;
    engine::Resources resources{
        std::filesystem::path(__FILE__).parent_path().parent_path() / "data/templates",
        host.GetWorld(), types.registry};
    scenario::ScenarioUi* ui = nullptr;
    std::shared_ptr<const engine::Template> menuTemplate;
};

// Opening the menu: 100 tabs over the 10,000 rows, the first tab's header pressed (its 100
// items built) and the frame that lays them out and starts them.
void BM_CostumeMenuOpen(benchmark::State& state) {
    CostumeWorld world;
    for (auto _ : state) {
        CostumeMenuPanel& menu = world.OpenMenu();
        world.host.Step();
        world.Tabs(menu).front()->_button->Press();
        world.host.Step();
        state.PauseTiming();
        world.Close(menu);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CostumeMenuOpen)->Unit(benchmark::kMillisecond);

// For comparison: every tab opened at once, so all 10,000 items are built.
void BM_CostumeMenuOpenEveryTab(benchmark::State& state) {
    CostumeWorld world;
    for (auto _ : state) {
        CostumeMenuPanel& menu = world.OpenMenu();
        world.host.Step();
        for (CostumeItemTab* tab : world.Tabs(menu)) tab->_button->Press();
        world.host.Step();
        state.PauseTiming();
        world.Close(menu);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CostumeMenuOpenEveryTab)->Unit(benchmark::kMillisecond)->Iterations(3);

// A frame of the list gliding from end to end, drawn at 720 × 1280: with the first tab open
// ({1, 1}) and with every tab open, all 10,000 items in the list ({100, 1}); {1, 0} is the
// World's frame alone, without the drawing.
void BM_CostumeMenuScrollFrame(benchmark::State& state) {
    CostumeWorld world;
    CostumeMenuPanel& menu = world.OpenMenu();
    world.host.Step();
    const std::vector<CostumeItemTab*> tabs = world.Tabs(menu);
    for (int64_t i = 0; i < state.range(0); ++i) tabs[static_cast<size_t>(i)]->_button->Press();
    world.host.RunSeconds(1.0);  // the folds have played
    auto* scroll = menu.Owner().GetComponentInChildren<engine::ScrollRect>();
    app::SurfaceRenderer renderer;
    renderer.Render(world.host.GetWorld(), 720, 1280);  // fonts and glyphs
    int frame = 0;
    for (auto _ : state) {
        const float t = static_cast<float>(frame++ % 600) / 600.0f;
        scroll->SetNormalizedPosition(frame / 600 % 2 ? 1.0f - t : t);
        world.host.Step();
        if (state.range(1))
            benchmark::DoNotOptimize(renderer.Render(world.host.GetWorld(), 720, 1280));
    }
}
BENCHMARK(BM_CostumeMenuScrollFrame)
    ->Args({1, 1})
    ->Args({1, 0})
    ->Args({100, 1})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
