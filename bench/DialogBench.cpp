// Showing a dialog once its template is cached: the copy, the seven texts, the button
// subscriptions. Target: at most 100 µs per show. Copies are destroyed as the run goes, so
// the World stays the same size however many iterations the library picks.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "game/dialogs/Dialog.h"
#include "game/dialogs/DialogComponents.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/EngineComponents.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/engine/VirtualHost.h"

namespace {

constexpr const char* kDialog = R"({
  "name": "Dialog", "size": [750, 1334],
  "components": [{"type": "Dialog", "fields": {
    "_txtHeaderTitle": "Box/Header", "_txtTitle": "Box/Title", "_txtMessage": "Box/Message",
    "_btnYes": "Box/BtnYes", "_btnNo": "Box/BtnNo"}}],
  "children": [
    {"name": "Shade", "size": [750, 1334],
     "components": [{"type": "Image", "fields": {"color": [0, 0, 0, 0.5]}}]},
    {"name": "Box", "position": [0, 40], "size": [600, 420],
     "components": [{"type": "Image"}], "children": [
      {"name": "Header", "position": [0, 180], "components": [{"type": "TextLabel"}]},
      {"name": "Title", "position": [0, 120], "components": [{"type": "TextLabel"}]},
      {"name": "Message", "components": [{"type": "TextLabel"}]},
      {"name": "BtnYes", "position": [-140, -150], "size": [240, 80],
       "components": [{"type": "Image"}, {"type": "Button"}, {"type": "DialogButton", "fields": {
         "_button": "Box/BtnYes", "_txtTitle": "Box/BtnYes/Title",
         "_txtSubTitle": "Box/BtnYes/SubTitle"}}],
       "children": [{"name": "Title", "components": [{"type": "TextLabel"}]},
                    {"name": "SubTitle", "components": [{"type": "TextLabel"}]}]},
      {"name": "BtnNo", "position": [140, -150], "size": [240, 80],
       "components": [{"type": "Image"}, {"type": "Button"}, {"type": "DialogButton", "fields": {
         "_button": "Box/BtnNo", "_txtTitle": "Box/BtnNo/Title",
         "_txtSubTitle": "Box/BtnNo/SubTitle"}}],
       "children": [{"name": "Title", "components": [{"type": "TextLabel"}]},
                    {"name": "SubTitle", "components": [{"type": "TextLabel"}]}]}
    ]}
  ]
})";

// A run with the template written to a folder of its own and loaded once.
class Run {
public:
    Run()
        : folder_(std::filesystem::temp_directory_path() /
                  ("novel-dialog-bench-" + std::to_string(::getpid()))) {
        engine::RegisterEngineComponents(registry_);
        Scripts::RegisterDialogComponents(registry_);
        std::filesystem::create_directories(folder_ / "Prefabs");
        std::ofstream(folder_ / "Prefabs/Dialog.json") << kDialog;
        resources_ = std::make_unique<engine::Resources>(folder_, world, registry_);
    }
    ~Run() {
        resources_.reset();
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }

    // The first show loads on the loader thread; true once it has delivered.
    bool Warm() {
        bool shown = false;
        rx::Subscription s = Dialog::ShowAsObservable(ui, Dialog::Setting::Type::StaminaEmpty)
                                 .Subscribe([&](Dialog* d) {
                                     shown = true;
                                     world.Destroy(d->Owner());
                                 });
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!shown && std::chrono::steady_clock::now() < deadline) {
            host.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        host.Step();
        return shown;
    }

    engine::VirtualHost host;
    engine::World& world = host.GetWorld();
    engine::SceneObject& ui = world.CreateObject("Ui");

private:
    std::filesystem::path folder_;
    engine::ComponentRegistry registry_;
    std::unique_ptr<engine::Resources> resources_;
};

// The show alone; every 256 dialogs are destroyed outside the timing.
void BM_DialogShowCached(benchmark::State& state) {
    engine::LogCapture quiet;
    Run run;
    if (!run.Warm()) {
        state.SkipWithError("the bench template does not load");
        return;
    }
    const Dialog::Setting setting(Dialog::Setting::Type::StaminaEmpty);
    std::vector<Dialog*> shown;
    shown.reserve(256);
    for (auto _ : state) {
        rx::Subscription s = Dialog::ShowAsObservable(run.ui, setting).Subscribe([&](Dialog* d) {
            shown.push_back(d);
        });
        if (shown.size() == shown.capacity()) {
            state.PauseTiming();
            for (Dialog* d : shown) run.world.Destroy(d->Owner());
            run.host.Step();
            shown.clear();
            state.ResumeTiming();
        }
    }
    state.counters["errors"] = static_cast<double>(quiet.ErrorCount());
}
BENCHMARK(BM_DialogShowCached)->Unit(benchmark::kMicrosecond);

// A dialog's whole life: show, a press on Yes, and the frame (1/60 s, past the 0.01 s
// delay) that frees it.
void BM_DialogShowPressClose(benchmark::State& state) {
    engine::LogCapture quiet;
    Run run;
    if (!run.Warm()) {
        state.SkipWithError("the bench template does not load");
        return;
    }
    const Dialog::Setting setting(Dialog::Setting::Type::StaminaEmpty);
    for (auto _ : state) {
        rx::Subscription s = Dialog::ShowAsObservable(run.ui, setting).Subscribe([](Dialog* d) {
            d->_btnYes->Button()->Press();
        });
        run.host.Step();
    }
    // Stays at the Ui's nothing when the dialogs are really freed.
    state.counters["live_components"] = static_cast<double>(run.world.ComponentCount());
    state.counters["errors"] = static_cast<double>(quiet.ErrorCount());
}
BENCHMARK(BM_DialogShowPressClose)->Unit(benchmark::kMicrosecond);

}  // namespace
