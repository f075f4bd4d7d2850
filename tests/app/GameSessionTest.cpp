/*
 * Drives GameSession through its life on a virtual host: construction, Start, the first frame,
 * Quit and a second session on the same folder. Start reports success or a one-line error, and the
 * checks on the engine follow one host step, because booting happens in that frame. Each test
 * works in its own temporary folder, so saves and edited manifests do not leak between tests.
 */
#include "app/GameSession.h"

#include <gtest/gtest.h>

#include "app/TinyGame.h"

#include <fstream>

#include "engine/TempFolder.h"
#include "platform/engine/Database.h"
#include "platform/engine/Log.h"
#include "platform/engine/VirtualHost.h"
#include "platform/scenario/runtime/ScenarioEngine.h"
#include "platform/scenario/saves/ScenarioSaves.h"
#include "platform/scenario/screens/ScenarioUi.h"
#include "platform/scenario/screens/ScreenManager.h"
#include "platform/scenario/screens/TitleScreen.h"
#include "platform/scenario/sheets/Manifest.h"

namespace app {
namespace {

using test::kTiny;

using test::Game;

TEST(GameSessionTest, StartsTheFixtureGameOnItsSaveFolder) {
    test::TempFolder saves;
    engine::VirtualHost host;
    GameOptions options = Game(kTiny, saves.Path());
    options.assetHost = "https://assets.example.jp/x/";
    GameSession session(host.GetWorld(), options);
    // A constructed session is inert: the engine pointer stays null until Start has succeeded,
    // which the refusal test relies on too.
    EXPECT_FALSE(session.IsStarted());
    EXPECT_EQ(session.Engine(), nullptr);
    std::string error;
    ASSERT_TRUE(session.Start(&error)) << error;
    // Start alone does not finish the boot; the labels, screens and asset root below are read
    // after this frame.
    host.Step();
    scenario::ScenarioEngine* engine = session.Engine();
    ASSERT_NE(engine, nullptr);
    EXPECT_FALSE(engine->IsBootLoading());
    EXPECT_TRUE(engine->BootErrors().empty());
    EXPECT_EQ(engine->StartLabel(), "Start");
    // The platform folder is appended to the host given in the options, whose trailing slash is
    // not doubled.
    EXPECT_EQ(engine->AssetRoot(), "https://assets.example.jp/x/Android");
    ASSERT_NE(session.Ui(), nullptr);
    ASSERT_NE(engine->Screens(), nullptr);
    ASSERT_NE(engine->Screens()->Current(), nullptr);
    EXPECT_EQ(engine->Screens()->Current()->ScreenName(), "TitleScreen");
    ASSERT_NE(session.Saves(), nullptr);
    EXPECT_TRUE(session.Saves()->IsOpen());
    ASSERT_NE(session.Db(), nullptr);
    EXPECT_EQ(session.Db()->Path(), saves.Path() / "novel.db");
    EXPECT_EQ(session.GetManifest()->title, "テスト");

    // A second Start fails with a message.
    EXPECT_FALSE(session.Start(&error));
    EXPECT_EQ(error, "the game session was started already");
}

TEST(GameSessionTest, RefusesAFolderThatCannotPlayInOneLine) {
    test::TempFolder folder;
    std::filesystem::create_directories(folder / "empty");
    std::filesystem::create_directories(folder / "broken");
    std::ofstream(folder / "broken/manifest.json") << "{ not json";
    struct Case {
        std::filesystem::path data;
        std::string message;
    };
    // The three folders fail at different points: no folder, a folder without a manifest, and a
    // manifest that does not parse. The last two share one message.
    const Case cases[] = {
        {folder / "missing", "data folder '" + (folder / "missing").string() + "' does not exist"},
        {folder / "empty",
         "data folder '" + (folder / "empty").string() + "' has no readable manifest.json"},
        {folder / "broken",
         "data folder '" + (folder / "broken").string() + "' has no readable manifest.json"},
    };
    for (const Case& c : cases) {
        engine::LogCapture log;
        engine::VirtualHost host;
        GameSession session(host.GetWorld(), Game(c.data, folder.Path()));
        std::string error;
        EXPECT_FALSE(session.Start(&error));
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test: the error may go on after the expected text, but not onto a second line.
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        EXPECT_FALSE(session.IsStarted());
        EXPECT_EQ(session.Engine(), nullptr);
    }
}

TEST(GameSessionTest, QuitWritesTheSystemDataANewSessionReads) {
    test::TempFolder saves;
    // Both passes share the save folder but nothing in memory: host and session are destroyed at
    // the end of the first pass, so the flag can reach the second only through disk.
    for (int run = 0; run < 2; ++run) {
        engine::VirtualHost host;
        GameSession session(host.GetWorld(), Game(kTiny, saves.Path()));
        ASSERT_TRUE(session.Start(nullptr));
        host.Step();
        scenario::ScenarioEngine* engine = session.Engine();
        ASSERT_NE(engine, nullptr);
        if (run == 0) {
            // Checked before it is set, so the true read in the second pass cannot be a default of
            // the fixture.
            EXPECT_EQ(engine->Params().GetBool("Cleared"), false);
            ASSERT_TRUE(engine->Params().SetBool("Cleared", true));
            session.Quit();
        } else {
            EXPECT_EQ(engine->Params().GetBool("Cleared"), true);
        }
    }
}

TEST(GameSessionTest, TheManifestTheSessionReadIsTheBootsOnly) {
    test::TempFolder folder;
    // Works on a copy because the test overwrites the manifest, and the fixture folder is shared
    // with other tests.
    std::filesystem::copy(kTiny, folder / "data", std::filesystem::copy_options::recursive);
    engine::VirtualHost host;
    GameSession session(host.GetWorld(), Game(folder / "data", folder / "saves"));
    ASSERT_TRUE(session.Start(nullptr));
    // The starter boots in the first frame: a manifest changed before it must not be seen.
    std::ofstream(folder / "data/manifest.json")
        << R"({"scenarioSheets": ["sheets/Story.csv"], "startLabel": "Right",)"
           R"( "assetHost": "https://elsewhere.example/"})";
    host.Step();
    scenario::ScenarioEngine* engine = session.Engine();
    ASSERT_NE(engine, nullptr);
    // Rereading the manifest at boot would give \"Right\" here and a root under the other host in
    // the next check.
    EXPECT_EQ(engine->StartLabel(), "Start");
    EXPECT_EQ(engine->AssetRoot(), "");
    EXPECT_EQ(engine->Params().GetInt("Day"), 1) << "the parameter sheet the session's names";
    // The title screen keeps a start label of its own, so it is checked apart from the engine's.
    auto* title = dynamic_cast<scenario::TitleScreen*>(engine->Screens()->Current());
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->StartLabel(), "Start");
}

TEST(GameSessionTest, RegisteredHooksRunBeforeTheSceneLoads) {
    int ran = 0;
    // Registered before either session starts. No frame is stepped below, so the hook has to run
    // without waiting for the boot.
    GameSession::RegisterTypes([&ran](engine::ComponentRegistry&) { ++ran; });
    test::TempFolder saves;
    for (int i = 0; i < 2; ++i) {
        engine::VirtualHost host;
        GameSession session(host.GetWorld(), Game(kTiny, saves.Path()));
        ASSERT_TRUE(session.Start(nullptr));
    }
    EXPECT_EQ(ran, 1) << "once per process";
}

}  // namespace
}  // namespace app
