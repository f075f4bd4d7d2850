// A data-folder boot gives the engine the stock graphic and sound managers, so the
// picture and sound rows of a story work without a scene that brings its own.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/TempFolder.h"
#include "platform/engine/Database.h"
#include "platform/engine/VirtualHost.h"
#include "platform/scenario/runtime/ScenarioEngine.h"
#include "platform/scenario/runtime/ScenarioServices.h"
#include "platform/scenario/stage/GraphicManager.h"
#include "platform/scenario/stage/SoundManager.h"

namespace {

TEST(EngineServices, BootFromFolderAttachesManagersWithTheAuthoredLayers) {
    test::TempFolder saves;
    engine::Database db(saves / "novel.db");
    engine::VirtualHost host;
    auto& engine = host.GetWorld().CreateObject("Engine").AddComponent<scenario::ScenarioEngine>();
    engine.SetDatabase(&db);             // never the user's own saves
    engine.SetAssetHost("file:assets");  // pictures stay on this machine
    ASSERT_TRUE(engine.BootFromFolder(std::filesystem::path(NOVEL_SOURCE_DIR) / "data"));
    scenario::GraphicManager* graphics = scenario::ScenarioServices::Graphics(engine);
    scenario::SoundManager* sound = scenario::ScenarioServices::Sound(engine);
    ASSERT_TRUE(graphics);
    ASSERT_TRUE(sound);
    EXPECT_EQ(graphics->LayerNames(),
              (std::vector<std::string>{"Bg", "Event", "Character", "CharacterFront", "Sprite"}));

    sound->PlayBgm("Morning");
    ASSERT_TRUE(engine.StartNewGame());
    EXPECT_FALSE(sound->IsBgmPlaying()) << "a new game clears the sound of the last one";

    ASSERT_TRUE(engine.BootFromFolder(std::filesystem::path(NOVEL_SOURCE_DIR) / "data"));
    EXPECT_EQ(scenario::ScenarioServices::Graphics(engine), graphics)
        << "a second boot reuses them";
}

}  // namespace
