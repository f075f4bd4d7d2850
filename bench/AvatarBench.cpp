// The layered heroine's costs. Recompose: UpdateAvatar with the parameters unchanged, after
// the first composition over the bundled data's pictures; the "loads" counter is the loads
// it started (must stay 0). Idle frames: a World with the story engine and nothing typed,
// without the avatar (0) and with her blinking and lip sync in place (1): the difference is
// what her components cost a frame while she only waits to blink.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "game/characters/VelnaCharacter.h"
#include "game/characters/VelnaEyeBlink.h"
#include "game/characters/VelnaLipSync.h"
#include "platform/engine/Database.h"
#include "platform/engine/Log.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/engine/VirtualHost.h"
#include "platform/engine/World.h"
#include "platform/scenario/assets/AssetFileManager.h"
#include "platform/scenario/runtime/ScenarioEngine.h"

namespace {

namespace fs = std::filesystem;

ADV::VelnaCharacter& MakeAvatar(engine::World& world) {
    engine::SceneObject& root = world.CreateObject("Avatar");
    root.SetActive(false);
    auto& avatar = root.AddComponent<ADV::VelnaCharacter>();
    engine::Handle<engine::SpriteRenderer>* fields[] = {
        &avatar._hair_B_Renderer, &avatar._body_Renderer, &avatar._cloth_Renderer,
        &avatar._hair_F_Renderer, &avatar._eye_Renderer,  &avatar._mouth_Renderer,
        &avatar._brows_Renderer,  &avatar._shine_Renderer};
    const char* names[] = {"HairBack", "Body",  "Cloth", "HairFront",
                           "Eye",      "Mouth", "Brows", "Shine"};
    for (size_t i = 0; i < 8; ++i)
        *fields[i] = &root.CreateChild(names[i]).AddComponent<engine::SpriteRenderer>();
    auto& blink = avatar._eye_Renderer->Owner().AddComponent<ADV::VelnaEyeBlink>();
    blink._eyeRenderer = avatar._eye_Renderer;
    auto& lipSync = avatar._mouth_Renderer->Owner().AddComponent<ADV::VelnaLipSync>();
    lipSync._mouthRenderer = avatar._mouth_Renderer;
    avatar._eyeBlink = &blink;
    avatar._lipSync = &lipSync;
    root.SetActive(true);
    return avatar;
}

void BM_RecomposeUnchanged(benchmark::State& state) {
    engine::LogCapture quiet;
    const fs::path dbFolder = fs::temp_directory_path() / "novel-avatar-bench";
    fs::create_directories(dbFolder);
    {
        engine::Database db(dbFolder / "novel.db");
        engine::VirtualHost host;
        auto& engine =
            host.GetWorld().CreateObject("Engine").AddComponent<scenario::ScenarioEngine>();
        engine.SetDatabase(&db);
        engine.SetAssetHost("file:assets");
        if (!engine.BootFromFolder(fs::path(__FILE__).parent_path().parent_path() / "data")) {
            state.SkipWithError("the bundled data did not boot");
            return;
        }
        ADV::VelnaCharacter& avatar = MakeAvatar(host.GetWorld());
        host.Step();
        avatar.LoadAvatar();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while ((engine.Files()->PendingCount() > 0 || !avatar._eye_Renderer->Enabled()) &&
               std::chrono::steady_clock::now() < deadline) {
            host.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (!avatar._eye_Renderer->Enabled()) {
            state.SkipWithError("the avatar did not load");
            return;
        }
        size_t loads = 0;
        for (auto _ : state) {
            avatar.UpdateAvatar();
            loads += engine.Files()->PendingCount();
        }
        state.counters["loads"] = static_cast<double>(loads);
        engine.Owner().GetWorld().DestroyImmediate(engine.Owner());
    }
    fs::remove_all(dbFolder);
}
BENCHMARK(BM_RecomposeUnchanged);

void BM_IdleFrame(benchmark::State& state) {
    engine::LogCapture quiet;
    engine::VirtualHost host;
    auto& engine = host.GetWorld().CreateObject("Engine").AddComponent<scenario::ScenarioEngine>();
    engine.Boot({}, scenario::ScenarioParams(), scenario::SettingSheets());
    if (state.range(0) == 1) {
        // The lip sync's frame check alone, as her avatar hooks it up.
        engine::SceneObject& mouth = host.GetWorld().CreateObject("Mouth");
        auto& lipSync = mouth.AddComponent<ADV::VelnaLipSync>();
        lipSync.OnCheckTextLipSync()
            .Subscribe([&engine](scenario::LipSyncDriver* driver) {
                driver->SetTextLipSync(driver->CharacterLabel() == engine.Page().CharacterLabel() &&
                                       engine.Page().IsSending());
            })
            .AddTo(lipSync);
    } else if (state.range(0) == 2) {
        ADV::VelnaCharacter& avatar = MakeAvatar(host.GetWorld());
        host.Step();
        avatar._eyeBlink->EyeBlink();  // a blink chain waits, as after her eyes loaded
    }
    host.Step();
    for (auto _ : state) host.Step();
}
BENCHMARK(BM_IdleFrame)->Arg(0)->Arg(1)->Arg(2);

}  // namespace
