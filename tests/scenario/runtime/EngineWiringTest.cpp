// The game as the bundled start scene holds it: the engine beside a copy of the stock
// ScenarioUi template, booted by the template's starter from a copy of the bundled data
// folder, with every save in a temp folder. Restarting builds a new World on the same save
// folder.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "game/GameComponents.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/TempFolder.h"
#include "platform/engine/Database.h"
#include "platform/engine/EngineComponents.h"
#include "platform/engine/Image.h"
#include "platform/engine/Log.h"
#include "platform/engine/PersistentData.h"
#include "platform/engine/RawImage.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneLoader.h"
#include "platform/engine/ScrollRect.h"
#include "platform/engine/Slider.h"
#include "platform/engine/VirtualHost.h"
#include "platform/rx/Subscription.h"
#include "platform/scenario/assets/AssetFileManager.h"
#include "platform/scenario/assets/ChapterManager.h"
#include "platform/scenario/runtime/ScenarioComponents.h"
#include "platform/scenario/runtime/ScenarioEngine.h"
#include "platform/scenario/runtime/ScenarioStarter.h"
#include "platform/scenario/runtime/StoryEndHandler.h"
#include "platform/scenario/runtime/StoryEntry.h"
#include "platform/scenario/saves/ScenarioSaves.h"
#include "platform/scenario/screens/ConfigScreen.h"
#include "platform/scenario/screens/DownloadScreen.h"
#include "platform/scenario/screens/GalleryScreen.h"
#include "platform/scenario/screens/LeftOutOfThumbnail.h"
#include "platform/scenario/screens/LoadScreen.h"
#include "platform/scenario/screens/MainGameScreen.h"
#include "platform/scenario/screens/SaveScreen.h"
#include "platform/scenario/screens/ScenarioUi.h"
#include "platform/scenario/screens/SceneThumbnail.h"
#include "platform/scenario/screens/ScreenManager.h"
#include "platform/scenario/screens/SystemDialog.h"
#include "platform/scenario/screens/SystemDialog2Button.h"
#include "platform/scenario/screens/TitleScreen.h"
#include "platform/scenario/sheets/Manifest.h"
#include "platform/scenario/stage/GraphicManager.h"
#include "platform/scenario/stage/RecordingSoundPlayer.h"
#include "platform/scenario/stage/SoundManager.h"
#include "platform/services/SceneCapture.h"

namespace {

namespace fs = std::filesystem;
using namespace scenario;

// The first three pages of the bundled story in reading order. Tests tell where the story stands
// by comparing the last shown text with these, so they have to match the sheet in the data folder
// character for character.
const std::string kFirst = "春の朝。桜並木の坂道を、僕はひとりで歩いていた。";
const std::string kSecond = "「おはよう！　今日から同じクラスだね」";
const std::string kThird = "振り返ると、幼なじみのあかりが手を振っていた。";

class EngineWiring : public ::testing::Test {
protected:
    // Order matters here: component types are registered before a scene names them, the data is
    // copied before it is edited, and the save folder is redirected before Restart boots an engine
    // that opens its database there.
    void SetUp() override {
        engine::RegisterEngineComponents(engine::ComponentRegistry::Global());
        RegisterScenarioComponents(engine::ComponentRegistry::Global());
        // The bundled data is the game's: its start scene places the game's components.
        Scripts::RegisterGameComponents(engine::ComponentRegistry::Global());
        // The registry is global and outlives a single test, so the engine type is added just when
        // nobody has registered it yet.
        if (!engine::ComponentRegistry::Global().Find("ScenarioEngine"))
            ScenarioEngine::RegisterType(engine::ComponentRegistry::Global());
        fs::copy(fs::path(NOVEL_SOURCE_DIR) / "data", Data(), fs::copy_options::recursive);
        KeepOnlyTheStockScreens();
        engine::PersistentData::SetPath(temp_ / "save");
        Restart();
    }
    // The world goes first, while its save folder is still the current one; then the override is
    // emptied so that the next test does not inherit a temp folder that is about to go.
    void TearDown() override {
        Shutdown();
        engine::PersistentData::SetPath({});
    }

    fs::path Data() const { return temp_ / "data"; }

    // The scene adds the game's own title and start selection under the ScenarioUi; these
    // tests are about the stock screens' wiring, so the copy leaves the game's screens out
    // (the header bar and the menu stay: the scene's references point at them).
    void KeepOnlyTheStockScreens() {
        const fs::path scene = Data() / "scenes/Main.json";
        // The input stream is a temporary that closes at the end of this statement, so the same
        // path can be written again below.
        nlohmann::json json = nlohmann::json::parse(std::ifstream(scene));
        for (nlohmann::json& object : json["objects"]) {
            // The templates to drop are direct children of the ScenarioUi object; the other
            // objects of the scene are written back as they were read.
            if (object.value("name", "") != "ScenarioUi" || !object.contains("children")) continue;
            // The children are filtered by the prefix of their template. One whose template starts
            // with "Screens/" is dropped; one with no template reads as an empty string and is
            // kept.
            nlohmann::json kept = nlohmann::json::array();
            for (const nlohmann::json& child : object["children"])
                if (!child.value("template", "").starts_with("Screens/")) kept.push_back(child);
            object["children"] = kept;
        }
        std::ofstream(scene) << json.dump(2);
    }

    // Users go before what they use: the subscriptions reach into the engine, and the resources
    // were built on the world that the host owns. The engine pointer dangles from here until
    // Restart finds the new one. Calling this with nothing running does no harm, as the first
    // Restart does.
    void Shutdown() {
        subscriptions_.clear();
        resources_.reset();
        host_.reset();
    }
    // A new World on the same save folder, as after the app was closed; runs the first frame
    // (the starter boots and opens the title) after `beforeBoot`.
    void Restart(const std::function<void()>& beforeBoot = {}) {
        // The old world is gone before the new one is built, so two engines do not hold the same
        // save folder at once.
        Shutdown();
        host_ = std::make_unique<engine::VirtualHost>();
        engine::World& world = host_->GetWorld();
        // Made before the scene is loaded, because objects in the scene name templates from this
        // folder.
        resources_ = std::make_unique<engine::Resources>(Data() / "templates", world);
        std::vector<std::string> problems;
        std::optional<Manifest> manifest = Manifest::Load(Data(), problems);
        // A failed ASSERT leaves only Restart. When SetUp made the call the test body is then
        // skipped, but a test that calls Restart itself runs on, so look at the first failure in
        // the output.
        ASSERT_TRUE(manifest);
        ASSERT_TRUE(
            engine::SceneLoader(Data() / manifest->scenesFolder).Load(world, manifest->startScene));
        ASSERT_TRUE(ScenarioUi::Find(world));
        engine = world.FindObjectOfType<ScenarioEngine>(true);
        ASSERT_TRUE(engine);
        // The asset folder of the copied data folder, whatever host the manifest names:
        // nothing leaves the machine.
        engine->SetAssetHost("file:assets");
        auto* starter = world.FindObjectOfType<ScenarioStarter>(true);
        ASSERT_TRUE(starter);
        // The starter boots in the first frame, so the folder has to be set before the Step below.
        starter->SetDataFolder(Data());
        // Texts of the earlier run are dropped, so whatever a test reads after a restart was shown
        // by the new engine. The subscription is made before the first frame for the same reason:
        // no page can slip past it.
        texts.clear();
        subscriptions_.push_back(
            engine->OnText().Subscribe([this](const TextEvent& e) { texts.push_back(e.text); }));
        // At this point the scene and engine exist but nothing has booted, so the hook can set
        // what the boot itself must pick up.
        if (beforeBoot) beforeBoot();
        host_->Step();
        // One frame has to be enough for the whole boot; the screens and saves that the helpers
        // below use without checking are confirmed here.
        ASSERT_FALSE(engine->IsBootLoading());
        ASSERT_TRUE(engine->Screens());
        ASSERT_TRUE(engine->Saves());
    }

    // Gives null both when no screen has this name and when it is of another type, so a test
    // should assert the result before using it. Pointers from here belong to the current world and
    // die with the next Restart.
    template <class T>
    T* Screen(const char* name) {
        return dynamic_cast<T*>(engine->Screens()->Find(name));
    }
    TitleScreen* Title() { return Screen<TitleScreen>("TitleScreen"); }
    MainGameScreen* MainGame() { return Screen<MainGameScreen>("MainGameScreen"); }
    // Feeds one tap and runs two frames for it to take effect. With the text speed at 0, as
    // StartToSecondPage leaves it, one tap turns one page.
    void Tap() {
        host_->GetWorld().GetInput().FeedTap({0, 0});
        host_->Step(2);
    }
    // From the title: a new game, shown to its second page.
    void StartToSecondPage() {
        // Speed 0 keeps typing out of the way, so the single tap below turns the page instead of
        // being spent on finishing the line.
        engine->Page().SetTextSpeed(0.0f);
        ASSERT_TRUE(Title()->_btnStart->Press());
        host_->Step(2);
        ASSERT_EQ(LastText(), kFirst);
        Tap();
        ASSERT_EQ(LastText(), kSecond);
    }
    // An empty string stands for "nothing shown since the last clear", so a comparison fails
    // cleanly instead of reading the back of an empty list.
    std::string LastText() const { return texts.empty() ? std::string() : texts.back(); }
    // File loads run on worker threads in real time: frames go on until `done` or 30 s.
    bool RunUntilReal(const std::function<bool()>& done) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // The condition is tested before the deadline, so one that already holds costs no frame,
        // and false means that the time ran out.
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            host_->Step();
            // The short sleep leaves the worker threads time to run, where a bare loop would burn
            // through frames.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // Closed dialogs are filtered out because the object may still be in the world after its
    // dialog was closed; tests count what the player would see open.
    std::vector<SystemDialog*> Dialogs() {
        std::vector<SystemDialog*> open;
        for (SystemDialog* d : host_->GetWorld().FindObjectsOfType<SystemDialog>())
            if (!d->IsClosed()) open.push_back(d);
        return open;
    }

    // Members are destroyed in reverse order, so the folder, declared first, outlasts the host and
    // everything that may hold files open in it.
    test::TempFolder temp_;
    std::unique_ptr<engine::VirtualHost> host_;
    std::unique_ptr<engine::Resources> resources_;
    // Borrowed from the world and replaced by every Restart. Code that runs on both sides of a
    // restart has to read this member again and not keep a copy of the pointer.
    ScenarioEngine* engine = nullptr;
    // Page texts in the order the engine sent them, since the last Restart or the last clear by a
    // test.
    std::vector<std::string> texts;
    std::vector<rx::Subscription> subscriptions_;
};

TEST_F(EngineWiring, TheBundledDataBootsThroughTheSceneWithTheStockScreensWired) {
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(engine->BootErrors().empty()) << engine->BootErrors().front();
    ASSERT_TRUE(Title());
    EXPECT_TRUE(Title()->IsOpen());
    EXPECT_EQ(engine->Screens()->Current(), Title());
    EXPECT_FALSE(Title()->_btnContinue->Interactable()) << "nothing to continue yet";
    EXPECT_TRUE(engine->Saves()->IsOpen());
    ASSERT_TRUE(engine->Files());
    EXPECT_EQ(engine->Files()->Settings().dataFolder, Data());
    // The relative host "file:assets" is resolved against the data folder and gets the platform's
    // folder appended. The path is made canonical on this side too, since a temp folder may be
    // reached through a symbolic link and the strings would then differ.
    EXPECT_EQ(engine->AssetRoot(),
              "file://" + fs::weakly_canonical(Data() / "assets").generic_string() + "/Android");
    EXPECT_TRUE(engine->Chapters());
    ASSERT_TRUE(engine->Graphics());
    EXPECT_EQ(engine->Graphics()->LayerNames().front(), "Bg");
    EXPECT_TRUE(engine->Sound());
    EXPECT_TRUE(fs::exists(temp_ / "save" / "novel.db")) << "saves live in the save folder";
    // Two screens of one class, found under two names; both must hold the very file manager that
    // the engine made, not one of their own.
    for (const char* name : {"DownloadScreen", "DownloadWaitScreen"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(Screen<DownloadScreen>(name));
        EXPECT_EQ(Screen<DownloadScreen>(name)->Files(), engine->Files());
    }

    // The gallery reads what the saves mark as seen.
    ASSERT_TRUE(engine->Saves()->MarkEventSeen("EvCafeDusk"));
    ASSERT_TRUE(Title()->_btnGallery->Press());
    host_->Step();
    auto* gallery = Screen<GalleryScreen>("GalleryScreen");
    ASSERT_TRUE(gallery->IsOpen());
    EXPECT_EQ(gallery->Items(), (std::vector<GalleryItem>{{"EvCafeDusk", true}}));
}

TEST_F(EngineWiring, ALoadScreenChoiceLoadsTheSlotAndOpensTheMainGame) {
    StartToSecondPage();
    const ScenarioPlace saved = engine->CurrentPlace();
    ASSERT_TRUE(engine->Saves()->SaveSlot(2, "放課後"));
    // The story moves on before loading. Without this page turn the place would equal the saved
    // one even if the load did nothing.
    Tap();
    ASSERT_EQ(LastText(), kThird);

    MainGame()->Close();
    Title()->Open();
    ASSERT_TRUE(Title()->_btnLoad->Press());
    host_->Step();
    auto* load = Screen<LoadScreen>("LoadScreen");
    ASSERT_TRUE(load->IsOpen());
    ASSERT_EQ(load->Slots().size(), 1u);
    ASSERT_TRUE(load->Select(2));
    EXPECT_FALSE(load->IsOpen());
    EXPECT_TRUE(MainGame()->IsOpen());
    // The place is already back when Select returns, while the page text is sent in the next
    // frame, hence the Step before the text is checked.
    EXPECT_EQ(engine->CurrentPlace(), saved);
    host_->Step();
    EXPECT_EQ(LastText(), kSecond);
}

TEST_F(EngineWiring, ContinueAfterARestartResumesTheAutoSave) {
    StartToSecondPage();
    // A copy by value: the engine it came from is destroyed by the Restart below.
    const ScenarioPlace place = engine->CurrentPlace();
    engine->Saves()->Quit();  // the auto-save on quit is on by default

    Restart();
    TitleScreen* title = Title();
    ASSERT_TRUE(title->IsOpen());
    EXPECT_TRUE(title->_btnContinue->Interactable());
    // A stored auto-save just enables the button; the story does not start until Continue is
    // pressed.
    EXPECT_FALSE(engine->IsPlaying());
    ASSERT_TRUE(title->_btnContinue->Press());
    host_->Step();
    EXPECT_FALSE(title->IsOpen());
    EXPECT_TRUE(MainGame()->IsOpen());
    EXPECT_EQ(engine->CurrentPlace(), place);
    host_->Step();
    // Restart emptied the list, so this text can only come from the resumed story.
    EXPECT_EQ(LastText(), kSecond);
}

// The last page of a branch tapped away: the title comes back, the stage is gone, and a new
// game can be started from it.
TEST_F(EngineWiring, TheEndOfTheStoryGoesBackToTheTitle) {
    StartToSecondPage();
    // Jumps straight to a branch whose last page is one tap away from the end, instead of reading
    // the whole story.
    ASSERT_TRUE(engine->JumpToLabel("Day1NoStamina"));
    host_->Step();
    ASSERT_EQ(LastText(), "スタミナが回復したら、また続きを読みにきてね。");
    // Makes sure something is drawn, since the check for an empty stage after the tap would
    // otherwise prove nothing.
    ASSERT_FALSE(engine->Graphics()->DrawnPictures().empty());
    Tap();
    EXPECT_TRUE(Title()->IsOpen());
    EXPECT_FALSE(MainGame()->IsOpen());
    EXPECT_FALSE(engine->IsPlaying());
    EXPECT_TRUE(engine->Graphics()->DrawnPictures().empty());
    EXPECT_FALSE(engine->Page().HasText());

    // Cleared so that the comparison below covers the whole list: the new game has to show the
    // first page once and nothing before or after it.
    texts.clear();
    ASSERT_TRUE(Title()->_btnStart->Press());
    host_->Step(2);
    EXPECT_EQ(texts, std::vector<std::string>{kFirst});
    EXPECT_TRUE(MainGame()->IsOpen());
}

class OwnEnding : public engine::Component, public StoryEndHandler {
public:
    // Counts the calls, so a test can tell one end from an end reported again in a later frame.
    int ends = 0;
    // The engine must already count as ended when it calls the handler; a handler may rely on that
    // state.
    void OnStoryEnd(ScenarioEngine& engine) override {
        ++ends;
        EXPECT_TRUE(engine.IsEnded());
    }
};

// A scene with its own ending keeps the player where the handler puts them.
TEST_F(EngineWiring, ASceneThatTakesTheEndItselfOverridesTheTitle) {
    // The handler is just placed in the world after the boot and is not handed to the engine,
    // which has to find it there by itself.
    auto& ending = host_->GetWorld().CreateObject("Ending").AddComponent<OwnEnding>();
    StartToSecondPage();
    ASSERT_TRUE(engine->JumpToLabel("Day1NoStamina"));
    host_->Step();
    Tap();
    // One more frame than the tap needs: an end that was reported every frame would push the count
    // past 1.
    host_->Step();
    EXPECT_EQ(ending.ends, 1);
    EXPECT_FALSE(Title()->IsOpen());
    EXPECT_TRUE(MainGame()->IsOpen());
    EXPECT_TRUE(engine->IsEnded());

    // Gone from the scene, the stock end serves again.
    host_->GetWorld().Destroy(ending.Owner());
    // Lets the removal take effect before the next ending; the `ending` reference must not be used
    // from here on.
    host_->Step();
    // Starting right at the last page of the branch means that the next tap ends the story.
    StoryEntry::StartNewGame(*engine, "Day1NoStamina");
    host_->Step();
    Tap();
    EXPECT_TRUE(Title()->IsOpen());
}

TEST_F(EngineWiring, TheMainGameContinuesFromTheAutoSaveOrASlotInOneCall) {
    StartToSecondPage();
    const ScenarioPlace second = engine->CurrentPlace();
    ASSERT_TRUE(engine->Saves()->SaveSlot(3));
    // The same place goes into slot 3 and into the auto-save, so each way of continuing can be
    // checked against one expected value.
    ASSERT_TRUE(engine->Saves()->RefreshAutoSave());
    Tap();
    ASSERT_EQ(LastText(), kThird);
    MainGame()->Close();

    // Continuing from an empty slot has to report false and leave both the closed screen and the
    // current place alone. The place is still that of the third page, which is why it must differ
    // from the saved one.
    EXPECT_FALSE(MainGame()->ContinueFromSlot(7)) << "nothing is stored there";
    EXPECT_FALSE(MainGame()->IsOpen());
    EXPECT_NE(engine->CurrentPlace(), second);
    ASSERT_TRUE(MainGame()->ContinueFromSlot(3));
    EXPECT_TRUE(MainGame()->IsOpen());
    EXPECT_EQ(engine->CurrentPlace(), second);

    // A fresh world shows that the auto-save is read from the database and not from memory.
    Restart();
    ASSERT_FALSE(MainGame()->IsOpen());
    ASSERT_TRUE(MainGame()->ContinueFromAutoSave());
    EXPECT_TRUE(MainGame()->IsOpen());
    EXPECT_EQ(engine->CurrentPlace(), second);
    host_->Step();
    EXPECT_EQ(LastText(), kSecond);
}

TEST_F(EngineWiring, TheSystemDataIsReadAgainFromTheDatabase) {
    // Three different numbers keep the sources apart: 2 is in memory and stored first, 6 is the
    // default in the separate set below, and 5 is what the later write stores. Reading 5 at the
    // end proves the reload.
    ASSERT_TRUE(engine->Params().SetInt("Stamina", 2));
    ASSERT_TRUE(engine->Saves()->MarkEventSeen("ev_sakura"));
    ASSERT_TRUE(engine->Saves()->WriteSystemData());
    // Another part of the game changes the stored data behind the saves' back.
    SystemSaveData stored = *engine->Saves()->Manager()->ReadSystemData().value;
    {
        // A separate set with this one parameter declared produces the stored form without
        // touching the engine's live values. A parameter has to be declared before it can be set.
        ScenarioParams other;
        std::string error;
        ASSERT_TRUE(other.Declare({"Stamina", 6, ParamFile::System}, error));
        ASSERT_TRUE(other.SetInt("Stamina", 5));
        stored.params = other.Write(ParamFile::System);
    }
    stored.seenEventPictures.clear();
    ASSERT_TRUE(engine->Saves()->Manager()->WriteSystemData(stored));
    // Writing through the manager changes the database only; the live value stays until the
    // reload.
    EXPECT_EQ(engine->Params().GetInt("Stamina"), 2);

    // The reload replaces the state in memory instead of merging with it: the parameter goes from
    // 2 to 5, and the picture seen earlier in this run is unseen again because the stored list was
    // emptied.
    ASSERT_TRUE(engine->Saves()->ReloadSystemData());
    EXPECT_EQ(engine->Params().GetInt("Stamina"), 5);
    EXPECT_FALSE(engine->Saves()->IsEventSeen("ev_sakura"));
}

// The handler is the engine's to keep: set before the boot it is on the asset files the boot
// makes, so the very first picture the story asks for reaches it.
TEST_F(EngineWiring, ALoadErrorHandlerSetBeforeTheBootHearsTheFirstFailedLoad) {
    const fs::path picture = Data() / "assets" / "Android" / "Texture" / "Bg" / "SchoolRoad.png";
    const fs::path aside = temp_ / "SchoolRoad.png";
    // Moved aside, not deleted, so that the retry at the end can find the real picture again.
    fs::rename(picture, aside);
    std::vector<std::string> failed;
    std::function<void()> retry;
    // The engine of SetUp has its asset files already, so a new boot is needed, with the handler
    // set in the hook that runs before it.
    Restart([&] {
        engine->SetAssetLoadErrorHandler([&](AssetFile& file, std::function<void()> again) {
            // The path identifies the file for later, and the retry call is kept instead of run at
            // once, because the picture is still missing at this moment.
            failed.push_back(file.Path());
            retry = std::move(again);
        });
    });
    engine->Page().SetTextSpeed(0.0f);
    ASSERT_TRUE(Title()->_btnStart->Press());
    host_->Step(2);
    Tap();  // the first page goes, the background is drawn
    ASSERT_TRUE(RunUntilReal([&] { return !failed.empty(); }));
    // One missing picture gives one report; trying again is left to whoever holds the retry call.
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_TRUE(failed[0].ends_with("Texture/Bg/SchoolRoad.png")) << failed[0];

    fs::rename(aside, picture);
    // The picture is back in place before this call, so the same file entry, looked up by the path
    // it reported, can now reach the loaded state.
    retry();
    AssetFile* file = engine->Files()->Find(failed[0]);
    ASSERT_TRUE(file);
    EXPECT_TRUE(RunUntilReal([&] { return file->State() == AssetFile::LoadState::Loaded; }));
}

TEST_F(EngineWiring, ARefusedSaveShowsTheDialogInJapaneseAndChangesNothing) {
    StartToSecondPage();
    ASSERT_TRUE(engine->Saves()->SaveSlot(4));
    {
        // A record from a newer build: the version byte after the kind.
        engine::Database& db = *engine->Saves()->Db();
        engine::Statement read =
            db.Prepare("SELECT data FROM save_records WHERE kind = 'slot' AND slot = 4");
        ASSERT_EQ(read.Step(), engine::StepResult::Row);
        std::vector<uint8_t> bytes;
        for (std::byte b : read.ColumnBlob(0)) bytes.push_back(static_cast<uint8_t>(b));
        // Assigning an empty statement releases the query before the same row is updated; its
        // bytes have been copied out by then.
        read = engine::Statement();
        // The kind fills bytes 0 to 3, so the version is at index 4. The 9 written here is the
        // number that the dialog has to show.
        bytes[4] = 9;
        engine::Statement write =
            db.Prepare("UPDATE save_records SET data = ? WHERE kind = 'slot' AND slot = 4");
        // Parameters are numbered from 1. The vector stays alive until Run, so the bound bytes
        // remain valid whether or not they are copied.
        write.BindBlob(1, bytes.data(), bytes.size());
        ASSERT_TRUE(write.Run());
    }
    Tap();
    // Together with the page turn above, this makes the running game differ from the stored slot
    // in both place and parameters, so a load that went halfway would show in the checks below.
    engine->Params().SetInt("Affection", 3);
    const ScenarioPlace before = engine->CurrentPlace();
    const auto params = engine->Params().Write(ParamFile::Default);
    texts.clear();

    EXPECT_FALSE(engine->Saves()->LoadSlot(4));
    std::vector<SystemDialog*> dialogs = Dialogs();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0]->Message(), "このセーブデータ（バージョン9）は読み込めません。")
        << "the version the record carries";
    EXPECT_EQ(engine->CurrentPlace(), before);
    EXPECT_EQ(engine->Params().Write(ParamFile::Default), params);
    EXPECT_TRUE(MainGame()->IsOpen());
    host_->Step();
    EXPECT_TRUE(texts.empty()) << "the page is not shown again";

    // The dialog is closed through its own button; the pointer is not used again after the frame
    // that follows, and the open dialogs are looked up anew.
    ASSERT_TRUE(dialogs[0]->GetButton()->Press());
    host_->Step();
    EXPECT_TRUE(Dialogs().empty());
    EXPECT_EQ(engine->CurrentPlace(), before);
}

TEST_F(EngineWiring, ConfigChangesReachTheTextSpeedAndVolumesAndSurviveARestart) {
    auto* config = Screen<ConfigScreen>("ConfigScreen");
    ASSERT_TRUE(Title()->_btnConfig->Press());
    host_->Step();
    ASSERT_TRUE(config->IsOpen());
    // The values are distinct and leave the sound effects untouched, so a slider wired to the
    // wrong channel is caught. 0.25 and 0.5 are exact as floats, which allows plain equality.
    config->_sliderTextSpeed->SetValue(80);
    config->_sliderBgm->SetValue(0.25f);
    config->_sliderVoice->SetValue(0.5f);
    // Reads through the `engine` member at each call, so the same checks serve the new engine
    // after the restart.
    auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(engine->Page().TextSpeed(), 80);
        EXPECT_EQ(engine->Sound()->Volume(SoundChannel::Bgm), 0.25f);
        EXPECT_EQ(engine->Sound()->Volume(SoundChannel::Se), 1.0f);
        EXPECT_EQ(engine->Sound()->Volume(SoundChannel::Voice), 0.5f);
    };
    check("changed");

    // No save is asked for here: the changes have to be in the database by the time the world is
    // torn down. The screen and its sliders go with it, so `config` is looked up again below.
    Restart();
    check("after a restart");
    config = Screen<ConfigScreen>("ConfigScreen");
    EXPECT_EQ(config->Settings().textSpeed, 80);
    EXPECT_EQ(config->Settings().bgmVolume, 0.25f);
    EXPECT_EQ(config->_sliderBgm->Value(), 0.25f) << "the stored settings reach the sliders";
}

// A capture that hands out one flat picture and remembers what it was told to leave out.
class FlatCapture final : public services::SceneCapture {
public:
    // Returns a picture of exactly the requested size with four bytes a pixel, each set to the
    // shade. One byte of a stored thumbnail is then enough to tell which capture it came from.
    std::optional<services::CapturedPicture> Capture(
        engine::World&, int width, int height,
        std::span<const engine::SceneObject* const> leftOut) override {
        // Copied because the span is only good during the call. The parameter hides the member of
        // the same name, hence the explicit this.
        this->leftOut.assign(leftOut.begin(), leftOut.end());
        ++captures;
        return services::CapturedPicture{
            width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height * 4, shade)};
    }
    std::vector<const engine::SceneObject*> leftOut;
    int captures = 0;
    // A test changes it between two saves to tell their pictures apart.
    uint8_t shade = 90;
};

TEST_F(EngineWiring, TheSaveScreenSavesWithThePictureAndAsksBeforeOverwriting) {
    FlatCapture capture;
    // The capture is declared before the object that installs it in the world, so the service is
    // taken out again before the capture itself is destroyed.
    engine::Installed<services::SceneCapture> installed(host_->GetWorld(), capture);
    StartToSecondPage();
    // Stands in for an overlay on the main game, marked so that a picture of the story leaves it
    // out.
    auto& menu = MainGame()->Owner().CreateChild("QuickMenu");
    menu.AddComponent<LeftOutOfThumbnail>();
    auto* save = Screen<SaveScreen>("SaveScreen");
    ASSERT_TRUE(save);
    save->Open(MainGame());
    host_->Step();
    // The picture is taken when the screen opens, once, and not when a slot is chosen.
    ASSERT_EQ(capture.captures, 1);
    // Two kinds of objects are left out: those that carry the marker component and the save screen
    // itself.
    EXPECT_NE(std::find(capture.leftOut.begin(), capture.leftOut.end(), &menu),
              capture.leftOut.end());
    EXPECT_NE(std::find(capture.leftOut.begin(), capture.leftOut.end(), &save->Owner()),
              capture.leftOut.end());

    // The slots are a scroll list taller than its viewport.
    auto* scroll = save->_list->GetComponentInParent<engine::ScrollRect>();
    ASSERT_TRUE(scroll);
    EXPECT_EQ(scroll->Content().Get(), save->_list.Get());
    // The content has to be taller than the viewport, or there would be nothing to scroll.
    EXPECT_GT(save->_list->Size().y, scroll->Viewport()->Size().y);

    ScenarioSaves& saves = *engine->Saves();
    engine::SceneObject* row = save->_list->Find("Slot2");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->Find("Text")->GetComponent<engine::TextLabel>()->Text(), "No.2  空きスロット");
    ASSERT_TRUE(row->GetComponent<engine::Button>()->Press());
    host_->Step();
    EXPECT_TRUE(Dialogs().empty()) << "an empty slot is saved without asking";
    auto listed = saves.Manager()->ListSlots();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].slot, 2);
    // The title joins the speaker's name and the page text and is then shortened. Uncut it would
    // have 22 characters; here the first 19 are kept and the ellipsis makes 20.
    EXPECT_EQ(listed[0].title, "あかり「おはよう！　今日から同じクラス…")
        << "the page's first words";
    ASSERT_TRUE(saves.Manager()->ReadThumbnail(2));
    EXPECT_EQ(saves.Manager()->ReadThumbnail(2)->Width(), SaveScreen::kThumbnailWidth);
    EXPECT_EQ(saves.Manager()->ReadThumbnail(2)->Rgb().front(), 90);
    // The place that slot 2 holds now; the loop below tells an overwritten slot by a row offset
    // that differs from it.
    const ScenarioPlace first = engine->CurrentPlace();

    // Later in the story, slot 2 again: only a yes overwrites it.
    save->Back();
    Tap();
    ASSERT_EQ(LastText(), kThird);
    // A new shade, so the thumbnail shows whether the second save happened: 90 is the old picture
    // and 200 the new one.
    capture.shade = 200;
    // The refusal comes first, while the slot still holds the first save; after a yes the old
    // content could no longer be checked.
    for (bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "yes" : "no");
        save->Open(MainGame());
        host_->Step();
        // False because nothing is stored yet; the save waits for the answer in the dialog.
        EXPECT_FALSE(save->Choose(2));
        std::vector<SystemDialog*> dialogs = Dialogs();
        ASSERT_EQ(dialogs.size(), 1u);
        EXPECT_EQ(dialogs[0]->Message(), "No.2 のセーブデータに上書きしますか？");
        auto* asked = dynamic_cast<SystemDialog2Button*>(dialogs[0]);
        ASSERT_TRUE(asked);
        ASSERT_TRUE(yes ? asked->GetButton()->Press() : asked->GetButtonNo()->Press());
        host_->Step();
        EXPECT_TRUE(Dialogs().empty());
        auto stored = saves.Manager()->ReadSlot(2);
        ASSERT_TRUE(stored.Ok());
        // The story now stands on the third page, so a real overwrite must change the offset that
        // was saved on the second.
        const bool overwritten = stored.value->rowOffset != first.rowOffset;
        EXPECT_EQ(overwritten, yes);
        EXPECT_EQ(saves.Manager()->ReadThumbnail(2)->Rgb().front(), yes ? 200 : 90);
        save->Back();
    }

    // From the title, the load screen lists the slot with its picture and loads it.
    MainGame()->Close();
    Title()->Open();
    ASSERT_TRUE(Title()->_btnLoad->Press());
    host_->Step();
    auto* load = Screen<LoadScreen>("LoadScreen");
    engine::SceneObject* loadRow = load->_list->Find("Slot2");
    ASSERT_TRUE(loadRow);
    auto* thumb = loadRow->Find("Thumb")->GetComponent<engine::RawImage>();
    ASSERT_TRUE(thumb->GetTexture());
    EXPECT_EQ(thumb->GetTexture()->Width(), SaveScreen::kThumbnailWidth);
    ASSERT_TRUE(loadRow->GetComponent<engine::Button>()->Press());
    host_->Step();
    EXPECT_TRUE(MainGame()->IsOpen());
    host_->Step();
    EXPECT_EQ(LastText(), kThird);
}

// The auto-save keeps a picture of the story as the slots do, without the screens over it,
// listed with it on the load screen; written again where nothing draws, it keeps none rather
// than the picture of an older place.
TEST_F(EngineWiring, TheAutoSaveKeepsAPictureOfTheStory) {
    StartToSecondPage();
    ScenarioSaves& saves = *engine->Saves();
    auto* save = Screen<SaveScreen>("SaveScreen");
    ASSERT_TRUE(save);
    {
        // The block limits the life of the capture: when it ends the world has no capture service,
        // which the last part of this test depends on.
        FlatCapture capture;
        capture.shade = 120;
        engine::Installed<services::SceneCapture> installed(host_->GetWorld(), capture);
        save->Open(MainGame());
        host_->Step();
        // Opening the save screen has taken a picture of its own already, so the auto-save is
        // measured against this count and not against zero.
        const int before = capture.captures;
        ASSERT_TRUE(saves.RefreshAutoSave());
        EXPECT_EQ(capture.captures, before + 1);
        EXPECT_NE(std::find(capture.leftOut.begin(), capture.leftOut.end(), &save->Owner()),
                  capture.leftOut.end());
        // The main game is part of the story's picture and stays in, unlike the save screen that
        // lies over it.
        EXPECT_EQ(std::find(capture.leftOut.begin(), capture.leftOut.end(), &MainGame()->Owner()),
                  capture.leftOut.end());
        save->Back();
    }
    auto picture = saves.Manager()->ReadAutoSaveThumbnail();
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->Width(), SceneThumbnail::kWidth);
    EXPECT_EQ(picture->Rgb().front(), 120);
    EXPECT_FALSE(saves.Manager()->ReadThumbnail(0)) << "slot 0 is not the auto-save";

    MainGame()->Close();
    Title()->Open();
    ASSERT_TRUE(Title()->_btnLoad->Press());
    host_->Step();
    auto* load = Screen<LoadScreen>("LoadScreen");
    engine::SceneObject* row = load->_list->Find("AutoSave");
    ASSERT_TRUE(row);
    auto* thumb = row->Find("Thumb")->GetComponent<engine::RawImage>();
    ASSERT_TRUE(thumb->GetTexture());
    EXPECT_EQ(thumb->GetTexture()->Width(), SceneThumbnail::kWidth);
    ASSERT_TRUE(row->GetComponent<engine::Button>()->Press());
    host_->Step(2);
    ASSERT_TRUE(MainGame()->IsOpen());

    // The auto-save written here replaces one that had a picture. With no capture installed, the
    // old thumbnail has to go as well, or the list would show a place that the save no longer
    // holds.
    ASSERT_TRUE(saves.RefreshAutoSave());
    EXPECT_FALSE(saves.Manager()->ReadAutoSaveThumbnail());
}

// Without a capture service (a host that draws nothing) the slot is saved without a picture
// and nobody is told anything is wrong.
TEST_F(EngineWiring, WithoutACaptureTheSlotIsSavedWithoutAPicture) {
    StartToSecondPage();
    auto* save = Screen<SaveScreen>("SaveScreen");
    save->Open(MainGame());
    host_->Step();
    // Starts listening after the screen has opened, so the error count covers the choice of the
    // slot alone.
    engine::LogCapture log;
    // Slot 3 is empty, so the choice saves at once and returns true without a question.
    ASSERT_TRUE(save->Choose(3));
    EXPECT_TRUE(engine->Saves()->Manager()->ReadSlot(3).Ok());
    EXPECT_FALSE(engine->Saves()->Manager()->ReadThumbnail(3));
    EXPECT_EQ(log.ErrorCount(), 0u);
    EXPECT_TRUE(Dialogs().empty());
}

// The load screen offers the auto-save first, and choosing it continues from there.
TEST_F(EngineWiring, TheLoadScreenListsTheAutoSave) {
    StartToSecondPage();
    ASSERT_TRUE(engine->Saves()->RefreshAutoSave());
    const ScenarioPlace place = engine->CurrentPlace();
    Tap();
    MainGame()->Close();
    Title()->Open();
    ASSERT_TRUE(Title()->_btnLoad->Press());
    host_->Step();
    auto* load = Screen<LoadScreen>("LoadScreen");
    ASSERT_FALSE(load->Slots().empty());
    EXPECT_EQ(load->Slots().front().slot, LoadScreen::kAutoSave);
    // Searching backwards from position 0 can only match at the very start, so a result of 0 means
    // that the row text begins with this label.
    EXPECT_EQ(load->RowText(load->Slots().front()).rfind("オートセーブ", 0), 0u);
    ASSERT_TRUE(load->Select(LoadScreen::kAutoSave));
    EXPECT_TRUE(MainGame()->IsOpen());
    EXPECT_EQ(engine->CurrentPlace(), place);
}

TEST_F(EngineWiring, TheNewSettingsReachTheEngineAndTheWindowAndSurviveARestart) {
    auto* config = Screen<ConfigScreen>("ConfigScreen");
    ASSERT_TRUE(Title()->_btnConfig->Press());
    host_->Step();
    config->_sliderAutoSpeed->SetValue(4.0f);
    config->_sliderWindowOpacity->SetValue(0.5f);
    ASSERT_TRUE(config->_btnSkipAll->Press());
    host_->Step();
    // Finds the window through the current main game at each call, since the restart replaces the
    // object.
    auto window = [&] {
        return MainGame()->_messageWindow->GetComponent<engine::Image>()->GetColor().a;
    };
    auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(engine->AutoPageDelay(), 4.0);
        EXPECT_EQ(window(), 0.5f);
        EXPECT_EQ(engine->Saves()->Config().skipMode, SkipMode::All);
    };
    check("changed");
    Restart();
    check("after a restart");
    EXPECT_EQ(Screen<ConfigScreen>("ConfigScreen")->_sliderAutoSpeed->Value(), 4.0f);
}

// The sample line types at the text speed and starts again at once when the speed changes.
TEST_F(EngineWiring, TheTextSpeedSampleTypesAtTheChosenSpeed) {
    auto* config = Screen<ConfigScreen>("ConfigScreen");
    ASSERT_TRUE(Title()->_btnConfig->Press());
    host_->Step();
    config->_sliderTextSpeed->SetValue(10);
    // At 60 frames a second, 33 frames are 0.55 s; at 10 characters a second that gives 5.5, of
    // which 5 whole characters are shown.
    host_->Step(33);  // a little over half a second: 5 characters
    const std::string shown = config->_textSample->Text();
    EXPECT_EQ(shown, "文字の速さ");
    config->_sliderTextSpeed->SetValue(120);
    // Checked without a frame in between: the change of speed itself empties the sample.
    EXPECT_EQ(config->_textSample->Text(), "");
    host_->Step(60);
    EXPECT_EQ(config->_textSample->Text(), config->_sampleText) << "complete within a second";
}

TEST_F(EngineWiring, ANewDatabaseLetsGoOfTheOldOneAndTheNextBootUsesIt) {
    auto player = std::make_unique<RecordingSoundPlayer>(host_->GetWorld().Clock());
    // The raw pointer is taken before ownership moves to the engine, and serves only to compare
    // identity.
    SoundPlayer* given = player.get();
    engine->SetSoundPlayer(std::move(player));
    EXPECT_EQ(engine->Sound()->Player(), given) << "after boot it goes to the manager at once";

    engine::Database other(temp_ / "other.db");
    engine->SetDatabase(&other);
    // Swapping the database closes everything built on the old one, down to the file manager
    // pointer that the download screen held. Setting the new one does not boot; that takes the
    // BootFromFolder call below.
    EXPECT_FALSE(engine->Saves()->IsOpen());
    EXPECT_EQ(engine->Files(), nullptr);
    EXPECT_EQ(engine->Chapters(), nullptr);
    EXPECT_EQ(Screen<DownloadScreen>("DownloadScreen")->Files(), nullptr);
    ASSERT_TRUE(Title()->_btnLoad->Press());
    host_->Step();
    EXPECT_TRUE(Screen<LoadScreen>("LoadScreen")->Slots().empty()) << "nothing read once closed";

    ASSERT_TRUE(engine->BootFromFolder(Data()));
    ASSERT_TRUE(engine->Saves()->IsOpen());
    EXPECT_EQ(engine->Saves()->Db(), &other);
    ASSERT_TRUE(engine->Files());
    // The asset cache follows the database: with other.db directly in the temp folder, the cache
    // is a folder beside it.
    EXPECT_EQ(engine->Files()->Settings().cacheFolder, temp_ / "AssetCache");
    EXPECT_EQ(Screen<DownloadScreen>("DownloadScreen")->Files(), engine->Files());
    // Locals are destroyed before TearDown runs, so the engine, which lives until then, has to let
    // go of the database here.
    engine->SetDatabase(nullptr);  // before `other` goes
}

// A chapter as ChapterManager loads it: a manifest and its sheets, here below the data
// folder as file URLs.
class ChapterWiring : public EngineWiring {
protected:
    // Writes a file below the copied data folder and creates its parent folders. The stream is a
    // temporary, so the file is complete and closed when this returns.
    void Put(const std::string& name, const std::string& text) {
        fs::create_directories((Data() / name).parent_path());
        std::ofstream(Data() / name) << text;
    }
    std::string Url(const std::string& name) const {
        return "file://" + (Data() / name).generic_string();
    }
    // Empty once the chapter has been delivered (the engine got it first), else why not.
    std::string LoadChapter(const std::string& manifest) {
        // The callbacks below write to these two locals. The text "not delivered" does double
        // duty: it tells the loop that no error has come yet, and it is the answer when the time
        // runs out.
        int delivered = 0;
        std::string error = "not delivered";
        subscriptions_.push_back(
            engine->Chapters()
                ->LoadChapter(Url(manifest))
                .Subscribe([&](const ChapterManager::ChapterPtr&) { ++delivered; },
                           [&](std::exception_ptr e) {
                               // An exception pointer can be read only by throwing it again, so
                               // this gets at the message; setting it also ends the loop.
                               try {
                                   std::rethrow_exception(e);
                               } catch (const std::exception& x) {
                                   error = x.what();
                               }
                           },
                           [] {}));
        // The file loads run on worker threads in real time: frames go on until they finish.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // Ends at the first delivery, at an error or at the deadline, whichever comes first.
        while (delivered == 0 && error == "not delivered" &&
               std::chrono::steady_clock::now() < until) {
            host_->Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Must happen before returning, since the callbacks refer to locals of this call. It
        // relies on this subscription still being the last in the list.
        subscriptions_.pop_back();
        // Success means exactly one delivery; a chapter delivered twice would come back as a
        // failure too.
        return delivered == 1 ? std::string() : error;
    }
};

TEST_F(ChapterWiring, ALoadedChaptersSheetsPlayAndItsLayersAreBuilt) {
    // The sheet paths in the manifest are relative to the manifest's own folder, not to the data
    // folder.
    Put("chapters/ch1/chapter.json",
        R"({"scenarioSheets": ["sheets/a.csv"], "layersSheet": "sheets/layers.csv"})");
    // A label, two pages and a jump to the base story's start, so the test can walk into the
    // chapter and out again.
    Put("chapters/ch1/sheets/a.csv",
        "Command,Arg1,Text\n*Chapter1,,\n,,第一章のはじまり\n,,第一章のつづき\nJump,*Start,\n");
    Put("chapters/ch1/sheets/layers.csv", "Name,Type,Order\nChapterFront,Sprite,30\n");

    // A page of the base story is waiting when the chapter arrives: it goes on as before.
    StartToSecondPage();
    ASSERT_EQ(LoadChapter("chapters/ch1/chapter.json"), "");
    Tap();
    EXPECT_EQ(LastText(), kThird);

    EXPECT_EQ(engine->Graphics()->LayerNames().back(), "ChapterFront");
    ASSERT_TRUE(MainGame()->JumpTo("Chapter1"));
    host_->Step();
    EXPECT_EQ(LastText(), "第一章のはじまり");
    // Saves find the chapter's sheet like any other.
    const ScenarioPlace place = engine->CurrentPlace();
    // The place names a label and a sheet that came with the chapter; the engine must be able to
    // find both again, or a save made here could not be resumed.
    EXPECT_EQ(place.label, "Chapter1");
    ASSERT_TRUE(engine->FindSheet(place.sheet));
    EXPECT_TRUE(engine->CanResumeAt(place));
    Tap();
    EXPECT_EQ(LastText(), "第一章のつづき");
    Tap();
    EXPECT_EQ(LastText(), kFirst) << "the chapter's jump back into the base story";
}

TEST_F(ChapterWiring, AChaptersParametersAreDeclaredOnJoiningAndSavedWithTheRest) {
    // A table is given either as a plain path, whose values then belong to the single save, or as
    // an object that names the file kind, here the system data shared by the saves.
    Put("chapters/ch3/chapter.json", R"({"scenarioSheets": ["sheets/c.csv"],
        "parameterSheet": "sheets/params.csv",
        "tableSheets": ["sheets/ShellTbl.csv", {"sheet": "sheets/PhotoTbl.csv", "file": "System"}]})");
    Put("chapters/ch3/sheets/c.csv", "Command,Arg1,Text\n*Beach,,\n,,浜辺にて\n");
    // Money is the base story's already: it keeps its value, not this default.
    Put("chapters/ch3/sheets/params.csv",
        "Label,Type,Value,FileType\nShells,Int,3,Default\nSunset,Bool,false,System\n"
        "Money,Int,999,System\n");
    // The first row names the columns, the second gives their types, and the rest are entries. A
    // cell becomes a parameter named by table, row and column: the line "White,true" is read below
    // as ShellTbl[White].Found.
    Put("chapters/ch3/sheets/ShellTbl.csv", "Key,Found\nString,Bool\nPink,false\nWhite,true\n");
    Put("chapters/ch3/sheets/PhotoTbl.csv", "Key,Taken\nString,Bool\nPier,false\n");
    const std::string url = "chapters/ch3/chapter.json";

    StartToSecondPage();
    ScenarioParams& params = engine->Params();
    // Neither the chapter's 999 nor a value the chapter could set, so the check after joining
    // shows that the base story's value was left alone.
    ASSERT_TRUE(params.SetInt("Money", 5));
    EXPECT_FALSE(params.Has("Shells"));
    ASSERT_EQ(LoadChapter(url), "");
    EXPECT_EQ(params.GetInt("Money"), 5);
    EXPECT_EQ(params.GetInt("Shells"), 3);
    EXPECT_EQ(params.GetBool("Sunset"), false);
    EXPECT_EQ(params.GetBool("ShellTbl[White].Found"), true);
    EXPECT_EQ(params.GetBool("PhotoTbl[Pier].Taken"), false);
    EXPECT_TRUE(engine->BootErrors().empty()) << engine->BootErrors().front();

    // Each value set here is the opposite of, or different from, the chapter's default, so finding
    // it again later can only be the work of the saves.
    ASSERT_TRUE(params.SetInt("Shells", 7));
    ASSERT_TRUE(params.SetBool("Sunset", true));
    ASSERT_TRUE(params.SetBool("ShellTbl[Pink].Found", true));
    ASSERT_TRUE(params.SetBool("PhotoTbl[Pier].Taken", true));
    // Two writes are needed: the slot carries the per-save values and the system data carries the
    // others.
    ASSERT_TRUE(engine->Saves()->SaveSlot(1));
    ASSERT_TRUE(engine->Saves()->WriteSystemData());

    // The next run loads the slot and saves again before the chapter has joined: the
    // chapter's values wait for it and go into the new save as well.
    Restart();
    ASSERT_TRUE(engine->Saves()->LoadSlot(1));
    EXPECT_FALSE(engine->Params().Has("Shells"));
    EXPECT_EQ(engine->Params().GetInt("Money"), 5);
    // Slot 2 is written while the chapter's parameters are not even declared. The final run loads
    // this slot and not slot 1, which proves that the waiting values were carried over.
    ASSERT_TRUE(engine->Saves()->SaveSlot(2));
    ASSERT_TRUE(engine->Saves()->WriteSystemData());

    Restart();
    ASSERT_TRUE(engine->Saves()->LoadSlot(2));
    // The chapter joins after the slot was loaded, so its declarations must pick up the waiting
    // values instead of their defaults.
    ASSERT_EQ(LoadChapter(url), "");
    ScenarioParams& rejoined = engine->Params();
    EXPECT_EQ(rejoined.GetInt("Shells"), 7);
    EXPECT_EQ(rejoined.GetBool("Sunset"), true);
    EXPECT_EQ(rejoined.GetBool("ShellTbl[Pink].Found"), true);
    EXPECT_EQ(rejoined.GetBool("PhotoTbl[Pier].Taken"), true);
    EXPECT_EQ(rejoined.GetInt("Money"), 5);

    // A new game: the per-save values go back to the chapter's defaults, the system ones stay.
    engine->Page().SetTextSpeed(0.0f);
    ASSERT_TRUE(MainGame()->StartNewGame("Start"));
    // Shells falls from 7 back to 3 and the pink shell is unfound again, while Sunset, kept in the
    // system data, survives the new game.
    EXPECT_EQ(rejoined.GetInt("Shells"), 3);
    EXPECT_EQ(rejoined.GetBool("ShellTbl[Pink].Found"), false);
    EXPECT_EQ(rejoined.GetBool("Sunset"), true);
}

TEST_F(ChapterWiring, AClashingLabelIsLoggedAndTheBaseStoryKeepsIt) {
    Put("chapters/ch2/chapter.json", R"({"scenarioSheets": ["sheets/b.csv"]})");
    Put("chapters/ch2/sheets/b.csv", "Command,Arg1,Text\n*Start,,\n,,上書きしない\n");
    // Installed before the chapter loads, because the clash is logged while it joins.
    engine::LogCapture log;
    // A clash of labels does not make the chapter fail: it is still delivered, and the problem is
    // reported beside it.
    ASSERT_EQ(LoadChapter("chapters/ch2/chapter.json"), "");
    EXPECT_TRUE(log.Contains("Start")) << "the second label is an error line";
    ASSERT_FALSE(engine->BootErrors().empty());
    EXPECT_NE(engine->BootErrors().back().find("Start"), std::string::npos);

    engine->Page().SetTextSpeed(0.0f);
    ASSERT_TRUE(MainGame()->StartNewGame("Start"));
    host_->Step();
    // Starting at the disputed label shows the base story's first page, not the chapter's text.
    EXPECT_EQ(LastText(), kFirst);
}

}  // namespace
