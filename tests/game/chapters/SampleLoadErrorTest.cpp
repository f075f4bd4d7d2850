/*
 * Drives the load-error handler through a real engine whose pictures are absent from its local
 * host, so a load fails until a test copies a file in. A test adds the handler, with or without a
 * ScenarioUi, asks for files through Load and steps the virtual host until they fail. With a
 * ScenarioUi the failures wait behind one dialog and its button starts the retries; without one
 * the file is tried again after a delay that doubles. The completions counter, shared through the
 * fixture, tells whether a caller ever got its file. Frames pass only when the host is stepped,
 * which lets the waits be counted exactly.
 */
#include "game/chapters/SampleLoadError.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/TempFolder.h"
#include "game/GameTypes.h"
#include "game/chapters/OpenSystemDialogs.h"
#include "game/core/AssetPicture.h"
#include "platform/engine/Database.h"
#include "platform/engine/Log.h"
#include "platform/engine/VirtualHost.h"
#include "platform/engine/World.h"
#include "platform/scenario/assets/AssetFileManager.h"
#include "platform/scenario/runtime/ScenarioEngine.h"
#include "platform/scenario/screens/ScenarioUi.h"
#include "platform/scenario/screens/SystemDialog.h"

namespace {

namespace fs = std::filesystem;
using scenario::AssetFile;

// A data folder whose local asset host holds no pictures at all, and the engine booted on it.
class SampleLoadErrorTest : public ::testing::Test {
protected:
    SampleLoadErrorTest() {
        fs::create_directories(folder / "sheets");
        fs::create_directories(folder / "assets/Android/Texture");
        // Each stream here is a temporary, closed at the end of its statement, so the file is
        // complete on disk before BootFromFolder reads it.
        std::ofstream(folder / "manifest.json")
            << R"({"assetHost": "file:assets", "parameterSheet": "sheets/Param.csv",)"
            << R"( "scenarioSheets": ["sheets/Story.csv"], "startLabel": "Start"})";
        std::ofstream(folder / "sheets/Param.csv") << "Label,Type,Value,FileType\n";
        std::ofstream(folder / "sheets/Story.csv")
            << "Command,Arg1,Arg2,Arg3,Arg4,Arg5,Arg6,Text,Voice,PageCtrl\n*Start,,,,,,,,,\n";
        db = std::make_unique<engine::Database>(folder / "novel.db");
        engine::World& world = host.GetWorld();
        engine = &world.CreateObject("ScenarioEngine").AddComponent<scenario::ScenarioEngine>();
        engine->SetDatabase(db.get());
        EXPECT_TRUE(engine->BootFromFolder(folder.Path()));
    }
    ~SampleLoadErrorTest() override {
        // The asset files go with the engine, before the database they cache in.
        host.GetWorld().DestroyImmediate(engine->Owner());
    }

    void AddUi() {
        ui = &host.GetWorld().CreateObject("ScenarioUi").AddComponent<scenario::ScenarioUi>();
    }
    SampleLoadError& AddHandler() {
        return host.GetWorld().CreateObject("SampleLoadError").AddComponent<SampleLoadError>();
    }
    // Asks for the picture by the same full path the game would use. It returns at once with the
    // load still under way, so a test steps the host before it looks at the state. The reference
    // stays usable as long as the engine lives, since the asset files go with it.
    AssetFile& Load(const char* name) {
        scenario::AssetFileManager& files = *engine->Files();
        AssetFile& file =
            files.File(Scripts::AssetPicture::FullPath(engine->AssetRoot(), {"Texture", name}));
        // Counts only loads that deliver. A failed attempt must leave the counter alone, and the
        // tests rely on that when they expect 0.
        files.Load(file, [this](AssetFile&) { ++completions; });
        return file;
    }
    std::vector<scenario::SystemDialog*> OpenDialogs() {
        return test::OpenSystemDialogs(host.GetWorld());
    }
    static bool Failed(const AssetFile& file) {
        return file.State() == AssetFile::LoadState::Failed;
    }

    // Declared first and so destroyed last: the database file inside the folder is closed before
    // the folder goes.
    test::TempFolder folder;
    engine::LogCapture log;
    engine::VirtualHost host;
    // Members die in reverse order, so db would go before host and the engine living in it. That
    // is why the destructor destroys the engine's object by hand.
    std::unique_ptr<engine::Database> db;
    scenario::ScenarioEngine* engine = nullptr;
    scenario::ScenarioUi* ui = nullptr;
    int completions = 0;
};

TEST_F(SampleLoadErrorTest, FailuresShareOneDialogAndOnePressReloadsTheRestInTheNextFrame) {
    AddUi();
    SampleLoadError& handler = AddHandler();
    std::vector<AssetFile*> files;
    for (const char* name : {"First", "Second", "Third"}) {
        files.push_back(&Load(name));
        // Waiting for each failure before the next load fixes the order in which the files queue
        // up, and the "rww" check further down depends on it.
        ASSERT_TRUE(test::StepUntil(host, [&] { return Failed(*files.back()); })) << name;
    }
    host.Step(3);

    std::vector<scenario::SystemDialog*> dialogs = OpenDialogs();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0]->Message(), SampleLoadError::Message);
    EXPECT_TRUE(handler.isWaitingRetry);
    // Waiting for the player: nothing is tried again meanwhile, however long it takes.
    host.Step(600);
    // 600 frames is ten times the 60-frame wait that an unattended first failure gets, so a retry
    // on a timer would show here as a second failure.
    for (AssetFile* file : files) EXPECT_EQ(file->FailureCount(), 1) << file->Path();

    ASSERT_TRUE(dialogs[0]->GetButton()->Press());
    EXPECT_FALSE(handler.isWaitingRetry);
    // One letter for each file, in the order of loading. A file counts as waiting only while it is
    // failed with its first failure; a retry either leaves the Failed state or raises the count to
    // 2, and both read as "r".
    auto states = [&] {
        std::string shown;
        for (AssetFile* file : files)
            shown += Failed(*file) && file->FailureCount() == 1 ? "w" : "r";
        return shown;
    };
    // "r": retried (loading, or failed once more), "w": still waiting.
    EXPECT_EQ(states(), "rww");
    // The press itself retries just the first file. The other two follow in this one step, which
    // is why the states are read on both sides of it.
    host.Step();
    EXPECT_EQ(states(), "rrr");

    // Still missing: all fail again, and again one dialog asks; nobody got a completion.
    ASSERT_TRUE(test::StepUntil(host, [&] {
        // Both conditions are needed: the count shows that the second attempt ended, the state
        // that no further one has begun.
        for (AssetFile* file : files)
            if (file->FailureCount() < 2 || !Failed(*file)) return false;
        return true;
    }));
    host.Step(3);
    EXPECT_EQ(OpenDialogs().size(), 1u);
    EXPECT_EQ(completions, 0);
}

TEST_F(SampleLoadErrorTest, TheRetryButtonReadsTheEnginesLocalizedRetryText) {
    AddUi();
    ui->Texts().Set("Retry", "もう一度");
    AddHandler();
    AssetFile& file = Load("Missing");
    ASSERT_TRUE(test::StepUntil(host, [&] { return Failed(file); }));
    host.Step(3);
    std::vector<scenario::SystemDialog*> dialogs = OpenDialogs();
    ASSERT_EQ(dialogs.size(), 1u);
    ASSERT_NE(dialogs[0]->_textButton.Get(), nullptr);
    EXPECT_EQ(dialogs[0]->_textButton->Text(), "もう一度");
}

TEST_F(SampleLoadErrorTest, WithoutAScenarioUiAFileIsRetriedAfterAGrowingWait) {
    AddHandler();
    AssetFile& file = Load("Missing");
    // Frames from each failure to the next attempt: one second, then two, then four.
    std::vector<int> waits;
    // Each round first runs to the moment of the failure, then counts the frames for which the
    // file stays Failed. Leaving that state means the next attempt has started.
    for (int failure = 1; failure <= 3; ++failure) {
        ASSERT_TRUE(test::StepUntil(host, [&] { return file.FailureCount() == failure; }));
        int frames = 0;
        // The bound turns a retry that never comes into a wrong number instead of an endless loop.
        while (Failed(file) && frames < 10000) {
            host.Step();
            ++frames;
        }
        waits.push_back(frames);
    }
    ASSERT_EQ(waits.size(), 3u);
    // At 60 frames a second the delays of 1, 2 and 4 seconds give 60, 120 and 240 frames. The
    // tolerance of 2 allows for the frame in which a failure is noticed and the one in which the
    // retry starts.
    const int expected[] = {60, 120, 240};
    for (size_t i = 0; i < waits.size(); ++i)
        EXPECT_NEAR(waits[i], expected[i], 2) << "after failure " << i + 1;
    EXPECT_TRUE(OpenDialogs().empty());
    EXPECT_EQ(completions, 0);
}

TEST(SampleLoadErrorDelay, DoublesFromOneSecondUpToAMinute) {
    // The delay is 1 second doubled for each failure after the first: 6 failures give 2^5 = 32.
    // The seventh would give 64 and is cut to 60. A count of 0 is treated like 1, and 40 shows
    // that a large count stays at the cap.
    const std::vector<std::pair<int, double>> cases = {{0, 1.0},  {1, 1.0},  {2, 2.0},  {3, 4.0},
                                                       {6, 32.0}, {7, 60.0}, {40, 60.0}};
    for (const auto& [failures, seconds] : cases)
        EXPECT_DOUBLE_EQ(SampleLoadError::UnattendedDelay(failures), seconds) << failures;
}

TEST_F(SampleLoadErrorTest, AFileThatArrivesOnRetryCompletesForItsCaller) {
    AddUi();
    AddHandler();
    AssetFile& file = Load("Late");
    ASSERT_TRUE(test::StepUntil(host, [&] { return Failed(file); }));
    host.Step(3);
    std::vector<scenario::SystemDialog*> dialogs = OpenDialogs();
    ASSERT_EQ(dialogs.size(), 1u);
    // The player goes online: the host has the picture now.
    fs::copy_file(fs::path(NOVEL_SOURCE_DIR) / "data/templates/Textures/Ui/IconStar.png",
                  folder / "assets/Android/Texture/Late.png");
    // The picture has to be on the host before the press, because the press starts the new attempt
    // straight away.
    ASSERT_TRUE(dialogs[0]->GetButton()->Press());
    // The callback handed to Load long before the retry is the one that runs, so the caller does
    // not have to ask again.
    ASSERT_TRUE(test::StepUntil(host, [&] { return completions == 1; }));
    EXPECT_TRUE(file.IsLoaded());
    EXPECT_TRUE(OpenDialogs().empty());
}

}  // namespace
