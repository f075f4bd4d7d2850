#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/TempFolder.h"
#include "game/GameTypes.h"
#include "game/chapters/AddChapterLoader.h"
#include "game/chapters/OpenSystemDialogs.h"
#include "game/chapters/SampleChapter0.h"
#include "game/chapters/SampleChapterTitle.h"
#include "game/chapters/SampleLoadError.h"
#include "platform/engine/Database.h"
#include "platform/engine/Log.h"
#include "platform/engine/VirtualHost.h"
#include "platform/engine/World.h"
#include "platform/scenario/assets/ChapterManager.h"
#include "platform/scenario/runtime/ScenarioEngine.h"
#include "platform/scenario/saves/ScenarioSaves.h"
#include "platform/scenario/screens/DownloadWaitScreen.h"
#include "platform/scenario/screens/MainGameScreen.h"
#include "platform/scenario/screens/ScenarioUi.h"
#include "platform/scenario/screens/SystemDialog.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kHeader = "Command,Arg1,Arg2,Arg3,Arg4,Arg5,Arg6,Text,Voice,PageCtrl\n";

// A data folder with a base story and two chapters on its local asset host; chapter B's
// parameter Stars and chapter A's Hearts are new to the story, Coins (per save) and Seen
// (system-wide) are the base's.
class ChapterLoaderTest : public ::testing::Test {
protected:
    ChapterLoaderTest() {
        Put("manifest.json",
            R"({"assetHost": "file:assets", "platform": "Android",
                "parameterSheet": "sheets/Param.csv", "scenarioSheets": ["sheets/Story.csv"],
                "startLabel": "Start"})");
        Put("sheets/Param.csv",
            "Label,Type,Value,FileType\nCoins,Int,0,Default\nSeen,Bool,false,System\n");
        Put("sheets/Story.csv", std::string(kHeader) + "*Start,,,,,,,,,\n,,,,,,,はじまり,,\n");
        PutChapter("A", "AStart", "第一章のはじまり", "Hearts,Int,3,Default");
        PutChapter("B", "BStart", "第二章のはじまり", "Stars,Int,5,Default");

        db = std::make_unique<engine::Database>(folder / "novel.db");
        engine::World& world = host.GetWorld();
        engine = &world.CreateObject("ScenarioEngine").AddComponent<scenario::ScenarioEngine>();
        engine->SetDatabase(db.get());
        EXPECT_TRUE(engine->BootFromFolder(folder.Path()));
        world.CreateObject("ScenarioUi").AddComponent<scenario::ScenarioUi>();
        mainGame = &world.CreateObject("MainGame").AddComponent<scenario::MainGameScreen>();
        mainGame->SetEngine(engine);
        wait = &world.CreateObject("DownloadWait").AddComponent<scenario::DownloadWaitScreen>();
        wait->SetEngine(engine::Handle<scenario::ScenarioEngine>(engine));
        wait->Owner().SetActive(false);
        EXPECT_TRUE(mainGame->StartNewGame("Start"));
        host.Step(2);
    }
    ~ChapterLoaderTest() override { host.GetWorld().DestroyImmediate(engine->Owner()); }

    void Put(const std::string& name, const std::string& text) {
        fs::create_directories((folder / name).parent_path());
        std::ofstream(folder / name) << text;
    }
    void PutChapter(const std::string& name, const std::string& label, const std::string& line,
                    const std::string& param) {
        const std::string dir = "assets/Android/Chapters/" + name + "/";
        // Sheets are known by their file names, across chapters too.
        Put(dir + "chapter.json", R"({"scenarioSheets": ["sheets/)" + name +
                                      R"(.csv"], "parameterSheet": "sheets/params.csv"})");
        Put(dir + "sheets/" + name + ".csv",
            std::string(kHeader) + "*" + label + ",,,,,,,,,\n,,,,,,," + line + ",,\n");
        Put(dir + "sheets/params.csv", "Label,Type,Value,FileType\n" + param + "\n");
    }

    template <class Loader>
    Loader& AddLoader() {
        return test::AddChapterLoader<Loader>(
            host.GetWorld(), {engine, mainGame, wait},
            {"Chapters/A/chapter.json", "Chapters/B/chapter.json"}, {"AStart", "BStart"});
    }
    // Presses the chapter's button and plays until the story shows `line` after the wait.
    bool PlayChapter(scenario::ScenarioEngine& e, ChapterLoader& loader, int index,
                     const std::string& line) {
        loader.OnClickDownLoadChpater(index);
        const bool played = test::StepUntil(
            host, [&] { return !wait->IsOpen() && mainGame->IsOpen() && e.Page().Text() == line; });
        if (!played)
            ADD_FAILURE() << "wait open " << wait->IsOpen() << ", main game open "
                          << mainGame->IsOpen() << ", page " << e.Page().Text() << ", log "
                          << ::testing::PrintToString(log.Errors());
        return played;
    }
    std::vector<std::string> LoadedUrls() const {
        std::vector<std::string> urls;
        for (const auto& chapter : engine->Chapters()->Chapters()) urls.push_back(chapter->url);
        return urls;
    }
    std::string Url(const std::string& name) const {
        return engine->Chapters()->AssetPath("Chapters/" + name + "/chapter.json");
    }
    std::vector<scenario::SystemDialog*> OpenDialogs() {
        return test::OpenSystemDialogs(host.GetWorld());
    }

    test::TempFolder folder;
    test::GameTypes types;
    engine::LogCapture log;
    engine::VirtualHost host;
    std::unique_ptr<engine::Database> db;
    scenario::ScenarioEngine* engine = nullptr;
    scenario::MainGameScreen* mainGame = nullptr;
    scenario::DownloadWaitScreen* wait = nullptr;
};

TEST_F(ChapterLoaderTest, TheCompleteLoaderFetchesEveryChapterUpToTheChosenOneOnlyOnce) {
    auto& loader = AddLoader<SampleChapterTitle>();
    int joined = 0;
    auto hook = engine->Chapters()->OnChapterLoaded().Subscribe(
        [&](const scenario::ChapterManager::ChapterPtr&) { ++joined; });

    ASSERT_TRUE(PlayChapter(*engine, loader, 1, "第二章のはじまり"));
    EXPECT_EQ(LoadedUrls(), (std::vector<std::string>{Url("A"), Url("B")}));
    EXPECT_EQ(joined, 2);

    // Both are there: the second run fetches nothing and goes through in a frame or two (a
    // load, however quick, would take its worker's round trip and frames more).
    mainGame->Close();
    loader.OnClickDownLoadChpater(0);
    host.Step(3);
    EXPECT_EQ(engine->Page().Text(), "第一章のはじまり");
    EXPECT_TRUE(mainGame->IsOpen());
    EXPECT_EQ(joined, 2);
    EXPECT_EQ(LoadedUrls().size(), 2u);
    size_t fetches = 0;
    for (const engine::LogLine& line : log.Lines())
        fetches += line.text.find("Load Chapter") != std::string::npos;
    EXPECT_EQ(fetches, 2u);
}

TEST_F(ChapterLoaderTest, TheSimpleLoaderFetchesTheChosenChapterAloneAndKeepsTheState) {
    auto& loader = AddLoader<SampleChapter0>();
    ASSERT_TRUE(engine->Params().SetInt("Coins", 70));
    ASSERT_TRUE(PlayChapter(*engine, loader, 1, "第二章のはじまり"));
    EXPECT_EQ(LoadedUrls(), std::vector<std::string>{Url("B")});
    EXPECT_EQ(engine->Params().GetInt("Coins"), 70);
    EXPECT_EQ(engine->Params().GetInt("Stars"), 5);
}

// What the story holds after chapter B joined, by the loader's settings. Before the press the
// player has 70 coins and has seen something (a system-wide flag not written yet); the
// auto-save holds 40 coins.
TEST_F(ChapterLoaderTest, ParametersAfterTheReloadFollowTheSettings) {
    struct Case {
        const char* name;
        bool resetParam;
        bool readAutoSaveDataParamOnly;
        int coins;
        int stars;         // 5: its default; 9: set before the press
        bool backlogKept;  // jumped to the label rather than started anew
    };
    // In this order: the first run fetches the chapters, so Stars is new to it; the auto-save
    // is made after a new game, with Stars at its default.
    const Case cases[] = {
        {"carried over, chapters new", false, false, 70, 5, true},
        {"carried over, chapters there", false, false, 70, 9, true},
        {"anew", true, false, 0, 5, false},
        {"from the auto-save", true, true, 40, 5, true},
        {"carried, then the auto-save's", false, true, 40, 5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(mainGame->StartNewGame("Start"));
        host.Step(2);
        // Switched off as the engine's settings should have it, so that nothing writes the
        // system data on the way but the loader itself.
        engine->Saves()->SetAutoSaveOnQuit(false);
        ASSERT_TRUE(engine->Params().SetInt("Coins", 40));
        ASSERT_TRUE(engine->Saves()->RefreshAutoSave());
        ASSERT_TRUE(engine->Params().SetInt("Coins", 70));
        ASSERT_TRUE(engine->Params().SetBool("Seen", true));
        if (engine->Params().Has("Stars")) {
            ASSERT_TRUE(engine->Params().SetInt("Stars", 9));
        }

        auto& loader = AddLoader<SampleChapterTitle>();
        loader.resetParam = c.resetParam;
        loader.readAutoSaveDataParamOnly = c.readAutoSaveDataParamOnly;
        loader.isAutoSaveOnQuit = false;
        ASSERT_TRUE(PlayChapter(*engine, loader, 1, "第二章のはじまり"));
        EXPECT_EQ(engine->Params().GetInt("Coins"), c.coins);
        EXPECT_EQ(engine->Params().GetInt("Hearts"), 3);
        EXPECT_EQ(engine->Params().GetInt("Stars"), c.stars);
        // Re-reading the system data does not lose what this session gained.
        EXPECT_EQ(engine->Params().GetBool("Seen"), true);
        bool sawBase = false;
        for (const auto& entry : engine->Backlog().Entries()) sawBase |= entry.text == "はじまり";
        EXPECT_EQ(sawBase, c.backlogKept);
        host.GetWorld().DestroyImmediate(loader.Owner());
    }
}

TEST_F(ChapterLoaderTest, AutoSaveOnQuitIsOffWhileChaptersJoinThenAsTheSettingSays) {
    for (bool setting : {false, true}) {
        SCOPED_TRACE(setting);
        engine->Saves()->SetAutoSaveOnQuit(true);
        log.Clear();
        auto& loader = AddLoader<SampleChapterTitle>();
        loader.isAutoSaveOnQuit = setting;
        bool offWhileJoining = false;
        auto hook = engine->Chapters()->OnChapterLoaded().Subscribe(
            [&](const scenario::ChapterManager::ChapterPtr&) {
                offWhileJoining = !engine->Saves()->AutoSaveOnQuit();
            });
        ASSERT_TRUE(PlayChapter(*engine, loader, setting ? 1 : 0,
                                setting ? "第二章のはじまり" : "第一章のはじまり"));
        EXPECT_TRUE(offWhileJoining);
        EXPECT_TRUE(log.Contains("Auto-save on quit is on"));
        EXPECT_EQ(engine->Saves()->AutoSaveOnQuit(), setting);
        host.GetWorld().DestroyImmediate(loader.Owner());
    }
}

TEST_F(ChapterLoaderTest, ARefusedChapterTellsThePlayerAndNothingOfItJoins) {
    Put("assets/Android/Chapters/B/chapter.json",
        R"({"scenarioSheets": ["sheets/B.csv", "../A/sheets/A.csv"]})");
    auto& loader = AddLoader<SampleChapterTitle>();
    loader.resetParam = false;
    ASSERT_TRUE(engine->Params().SetInt("Coins", 70));
    mainGame->Close();
    loader.OnClickDownLoadChpater(1);
    ASSERT_TRUE(test::StepUntil(host, [&] { return !OpenDialogs().empty(); }));
    host.Step(3);

    std::vector<scenario::SystemDialog*> dialogs = OpenDialogs();
    ASSERT_EQ(dialogs.size(), 1u);
    const std::string& message = dialogs[0]->Message();
    EXPECT_EQ(message.rfind(ChapterLoader::RefusedMessage, 0), 0u) << message;
    EXPECT_NE(message.find(Url("B")), std::string::npos) << message;
    EXPECT_NE(message.find("../A/sheets/A.csv"), std::string::npos) << message;
    EXPECT_FALSE(wait->IsOpen());
    EXPECT_FALSE(mainGame->IsOpen());
    // Chapter A is whole and stays; nothing of B joined, and the parameters are as they were.
    EXPECT_EQ(LoadedUrls(), std::vector<std::string>{Url("A")});
    EXPECT_FALSE(engine->Script().HasLabel("BStart"));
    EXPECT_FALSE(engine->Params().Has("Stars"));
    EXPECT_EQ(engine->Params().GetInt("Coins"), 70);
    EXPECT_EQ(engine->Params().GetInt("Hearts"), 3);
}

// Two of chapter A's sheets are not on the host yet: one retry dialog asks for both, a press
// tries both again (and they fail again: the dialog comes back), and once they are there the
// next press completes the chapter and the story starts at its label.
TEST_F(ChapterLoaderTest, MissingChapterFilesShareOneRetryDialogUntilTheyArrive) {
    const std::string dir = "assets/Android/Chapters/A/";
    Put(dir + "chapter.json", R"({"scenarioSheets": ["sheets/A.csv", "sheets/A2.csv"],)"
                              R"( "parameterSheet": "sheets/params.csv"})");
    fs::remove(folder / (dir + "sheets/A.csv"));
    host.GetWorld().CreateObject("SampleLoadError").AddComponent<SampleLoadError>();
    auto& loader = AddLoader<SampleChapterTitle>();
    loader.resetParam = false;
    mainGame->Close();
    loader.OnClickDownLoadChpater(0);
    auto failedTimes = [&](int times) {
        int failed = 0;
        for (const char* sheet : {"sheets/A.csv", "sheets/A2.csv"})
            if (const scenario::AssetFile* f = engine->Files()->Find(
                    engine->Chapters()->AssetPath("Chapters/A/" + std::string(sheet))))
                failed += f->FailureCount() >= times;
        return failed == 2;
    };
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(test::StepUntil(host, [&] { return failedTimes(round); }));
        host.Step(3);
        std::vector<scenario::SystemDialog*> dialogs = OpenDialogs();
        ASSERT_EQ(dialogs.size(), 1u);
        EXPECT_EQ(dialogs[0]->Message(), SampleLoadError::Message);
        EXPECT_FALSE(wait->IsOpen());
        EXPECT_FALSE(engine->Chapters()->IsLoaded(Url("A")));
        if (round == 2) {
            Put(dir + "sheets/A.csv",
                std::string(kHeader) + "*AStart,,,,,,,,,\n,,,,,,,第一章のはじまり,,\n");
            Put(dir + "sheets/A2.csv", std::string(kHeader) + "*AMore,,,,,,,,,\n");
        }
        ASSERT_TRUE(dialogs[0]->GetButton()->Press());
    }
    ASSERT_TRUE(test::StepUntil(
        host, [&] { return mainGame->IsOpen() && engine->Page().Text() == "第一章のはじまり"; }));
    EXPECT_TRUE(OpenDialogs().empty());
    EXPECT_TRUE(engine->Script().HasLabel("AMore"));
}

}  // namespace
