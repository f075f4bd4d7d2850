#pragma once
// A scenario engine booted from the bundled data folder on a database of its own, with the
// shipped templates and the game's component types: the demo's tables, and pictures read from
// its asset folder through the asset file service.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/TempFolder.h"
#include "game/GameTypes.h"
#include "platform/engine/Database.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Resources.h"
#include "platform/engine/VirtualHost.h"
#include "platform/scenario/assets/AssetFileManager.h"
#include "platform/scenario/runtime/ScenarioEngine.h"

namespace test {

class DemoFolderFixture : public ::testing::Test {
protected:
    DemoFolderFixture() {
        engine = &host.GetWorld().CreateObject("Engine").AddComponent<scenario::ScenarioEngine>();
        engine->SetDatabase(&db);
        engine->SetAssetHost("file:assets");
        EXPECT_TRUE(engine->BootFromFolder(Data()));
    }
    // Until no asset file is loading (completions arrive through the main-thread queue).
    void WaitForAssetLoads() {
        StepUntil(host, [this] {
            for (const auto& [path, file] : engine->Files()->Files())
                if (file->State() == scenario::AssetFile::LoadState::Loading) return false;
            return true;
        });
        host.Step(2);
    }
    static std::filesystem::path Data() { return std::filesystem::path(NOVEL_SOURCE_DIR) / "data"; }

    engine::VirtualHost host;
    // Draws repeat from run to run.
    engine::Installed<engine::Random> seeded{host.GetWorld(), std::make_unique<engine::Random>(7)};
    engine::LogCapture log;
    TempFolder saves;
    engine::Database db{saves.Path() / "novel.db"};
    GameTypes types;
    engine::Resources resources{Data() / "templates", host.GetWorld(), types.registry};
    scenario::ScenarioEngine* engine = nullptr;
};

}  // namespace test
