// The stock screens as the shipped template builds them, driven frame by frame.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/TempFolder.h"
#include "platform/engine/Database.h"
#include "platform/engine/EngineComponents.h"
#include "platform/engine/Log.h"
#include "platform/engine/RawImage.h"
#include "platform/engine/Resources.h"
#include "platform/engine/VirtualHost.h"
#include "platform/rx/Rx.h"
#include "platform/scenario/runtime/ScenarioComponents.h"
#include "platform/scenario/runtime/ScenarioEngine.h"
#include "platform/scenario/runtime/ScenarioStarter.h"
#include "platform/scenario/saves/SaveEnvelope.h"
#include "platform/scenario/screens/ConfigScreen.h"
#include "platform/scenario/screens/DownloadScreen.h"
#include "platform/scenario/screens/DownloadWaitScreen.h"
#include "platform/scenario/screens/GalleryScreen.h"
#include "platform/scenario/screens/LoadScreen.h"
#include "platform/scenario/screens/MainGameScreen.h"
#include "platform/scenario/screens/ScenarioUi.h"
#include "platform/scenario/screens/ScreenManager.h"
#include "platform/scenario/screens/TitleScreen.h"
#include "scenario/ScenarioSheetBuilder.h"

using namespace scenario;
namespace fs = std::filesystem;

namespace {

// The data folder of the source tree, so the tests run on the real templates. Resources gets its
// templates subfolder, while the starter test hands over the folder itself.
const fs::path kData = fs::path(NOVEL_SOURCE_DIR) / "data";

// Each test gets a fresh fixture and so its own World with a newly built UI. No test sees a screen
// that another one left open or changed.
class ScenarioScreensTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Both registrations come before the load, because the template's components, ScenarioUi
        // on its root among them, are built from the registered types.
        engine::RegisterEngineComponents(engine::ComponentRegistry::Global());
        RegisterScenarioComponents(engine::ComponentRegistry::Global());
        resources_ = std::make_unique<engine::Resources>(kData / "templates", host_.GetWorld());
        auto ui = resources_->Load("Scenario/ScenarioUi");
        ASSERT_TRUE(ui && ui->RootHas<ScenarioUi>());
        root_ = &ui->Instantiate(host_.GetWorld());
        screens_ = root_->GetComponent<ScreenManager>();
        ASSERT_NE(screens_, nullptr);
        // One frame before any test body, so the components have started by the time a test opens
        // a screen.
        host_.Step();
    }
    template <class T>
    T& Screen(const char* name) {
        auto* screen = dynamic_cast<T*>(screens_->Find(name));
        EXPECT_NE(screen, nullptr) << name;
        return *screen;
    }

    // Before the host: the engine's saves write to it until the World goes.
    test::TempFolder saveFolder_;
    // Members are destroyed in reverse order: the resources and the host go first, then this
    // database, and the folder with its file last. Moving either of these two below host_ would
    // break that.
    engine::Database db_{saveFolder_ / "novel.db"};
    engine::VirtualHost host_;
    engine::LogCapture log_;
    std::unique_ptr<engine::Resources> resources_;
    // Borrowed from the World in host_, as is the screen manager found on it.
    engine::SceneObject* root_ = nullptr;
    ScreenManager* screens_ = nullptr;
};

TEST_F(ScenarioScreensTest, TheTemplateBuildsEveryScreenWiredAndClosed) {
    for (const char* name : {"TitleScreen", "MainGameScreen", "ConfigScreen", "LoadScreen",
                             "GalleryScreen", "DownloadScreen", "DownloadWaitScreen"}) {
        ScreenView* screen = screens_->Find(name);
        ASSERT_NE(screen, nullptr) << name;
        EXPECT_FALSE(screen->IsOpen()) << name;
        // Closed has to mean both things: the screen says so, and its object is inactive and
        // therefore not drawn.
        EXPECT_FALSE(screen->Owner().ActiveSelf()) << name;
        screen->Open();
        host_.Step();
        // Looks at the whole chain of parents, so a screen that is active itself but sits under an
        // inactive object fails here.
        EXPECT_TRUE(screen->Owner().ActiveInHierarchy()) << name;
        // Closed again before the next name, so each screen is opened from the same state.
        screen->Close();
    }
    auto& title = Screen<TitleScreen>("TitleScreen");
    // These fields are filled by the template. A null one means that a reference in it was not
    // resolved.
    EXPECT_TRUE(title.mainGame && title.config && title.load && title.gallery);
    EXPECT_TRUE(title._btnStart && title._btnContinue && title._btnLoad && title._btnConfig &&
                title._btnGallery);
    auto& game = Screen<MainGameScreen>("MainGameScreen");
    EXPECT_TRUE(game._messageWindow && game._textMessage && game._nameBox && game._textName);
    auto& config = Screen<ConfigScreen>("ConfigScreen");
    EXPECT_TRUE(config._sliderTextSpeed && config._sliderBgm && config._sliderSe &&
                config._sliderVoice && config._btnBack);
    auto& load = Screen<LoadScreen>("LoadScreen");
    EXPECT_TRUE(load._list && load._textEmpty && load._btnBack);
    auto& wait = Screen<DownloadWaitScreen>("DownloadWaitScreen");
    EXPECT_TRUE(wait._progressBar && wait._textProgress && wait._btnClose);

    auto* ui = root_->GetComponent<ScenarioUi>();
    ASSERT_NE(ui, nullptr);
    EXPECT_EQ(ui->UiParent().Name(), "Popups");
    EXPECT_FALSE(ui->_busyIndicator->ActiveSelf());
    // The capture is a member and was running before SetUp loaded the template, so an error logged
    // during the load fails the test as well, not only one from the loop above.
    EXPECT_EQ(log_.ErrorCount(), 0u) << log_.Errors().front();
}

TEST_F(ScenarioScreensTest, TitleButtonsLeadToTheScreensAndBackButtonsReturn) {
    auto& title = Screen<TitleScreen>("TitleScreen");
    auto& config = Screen<ConfigScreen>("ConfigScreen");
    auto& gallery = Screen<GalleryScreen>("GalleryScreen");
    title.Open();
    host_.Step();
    EXPECT_FALSE(title._btnContinue->Interactable());  // nothing to continue from yet

    // There is no step between the press and the checks: the change of screens happens inside
    // Press.
    ASSERT_TRUE(title._btnConfig->Press());
    EXPECT_TRUE(config.IsOpen());
    EXPECT_FALSE(title.IsOpen());
    EXPECT_EQ(screens_->Current(), &config);
    host_.Step();
    ASSERT_TRUE(config._btnBack->Press());
    // Nothing told the config screen where to return. It goes back to the screen it was opened
    // from.
    EXPECT_TRUE(title.IsOpen());

    ASSERT_TRUE(title._btnGallery->Press());
    host_.Step();
    ASSERT_TRUE(gallery._btnBack->Press());
    EXPECT_TRUE(title.IsOpen());
    EXPECT_FALSE(gallery.IsOpen());

    int continued = 0;
    // The handler's result decides what the title does. The first press makes continued 1 and
    // returns false, so the title stays; the second makes it 2 and returns true, and the main game
    // opens in its place.
    title.SetContinueHandler([&] { return ++continued == 2; });  // nothing the first time
    // The button was not interactable without a handler. That this press is taken shows that
    // setting one enables it.
    ASSERT_TRUE(title._btnContinue->Press());
    EXPECT_TRUE(title.IsOpen());
    ASSERT_TRUE(title._btnContinue->Press());
    EXPECT_FALSE(title.IsOpen());
    EXPECT_TRUE(Screen<MainGameScreen>("MainGameScreen").IsOpen());
}

TEST_F(ScenarioScreensTest, ConfigPublishesEachChangeOnceAndKeepsValuesInRange) {
    auto& config = Screen<ConfigScreen>("ConfigScreen");
    std::vector<ConfigSettings> seen;
    auto s =
        config.OnSettingsChanged().Subscribe([&](const ConfigSettings& c) { seen.push_back(c); });
    config.Open();
    // Opening moves the sliders to the stored settings, which are still the defaults. Those moves
    // must not come back as changes, hence the empty list below.
    EXPECT_FLOAT_EQ(config._sliderTextSpeed->Value(), ConfigSettings{}.textSpeed);
    EXPECT_TRUE(seen.empty());  // showing the values is not a change

    config._sliderBgm->SetValue(0.25f);  // as the player drags it
    ASSERT_EQ(seen.size(), 1u);
    // Every publish carries the full settings and not just the changed field: the music volume is
    // 0.25 while the effects volume keeps its 1.0.
    EXPECT_FLOAT_EQ(seen.back().bgmVolume, 0.25f);
    EXPECT_FLOAT_EQ(seen.back().seVolume, 1.0f);

    ConfigSettings stored = config.Settings();
    // The same values as the drag left behind, so there is nothing to publish and the count stays
    // at 1.
    config.SetSettings(stored);  // unchanged
    EXPECT_EQ(seen.size(), 1u);

    stored.voiceVolume = -3.0f;  // out of range, from an old save
    // NaN compares false with everything, so it cannot be brought to the nearer end of a range. It
    // falls back to the default speed, while the voice volume of -3 is raised to the lower end, 0.
    stored.textSpeed = NAN;
    config.SetSettings(stored);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_FLOAT_EQ(seen.back().voiceVolume, 0.0f);
    EXPECT_FLOAT_EQ(seen.back().textSpeed, ConfigSettings{}.textSpeed);
    EXPECT_FLOAT_EQ(config._sliderVoice->Value(), 0.0f);

    // Read back from the screen, because the local copy still holds the bad values. This way the
    // sound effects volume is the only difference.
    stored = config.Settings();
    stored.seVolume = 0.5f;
    config.SetSettings(stored);
    EXPECT_FLOAT_EQ(config._sliderSe->Value(), 0.5f);  // the slider follows
    // The three are the drag, the corrected values and this change. If moving a slider from code
    // published too, the count would be higher.
    EXPECT_EQ(seen.size(), 3u);                        // one publish, not one per slider
}

// Only the title and the day differ between records, and the time is fixed, so no test depends on
// the clock.
SaveRecord Slot(const std::string& title, int day) {
    SaveRecord r;
    r.sheet = "Prologue";
    r.label = "Start";
    r.title = title;
    r.savedAt = engine::DateTime::FromParts(2026, 12, day, 21, 30, 0);
    return r;
}

TEST_F(ScenarioScreensTest, LoadListsTheStoredSlotsAndHandsOnOnlyReadableOnes) {
    // A database of its own, so the slots are exactly those written here. The screen outlives
    // these locals; what it does once its manager is gone has its own test below.
    test::TempFolder dir;
    engine::Database db(dir / "novel.db");
    SaveManager saves(db);
    ASSERT_TRUE(saves.WriteSlot(1, Slot("第1話 桜並木", 20)));
    ASSERT_TRUE(saves.WriteSlot(2, Slot("壊れる", 21)));
    // The gap in the numbers is on purpose: the third row belongs to slot 5, so a screen that
    // passed on the row index would be caught.
    ASSERT_TRUE(saves.WriteSlot(5, Slot("第2話 図書室", 22)));
    {
        // Slot 2 as a damaged disk would leave it.
        engine::Statement st = db.Prepare(
            "UPDATE save_records SET version = 99, data = ? WHERE kind = ? AND slot = 2");
        const unsigned char junk[] = {0x4e, 0x56, 0x53, 0x56, 99, 0, 0, 0};
        st.BindBlob(1, junk, sizeof junk);
        // The kind narrows the update to player slots, so a record of another kind with the same
        // number is left alone.
        st.BindText(2, "slot");
        ASSERT_TRUE(st.Run());
    }

    auto& load = Screen<LoadScreen>("LoadScreen");
    std::vector<int> chosen;
    // The manager and the callback are set before Open, which reads the slots and builds the rows.
    load.SetSaveManager(&saves);
    load.SetOnSelect([&](int slot) { chosen.push_back(slot); });
    load.Open();
    host_.Step();

    // The damaged slot is counted too. It gets a row that explains itself instead of silently
    // missing from the list.
    ASSERT_EQ(load.Slots().size(), 3u);
    EXPECT_FALSE(load._textEmpty->Owner().ActiveSelf());
    engine::SceneObject& list = *load._list;
    ASSERT_EQ(list.ChildCount(), 3u);
    EXPECT_EQ(list.Child(0).Name(), "Slot1");
    auto* first = list.Child(0).GetComponentInChildren<engine::TextLabel>();
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first->Text().find("第1話 桜並木"), std::string::npos);

    auto* refused = list.Child(1).GetComponent<engine::Button>();
    // The refusal is checked on both ways in: the row's button takes no press, and a direct Select
    // of the slot returns false.
    EXPECT_FALSE(refused->Press());
    EXPECT_FALSE(load.Select(2));
    EXPECT_NE(list.Child(1).GetComponentInChildren<engine::TextLabel>()->Text().find("読み込め"),
              std::string::npos);
    EXPECT_TRUE(list.Child(2).GetComponent<engine::Button>()->Press());
    EXPECT_FALSE(load.Select(3));  // not stored
    // One entry: only the row of slot 5 was both readable and pressed, and the refused attempts
    // called nobody.
    EXPECT_EQ(chosen, std::vector<int>{5});

    // The open screen is not told about the deletion. Closing and opening it again is what reads
    // the slots anew.
    ASSERT_TRUE(saves.DeleteSlot(1));
    load.Close();
    load.Open();
    host_.Step();  // the old rows go at the end of the frame
    EXPECT_EQ(list.ChildCount(), 2u);
    // With slot 1 gone the rows are slots 2 and 5, so the second row is now the one that hands on
    // 5.
    EXPECT_TRUE(list.Child(1).GetComponent<engine::Button>()->Press());
    EXPECT_EQ(chosen, (std::vector<int>{5, 5}));  // one callback per press, not one per open
}

TEST_F(ScenarioScreensTest, ARowOfASaveFromANewerBuildNamesItsVersion) {
    test::TempFolder dir;
    engine::Database db(dir / "novel.db");
    SaveManager saves(db);
    ASSERT_TRUE(saves.WriteSlot(3, Slot("新しい版", 20)));
    {
        engine::Statement st =
            db.Prepare("UPDATE save_records SET version = 7, data = ? WHERE kind = ? AND slot = 3");
        // A well-formed envelope with an empty body and version 7, the same number as in the
        // column. It is therefore told apart by its version and not taken for damage. The local
        // keeps the bytes alive until the statement has run.
        const std::vector<uint8_t> newer = SaveEnvelope::Seal("NSAV", 7, {});
        st.BindBlob(1, newer.data(), newer.size());
        st.BindText(2, "slot");
        ASSERT_TRUE(st.Run());
    }
    auto& load = Screen<LoadScreen>("LoadScreen");
    load.SetSaveManager(&saves);
    load.Open();
    host_.Step();
    ASSERT_EQ(load.Slots().size(), 1u);
    ASSERT_EQ(load.Slots()[0].status, SaveStatus::UnsupportedVersion);
    // The full text is compared, since it carries two numbers: the slot, 3, and the version of the
    // save, 7.
    EXPECT_EQ(load._list->Child(0).GetComponentInChildren<engine::TextLabel>()->Text(),
              "No.3  このセーブデータ（バージョン7）は読み込めません。");
}

TEST_F(ScenarioScreensTest, LoadWithoutSavesShowsTheEmptyText) {
    test::TempFolder dir;
    engine::Database db(dir / "novel.db");
    SaveManager saves(db);
    auto& load = Screen<LoadScreen>("LoadScreen");
    load.SetSaveManager(&saves);
    load.Open();
    // No step is needed here: Open has already read the slots and switched the empty text on.
    EXPECT_TRUE(load.Slots().empty());
    EXPECT_TRUE(load._textEmpty->Owner().ActiveSelf());
}

TEST_F(ScenarioScreensTest, SaveScreensWhoseManagerIsGoneListNothing) {
    test::TempFolder dir;
    engine::Database db(dir / "novel.db");
    // Held by pointer so that it can be destroyed in the middle of the test while the screens
    // still know of it.
    auto saves = std::make_unique<SaveManager>(db);
    ASSERT_TRUE(saves->WriteSlot(1, Slot("第1話", 1)));
    SystemSaveData system;
    system.MarkSeen("ev_cafe");
    ASSERT_TRUE(saves->WriteSystemData(system));
    auto& load = Screen<LoadScreen>("LoadScreen");
    auto& gallery = Screen<GalleryScreen>("GalleryScreen");
    // With no configured pictures the gallery lists what the system data marks as seen, which here
    // is the single entry above.
    gallery._eventPictures.clear();
    gallery._picturePrefix.clear();
    load.SetSaveManager(saves.get());
    gallery.SetSaveManager(saves.get());
    // Refresh works on closed screens as well, so neither has to be opened for this test.
    load.Refresh();
    gallery.Refresh();
    // Both lists must hold something first, or finding them empty at the end would prove nothing.
    ASSERT_EQ(load.Slots().size(), 1u);
    ASSERT_EQ(gallery.Items().size(), 1u);

    saves.reset();  // nobody tells the screens
    // The screens notice that the manager has been destroyed and answer null instead of handing
    // out a dead pointer.
    EXPECT_EQ(load.CurrentSaveManager(), nullptr);
    EXPECT_EQ(gallery.CurrentSaveManager(), nullptr);
    // Refreshing without a manager has to drop the old entries, not keep showing what was read
    // before.
    load.Refresh();
    gallery.Refresh();
    EXPECT_TRUE(load.Slots().empty());
    EXPECT_TRUE(gallery.Items().empty());
}

TEST_F(ScenarioScreensTest, GalleryLocksPicturesNotSeen) {
    test::TempFolder dir;
    engine::Database db(dir / "novel.db");
    SaveManager saves(db);
    SystemSaveData system;
    system.MarkSeen("ev_cafe");
    ASSERT_TRUE(saves.WriteSystemData(system));

    auto& gallery = Screen<GalleryScreen>("GalleryScreen");
    // One picture marked as seen and one that is not. A configured list also shows what the player
    // has yet to unlock.
    gallery._eventPictures = {"ev_cafe", "ev_library"};
    gallery._picturePrefix.clear();  // no pictures in the test data
    gallery.SetSaveManager(&saves);
    std::vector<std::string> viewed;
    auto s = gallery.OnView().Subscribe([&](const std::string& p) { viewed.push_back(p); });
    gallery.Open();
    // The items keep the configured order, each with a flag that tells whether it is unlocked.
    EXPECT_EQ(gallery.Items(),
              (std::vector<GalleryItem>{{"ev_cafe", true}, {"ev_library", false}}));
    engine::SceneObject& list = *gallery._list;
    // A locked cell takes no press, so only the other picture's name reaches the subscriber.
    EXPECT_FALSE(list.Child(1).GetComponent<engine::Button>()->Press());
    EXPECT_TRUE(list.Child(0).GetComponent<engine::Button>()->Press());
    EXPECT_EQ(viewed, std::vector<std::string>{"ev_cafe"});
    ASSERT_TRUE(gallery._textEmpty);
    EXPECT_FALSE(gallery._textEmpty->Owner().ActiveSelf());

    // Listing only what was seen, with nothing seen: the empty text says so.
    ASSERT_TRUE(saves.WriteSystemData(SystemSaveData()));
    gallery._eventPictures.clear();
    // Opened again without a Close in between; Open still reads the system data anew.
    gallery.Open();
    EXPECT_TRUE(gallery.Items().empty());
    EXPECT_TRUE(gallery._textEmpty->Owner().ActiveSelf());
}

// Stills keep their own aspect in the grid and full screen; a tap on the full-screen view
// closes it. A picture that arrives after its cell was rebuilt is dropped.
TEST_F(ScenarioScreensTest, GalleryStillsKeepTheirAspectAndOpenFullScreen) {
    test::TempFolder dir;
    engine::Database db(dir / "novel.db");
    SaveManager saves(db);
    SystemSaveData system;
    system.MarkSeen("EvPortrait");
    system.MarkSeen("EvWide");
    system.MarkSeen("EvLate");
    ASSERT_TRUE(saves.WriteSystemData(system));
    // One picture taller than the cells and one much wider, so that fitting by height and fitting
    // by width are both tried.
    const auto portrait = engine::Texture::Create("portrait", 750, 1334);
    const auto wide = engine::Texture::Create("wide", 1600, 900);
    std::vector<std::function<void(GalleryScreen::TexturePtr)>> late;

    auto& gallery = Screen<GalleryScreen>("GalleryScreen");
    gallery._eventPictures = {"EvPortrait", "EvWide", "EvLate", "EvLocked"};
    gallery.SetSaveManager(&saves);
    // Stands in for the picture loader. Two labels are answered within the call, while the
    // callback for EvLate is kept so the test decides when that picture arrives.
    gallery.SetPictureSource([&](const std::string& label, auto done) {
        if (label == "EvPortrait") done(portrait);
        if (label == "EvWide") done(wide);
        if (label == "EvLate") late.push_back(std::move(done));
    });
    gallery.Open();
    engine::SceneObject& list = *gallery._list;
    auto stillSize = [](engine::SceneObject& cell) { return cell.Find("Still")->Size(); };
    const engine::Vec2 cell = list.Child(0).Size();
    EXPECT_LT(cell.x, cell.y) << "cells are portrait, like the screen";
    const engine::Vec2 p = stillSize(list.Child(0));
    const engine::Vec2 w = stillSize(list.Child(1));
    // Height over width is about 1.78 for the tall picture and 0.5625 for the wide one. A still
    // stretched to fill its cell would give the cell's own ratio both times.
    EXPECT_NEAR(p.y / p.x, 1334.0f / 750.0f, 0.01f);
    EXPECT_NEAR(w.y / w.x, 900.0f / 1600.0f, 0.01f);
    // The small allowance is for rounding in the float arithmetic. Apart from that the still may
    // not stick out of its cell.
    EXPECT_LE(p.x, cell.x + 0.01f);
    EXPECT_LE(p.y, cell.y + 0.01f);
    EXPECT_FLOAT_EQ(w.x, cell.x) << "a wide still fills the width";
    // EvLocked was not marked as seen, so its cell has the placeholder text and no still at all.
    EXPECT_FALSE(list.Child(3).Find("Still"));
    EXPECT_EQ(list.Child(3).Find("Locked")->GetComponent<engine::TextLabel>()->Text(), "？？？");

    ASSERT_TRUE(list.Child(0).GetComponent<engine::Button>()->Press());
    ASSERT_TRUE(gallery.IsViewing());
    EXPECT_EQ(gallery.Viewing(), "EvPortrait");
    engine::SceneObject& viewer = *gallery.Owner().Find("Viewer");
    const engine::Vec2 full = viewer.Find("Still")->Size();
    EXPECT_NEAR(full.y / full.x, 1334.0f / 750.0f, 0.01f);
    // In the viewer the tall picture is limited by the height and fills it completely.
    EXPECT_FLOAT_EQ(full.y, viewer.Size().y);
    EXPECT_EQ(viewer.Find("Still")->GetComponent<engine::RawImage>()->GetTexture(), portrait);
    // The view is itself a button, so a tap anywhere on the picture closes it.
    ASSERT_TRUE(viewer.GetComponent<engine::Button>()->Press());
    EXPECT_FALSE(gallery.IsViewing());
    EXPECT_FALSE(viewer.ActiveSelf());

    // The late still's cell is rebuilt before its picture comes: the old cell stays dark.
    ASSERT_EQ(late.size(), 1u);
    // Opening again rebuilds the cells and asks for the pictures once more, which is why a second
    // callback is waiting further down. The step then lets the old cells go.
    gallery.Open();
    host_.Step();
    // The first request is answered now, with the wrong picture on purpose. If it still reached
    // the grid, the last check would find the wide texture instead of the tall one.
    late.front()(wide);
    ASSERT_EQ(late.size(), 2u);
    late.back()(portrait);
    EXPECT_EQ(gallery._list->Child(2).Find("Still")->GetComponent<engine::RawImage>()->GetTexture(),
              portrait);
}

TEST_F(ScenarioScreensTest, TheWaitScreenClosesAfterTheOpeningCallAndRunsOnlyTheLastListeners) {
    auto& wait = Screen<DownloadWaitScreen>("DownloadWaitScreen");
    std::vector<std::string> ran;
    wait.OnClosed().AddListener([&] { ran.push_back("old"); });
    // Even with nothing to download this call does not close the screen itself. Otherwise the
    // listener above would run before the caller could replace it.
    wait.OpenChapterDownload();
    // As a chapter loader does: replace the listeners right after opening.
    wait.OnClosed().RemoveAllListeners();
    wait.OnClosed().AddListener([&] { ran.push_back("chapter 2"); });
    EXPECT_TRUE(wait.IsOpen());
    // While a chapter downloads, the player has no close button; the screen ends by itself.
    EXPECT_FALSE(wait._btnClose->Owner().ActiveSelf());
    host_.Step();  // nothing to download: it closes at its next update
    EXPECT_FALSE(wait.IsOpen());
    EXPECT_EQ(ran, std::vector<std::string>{"chapter 2"});
    // With nothing to fetch the bar still ends full, not at zero.
    EXPECT_FLOAT_EQ(wait._progressBar->Value(), 1.0f);

    wait.Open();  // plainly: the player closes it
    // Several frames, to show that a plain Open does not close by itself as the chapter download
    // did after one.
    host_.Step(3);
    EXPECT_TRUE(wait.IsOpen());
    EXPECT_TRUE(wait._btnClose->Press());
    EXPECT_FALSE(wait.IsOpen());
    // The listener stays registered after it has run, so closing the screen a second time calls it
    // again.
    EXPECT_EQ(ran.size(), 2u);
}

TEST_F(ScenarioScreensTest, TheMainGameShowsThePageAndTheSpeakersName) {
    auto& scenarioEngine =
        host_.GetWorld().CreateObject("ScenarioEngine").AddComponent<ScenarioEngine>();
    // At speed 0 the whole line is there after one step. With a real speed the checks below would
    // see only part of the text.
    scenarioEngine.Page().SetTextSpeed(0.0f);
    scenarioEngine.Boot({test::StorySheet({{"*Start"},
                                           test::Line("春の朝。"),
                                           test::Says("Akari", "「おはよう！」"),
                                           {"EndScenario"}})},
                        ScenarioParams(), SettingSheets());
    auto& title = Screen<TitleScreen>("TitleScreen");
    auto& game = Screen<MainGameScreen>("MainGameScreen");
    // The engine is not handed to any screen here. The title's start button reaches it through the
    // World they share.
    title._startLabel = "Start";
    title.Open();
    ASSERT_TRUE(title._btnStart->Press());
    EXPECT_FALSE(title.IsOpen());
    ASSERT_TRUE(game.IsOpen());
    host_.Step();
    EXPECT_TRUE(game._messageWindow->ActiveSelf());
    EXPECT_EQ(game._textMessage->Text(), "春の朝。");
    // The first line has no speaker, so the name box is hidden and not left on screen empty.
    EXPECT_FALSE(game._nameBox->ActiveSelf());

    host_.GetWorld().GetInput().FeedTap({0, 0});
    host_.Step(2);
    EXPECT_EQ(game._textMessage->Text(), "「おはよう！」");
    EXPECT_TRUE(game._nameBox->ActiveSelf());
    // The name box comes up together with the spoken line and shows the speaker just as the sheet
    // gives it.
    EXPECT_EQ(game._textName->Text(), "Akari");
}

TEST_F(ScenarioScreensTest, AnUnknownStartLabelKeepsThePlayerOnTheTitle) {
    auto& scenarioEngine =
        host_.GetWorld().CreateObject("ScenarioEngine").AddComponent<ScenarioEngine>();
    scenarioEngine.Boot({test::StorySheet({{"*Start"}, test::Line("a")})}, ScenarioParams(),
                        SettingSheets());
    auto& title = Screen<TitleScreen>("TitleScreen");
    title._startLabel = "Nowhere";
    title.Open();
    title._btnStart->Press();
    // The label is looked up before the screens change, so a failed start leaves the title open
    // and not an empty game.
    EXPECT_TRUE(title.IsOpen());
    EXPECT_FALSE(Screen<MainGameScreen>("MainGameScreen").IsOpen());
    // The log names the label that was not found, so whoever wrote the story can trace it.
    EXPECT_TRUE(log_.Contains("Nowhere"));
}

TEST_F(ScenarioScreensTest, TheStarterBootsFromTheDataFolderAndOpensTheTitle) {
    auto& scenarioEngine =
        host_.GetWorld().CreateObject("ScenarioEngine").AddComponent<ScenarioEngine>();
    // Set before the boot, so the engine's saves go to the temporary folder of this test. The
    // fixture declares the database ahead of the host because of this use.
    scenarioEngine.SetDatabase(&db_);
    scenarioEngine.SetAssetHost("file:assets");  // pictures stay on this machine
    auto* starter = root_->GetComponent<ScenarioStarter>();
    ASSERT_NE(starter, nullptr);
    int booted = 0;
    // Subscribed before the folder is given: the boot finishes inside SetDataFolder, and a later
    // subscription would come after the event.
    auto s = starter->OnBooted().Subscribe([&](rx::Unit) { ++booted; });
    EXPECT_FALSE(starter->IsBooted());  // started without a folder: waits to be told
    starter->SetDataFolder(kData);
    EXPECT_EQ(booted, 1);
    // By the time SetDataFolder returns, the loading is over and the title is open, with no frame
    // in between.
    EXPECT_FALSE(scenarioEngine.IsBootLoading());
    auto& title = Screen<TitleScreen>("TitleScreen");
    EXPECT_TRUE(title.IsOpen());
    EXPECT_EQ(title.StartLabel(), "Start");  // from the manifest

    // The starter logs the refusal and publishes nothing, so the count stays at 1.
    starter->SetDataFolder(kData);  // a second boot is refused
    EXPECT_EQ(booted, 1);
    EXPECT_TRUE(log_.Contains("already booted"));
}

}  // namespace
