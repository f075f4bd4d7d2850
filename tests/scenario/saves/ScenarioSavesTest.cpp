// Saves around a booted engine: slots and the auto-save restore the place and the
// parameters, refused records leave the game alone, and a restart continues from the
// auto-save. Each test plays a copy of the bundled data folder.
#include "game/commands/CustomCommandManager.h"
#include "game/commands/ParamTblCountCommandManager.h"
#include "platform/scenario/saves/ScenarioSaves.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "scenario/StoredSaveRecords.h"

#include <algorithm>
#include <bit>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/TempFolder.h"
#include "platform/engine/CanvasGroup.h"
#include "platform/engine/Database.h"
#include "platform/engine/Log.h"
#include "platform/engine/VirtualHost.h"
#include "platform/rx/Subscription.h"
#include "platform/scenario/runtime/ScenarioEngine.h"
#include "platform/scenario/saves/SaveDataParticipant.h"
#include "platform/scenario/stage/GraphicManager.h"
#include "platform/scenario/stage/RecordingSoundPlayer.h"
#include "platform/scenario/stage/SoundManager.h"

namespace {

namespace fs = std::filesystem;
using scenario::SaveRecord;
using scenario::ScenarioEngine;
using scenario::ScenarioPlace;
using scenario::ScenarioSaves;

// Pages are recognised by comparing their text, so these three must equal the first pages of the
// bundled story character for character.
const std::string kFirst = "春の朝。桜並木の坂道を、僕はひとりで歩いていた。";
const std::string kSecond = "「おはよう！　今日から同じクラスだね」";
const std::string kThird = "振り返ると、幼なじみのあかりが手を振っていた。";

// Plays the part of a component with save data of its own. Its single byte goes out through
// WriteSaveData and comes back through ReadSaveData, so a test can tell whether a load reached the
// participants or left them alone.
class Counter : public engine::Component, public scenario::SaveDataParticipant {
public:
    uint8_t value = 0;
    std::string SaveDataKey() const override { return "Counter"; }
    std::vector<uint8_t> WriteSaveData() const override { return {value}; }
    bool ReadSaveData(std::span<const uint8_t> bytes) override {
        // Another size is refused before value is touched, so a failed read keeps the old count.
        if (bytes.size() != 1) return false;
        value = bytes[0];
        return true;
    }
};

using test::StoreBytes;
using test::StoredBytes;

// Holds a private copy of the data folder and a database that both outlive the world. Restart
// throws the world away and builds a new one on them, so what a test finds afterwards came from
// stored records or from the sheets on disk, not from memory.
class ScenarioSavesTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::copy(fs::path(NOVEL_SOURCE_DIR) / "data", Data(), fs::copy_options::recursive);
        // Made once here and not in Restart: the same database has to be there for the next world,
        // as it would be for the next run of the app.
        db_ = std::make_unique<engine::Database>(temp_ / "novel.db");
        Restart();
    }
    void TearDown() override {
        // The callbacks capture this and listen to components inside the host, so they are dropped
        // while those components still exist.
        subscriptions_.clear();
        host_.reset();
    }

    fs::path Data() const { return temp_ / "data"; }

    // A new World on the same database, as after the app was closed. The saves open before
    // the engine boots, as a scene would have them.
    void Restart() {
        subscriptions_.clear();
        // The old world is gone before the new one is made, so two worlds never work on the
        // database at the same time.
        host_.reset();
        host_ = std::make_unique<engine::VirtualHost>();
        auto& object = host_->GetWorld().CreateObject("Engine");
        engine = &object.AddComponent<ScenarioEngine>();
        // At speed zero a page shows whole at once, so one tap is enough to move on. Tests about
        // typing set a speed themselves, and must do so again after each Restart.
        engine->Page().SetTextSpeed(0.0f);
        counter = &object.AddComponent<Counter>();
        // The bundled story uses the game's commands (its stamina check, its table counts).
        object.AddComponent<ADV::CustomCommandManager>();
        object.AddComponent<ADV::ParamTblCountCommandManager>();
        saves = &object.AddComponent<ScenarioSaves>();
        ASSERT_TRUE(saves->Open(*engine, *db_));
        engine->SetAssetHost("file:assets");  // pictures stay on this machine
        ASSERT_TRUE(engine->BootFromFolder(Data()));
        // A row with an unknown command is a boot error, so this also shows that the command
        // managers above were added in time for the boot.
        ASSERT_TRUE(engine->BootErrors().empty()) << engine->BootErrors().front();
        // Emptied and subscribed only after the boot, so both lists hold just what this world
        // reports from here on.
        texts.clear();
        errors.clear();
        subscriptions_.push_back(engine->OnText().Subscribe(
            [this](const scenario::TextEvent& e) { texts.push_back(e.text); }));
        subscriptions_.push_back(saves->OnSaveError().Subscribe(
            [this](const scenario::SaveError& e) { errors.push_back(e.id); }));
    }
    // A new game, played to its second page.
    void PlayToSecondPage() {
        ASSERT_TRUE(engine->StartNewGame());
        host_->Step();
        Tap();
        ASSERT_EQ(LastText(), kSecond);
    }
    void Tap() {
        // FeedTap only hands in the input. The two frames after it let the story act on it before
        // the test looks at the result.
        host_->GetWorld().GetInput().FeedTap({0, 0});
        host_->Step(2);
    }
    // The page shown after the next frame (a load resumes in the frame after it).
    std::string ShownAfterStep() {
        host_->Step();
        return LastText();
    }
    // Empty when no page was shown since texts was last cleared, so a comparison fails plainly
    // instead of reading from an empty vector.
    std::string LastText() const { return texts.empty() ? std::string() : texts.back(); }
    // -999 marks a parameter that GetInt has no value for; no test expects that number, so a
    // missing name cannot pass as a real value.
    int Int(std::string_view name) const { return engine->Params().GetInt(name).value_or(-999); }
    // Replaces a file of the copied folder with what edit makes of its whole text. Binary mode
    // keeps the line ends and the UTF-8 bytes as they are, and the input is closed before the same
    // file is truncated. The tests boot again afterwards, as an engine that is already running
    // holds the sheets it loaded.
    void EditSheet(const std::string& file, const std::function<std::string(std::string)>& edit) {
        std::ifstream in(Data() / file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        in.close();
        std::ofstream(Data() / file, std::ios::binary | std::ios::trunc) << edit(text.str());
    }

    // Declared first and so destroyed last: the database file and the data copy lie inside this
    // folder, and db_ and host_ must have let go of them by then.
    test::TempFolder temp_;
    std::unique_ptr<engine::Database> db_;
    std::unique_ptr<engine::VirtualHost> host_;
    std::vector<rx::Subscription> subscriptions_;
    engine::LogCapture log;
    // These three are owned by the world in host_. Restart points them at the new components, so a
    // reference taken from them before a Restart must not be used after it.
    ScenarioEngine* engine = nullptr;
    ScenarioSaves* saves = nullptr;
    Counter* counter = nullptr;
    std::vector<std::string> texts;
    std::vector<std::string> errors;
};

TEST_F(ScenarioSavesTest, BundledFolderBootsAndPlaysItsFirstPage) {
    EXPECT_EQ(engine->StartLabel(), "Start");
    EXPECT_TRUE(engine->Params().Has("Affection"));
    EXPECT_TRUE(engine->Params().FindTable("TipsTbl{}"));
    EXPECT_TRUE(engine->Settings().HasCharacter("Akari"));
    ASSERT_TRUE(engine->StartNewGame());
    host_->Step();
    EXPECT_EQ(texts, std::vector<std::string>{kFirst});
    // A place also carries the hash of its sheet, which is what lets a later load notice that the
    // sheet was edited.
    EXPECT_EQ(engine->CurrentPlace(),
              (ScenarioPlace{"Prologue", "Start", 2,
                             SaveRecord::SheetHash(*engine->FindSheet("Prologue"))}))
        << "the comment row between the label and the page counts";
}

// A scene sets the folder; the engine boots from it before its first step.
TEST_F(ScenarioSavesTest, DataPathFieldBootsAtStart) {
    // The path is set only after AddComponent, so the boot has to wait for the first step. Until
    // then IsBootLoading is already true.
    auto& other = host_->GetWorld().CreateObject("Other").AddComponent<ScenarioEngine>();
    other._dataPath = Data().string();
    EXPECT_TRUE(other.IsBootLoading());
    host_->Step();
    EXPECT_FALSE(other.IsBootLoading());
    EXPECT_EQ(other.StartLabel(), "Start");
}

// Broken files are reported as "file:line: message" and what loaded still plays.
TEST_F(ScenarioSavesTest, FolderErrorsAreLoggedAndTheRestBoots) {
    size_t brokenLine = 0;  // the row added below the sheet's own, whatever their number
    EditSheet("sheets/Param.csv", [&brokenLine](std::string s) {
        brokenLine = static_cast<size_t>(std::count(s.begin(), s.end(), '\n')) + 1;
        return s + "Broken,Integer,x,Default\n";
    });
    EditSheet("sheets/Day1.csv", [](std::string s) { return s + "NoSuchCommand,,,,,,,,,\n"; });
    // Cleared so that the log holds the errors of this boot alone and can be compared one for one
    // with BootErrors.
    log.Clear();
    ASSERT_TRUE(engine->BootFromFolder(Data()));
    std::vector<std::string> bootErrors = engine->BootErrors();
    ASSERT_EQ(bootErrors.size(), 2u);
    // rfind from position 0 can match only at the very start, so this tests the prefix and leaves
    // the wording of the message open.
    EXPECT_EQ(bootErrors[0].rfind("sheets/Param.csv:" + std::to_string(brokenLine) + ": ", 0), 0u)
        << bootErrors[0];
    EXPECT_EQ(bootErrors[1].rfind("sheets/Day1.csv:", 0), 0u) << bootErrors[1];
    EXPECT_EQ(log.Errors(), bootErrors);
    EXPECT_TRUE(engine->Params().Has("Money"));
    ASSERT_TRUE(engine->StartNewGame());
    host_->Step();
    EXPECT_EQ(LastText(), kFirst);

    log.Clear();
    // A failed boot also takes away the story that was booted before it, so StartNewGame must
    // refuse instead of playing the old one.
    EXPECT_FALSE(engine->BootFromFolder(temp_ / "missing"));
    EXPECT_FALSE(engine->BootErrors().empty());
    EXPECT_FALSE(engine->IsBootLoading());
    EXPECT_FALSE(engine->StartNewGame());
}

TEST_F(ScenarioSavesTest, SlotRestoresPlaceParametersAndParticipants) {
    PlayToSecondPage();
    engine->Params().SetInt("Affection", 5);
    counter->value = 7;
    // The save holds 5 and 7. Both values are changed to 9 and 1 further down, so the load has to
    // bring the old ones back and cannot pass by leaving things alone.
    ASSERT_TRUE(saves->SaveSlot(1, "朝"));
    ASSERT_EQ(saves->Manager()->ListSlots().at(0).title, "朝");

    Tap();
    ASSERT_EQ(LastText(), kThird);
    Tap();  // runs "Param,MetAkari=true"
    engine->Params().SetInt("Affection", 9);
    counter->value = 1;
    // Leaves the saved scene altogether, so the load must restore the place too and not just a
    // page close by.
    ASSERT_TRUE(engine->JumpToLabel("Library"));
    host_->Step();
    ASSERT_TRUE(engine->Params().GetBool("MetAkari").value());

    // Parameters and participants are back as soon as LoadSlot returns, while the page comes with
    // the next frame. That is why the values are checked first and the text only after a step.
    ASSERT_TRUE(saves->LoadSlot(1));
    EXPECT_EQ(Int("Affection"), 5);
    EXPECT_FALSE(engine->Params().GetBool("MetAkari").value()) << "set after the save";
    EXPECT_EQ(counter->value, 7);
    EXPECT_EQ(ShownAfterStep(), kSecond);
    EXPECT_EQ(engine->Backlog().Size(), 1u) << "the backlog starts again";
    Tap();
    EXPECT_EQ(LastText(), kThird) << "plays on from the restored page";
    EXPECT_TRUE(errors.empty());
}

// Saved while a choice is offered: the load offers the whole set again.
TEST_F(ScenarioSavesTest, SavedChoiceIsOfferedWhole) {
    PlayToSecondPage();
    // The taps pass the third page and the rows after it, up to the point where the choice is
    // offered.
    Tap();
    Tap();
    Tap();
    ASSERT_TRUE(engine->Selections().IsShowing());
    const auto choices = engine->Selections().Choices();
    ASSERT_EQ(choices.size(), 2u);
    ASSERT_TRUE(saves->SaveSlot(1));
    // Choosing takes the story past the offer, so the load has to bring the set back and cannot
    // simply find it still showing.
    ASSERT_TRUE(engine->Selections().Choose(0));
    host_->Step();

    ASSERT_TRUE(saves->LoadSlot(1)) << ::testing::PrintToString(log.Errors());
    host_->Step();
    EXPECT_TRUE(engine->Selections().IsShowing());
    EXPECT_EQ(engine->Selections().Choices(), choices);
}

// A sheet edited after the save: the load goes to the same label and row while that row is
// still the label's, else the player is told and nothing changes.
TEST_F(ScenarioSavesTest, EditedSheetResumesAtTheSameRowOrRefuses) {
    struct Case {
        const char* name;
        std::string inserted;  // a row put right below "*Start"
        bool loads;
        std::string shown;  // the page after the load
    };
    // The plain row moves the later rows of the label down by one, so the saved offset now names
    // the row that used to be just above, yet the page expected is the one the save was made on.
    // With *Inserted right below *Start, the label reaches no further than offset 1. The first
    // page was already at offset 2, so the saved row now belongs to another scene and the load is
    // refused.
    const std::vector<Case> cases = {
        {"a row added in the scene", ",,,,,,,新しい一行。,,\n", true, kSecond},
        {"a label added in the scene", "*Inserted,,,,,,,,,\n", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before has edited the folder, so each one starts from a new copy and boots it
        // again.
        fs::remove_all(Data());
        fs::copy(fs::path(NOVEL_SOURCE_DIR) / "data", Data(), fs::copy_options::recursive);
        ASSERT_TRUE(engine->BootFromFolder(Data()));
        PlayToSecondPage();
        ASSERT_TRUE(saves->SaveSlot(2));
        EditSheet("sheets/Prologue.csv",
                  [&](std::string s) { return s.replace(s.find("// プロローグ"), 0, c.inserted); });
        ASSERT_TRUE(engine->BootFromFolder(Data()));
        ASSERT_TRUE(engine->StartNewGame());
        host_->Step();
        // The game stands on the first page of a new run, not on the saved one. A refused load
        // that moved the story would therefore show as a different place.
        const ScenarioPlace before = engine->CurrentPlace();
        texts.clear();
        errors.clear();
        log.Clear();

        EXPECT_EQ(saves->LoadSlot(2), c.loads);
        if (c.loads) {
            EXPECT_TRUE(errors.empty());
            EXPECT_TRUE(log.Contains("resuming at the same row of label \"Start\""));
            EXPECT_EQ(ShownAfterStep(), c.shown);
        } else {
            EXPECT_EQ(errors, std::vector<std::string>{"SaveStoryChanged"});
            EXPECT_EQ(engine->CurrentPlace(), before);
            // A load resumes in the frame after it, so only after this step would a page from a
            // half-done load turn up in texts.
            host_->Step();
            EXPECT_TRUE(texts.empty()) << "the page is not shown again";
        }
    }
}

// Settings stored by a build before auto speed, skip mode and window opacity still read, the
// new ones at their defaults; the full set survives a restart.
TEST_F(ScenarioSavesTest, ConfigReadsTheOlderRecordAndKeepsEverySetting) {
    std::vector<uint8_t> older = {1, 0, 0, 0};  // version 1: text speed and the three volumes
    // Each float is stored as its bit pattern, low byte first: 0.5f is 0x3F000000 and becomes the
    // bytes 00 00 00 3F. The four version bytes and the four floats make 20 bytes in all.
    for (float f : {60.0f, 0.5f, 0.25f, 0.75f})
        for (int i = 0; i < 4; ++i)
            older.push_back(static_cast<uint8_t>(std::bit_cast<uint32_t>(f) >> (8 * i)));
    // Only the entry for the settings is replaced in a copy of the system data. The Restart below
    // is needed because the saves opened now have already read their settings.
    scenario::SystemSaveData system = saves->System();
    system.participants[std::string(ScenarioSaves::kConfigKey)] = older;
    ASSERT_TRUE(saves->Manager()->WriteSystemData(system));
    Restart();
    // Starts from the defaults and sets just the four values of the older record, so the
    // comparison also covers the settings that record knows nothing of.
    scenario::ConfigSettings expected;
    expected.textSpeed = 60;
    expected.bgmVolume = 0.5f;
    expected.seVolume = 0.25f;
    expected.voiceVolume = 0.75f;
    EXPECT_EQ(saves->Config(), expected);

    expected.autoPageDelay = 4.5f;
    expected.skipMode = scenario::SkipMode::All;
    expected.windowOpacity = 0.5f;
    ASSERT_TRUE(saves->SetConfig(expected));
    Restart();
    EXPECT_EQ(saves->Config(), expected);
}

// The pictures as a save keeps them: everything but the fade under way.
std::vector<std::string> Pictures(const scenario::GraphicManager& graphics) {
    // The order of DrawnPictures is kept, so comparing two of these lists compares the order of
    // the pictures as well.
    std::vector<std::string> out;
    for (const auto& d : graphics.DrawnPictures())
        out.push_back(d.layer + "/" + d.name + " " + d.fileName + " at " +
                      std::to_string(d.position.x) + "," + std::to_string(d.position.y) + " x" +
                      std::to_string(d.scale.x) + "," + std::to_string(d.scale.y));
    return out;
}

// Quit at a choice, come back: the auto-save shows the screen as it was left, not two
// buttons on an empty screen.
TEST_F(ScenarioSavesTest, TheAutoSaveBringsBackTheStageBehindAChoice) {
    // Needed once for each world, since Restart builds a new engine without this player.
    auto withSound = [this] {
        engine->SetSoundPlayer(
            std::make_unique<scenario::RecordingSoundPlayer>(host_->GetWorld().Clock()));
    };
    withSound();
    PlayToSecondPage();
    Tap();
    Tap();
    Tap();
    ASSERT_TRUE(engine->Selections().IsShowing());
    scenario::GraphicManager& graphics = *engine->Graphics();
    engine::SceneObject* velna = graphics.Find("べるな");
    ASSERT_TRUE(velna);
    // Position, scale and event mode are set here by hand, so running the sheet's rows again would
    // not produce them. They can come back only from the record.
    velna->SetLocalPosition({-120, 30});
    velna->SetLocalScale({1.5f, 1.5f});
    graphics.SetEventMode(true);
    const std::vector<std::string> pictures = Pictures(graphics);
    ASSERT_EQ(pictures.size(), 2u) << "the background and べるな";
    ASSERT_EQ(engine->Sound()->CurrentBgm(), "morning");
    const std::string questionName = engine->Page().NameText();
    const std::string question = engine->Page().Text();
    ASSERT_EQ(questionName, "べるな");
    // The auto-save on quit is on by default, so this call alone writes the record that is loaded
    // below.
    saves->Quit();

    Restart();
    // The player has to be in place before the load, because the saved music is expected to be
    // current as soon as LoadAutoSave returns.
    withSound();
    ASSERT_TRUE(saves->LoadAutoSave());
    scenario::GraphicManager& restored = *engine->Graphics();
    EXPECT_EQ(Pictures(restored), pictures);
    // Read before a frame has passed, so a fade started by the load would still be at its
    // beginning and show as an alpha below 1.
    for (const auto* group : restored.Owner().GetComponentsInChildren<engine::CanvasGroup>())
        EXPECT_EQ(group->Alpha(), 1.0f) << group->Owner().Name() << " shows without a fade";
    EXPECT_TRUE(restored.IsEventMode());
    EXPECT_EQ(engine->Sound()->CurrentBgm(), "morning");
    host_->Step();
    EXPECT_TRUE(engine->Selections().IsShowing());
    const scenario::ScenarioPage& page = engine->Page();
    EXPECT_EQ(page.NameText(), questionName);
    EXPECT_EQ(page.Text(), question);
    EXPECT_EQ(page.ShownText(), page.Text()) << "the question shows whole behind the choices";
    EXPECT_EQ(engine->MessageWindows().Current().Text(), question);
    EXPECT_EQ(engine->Backlog().Size(), 1u);
    // texts collects text events, not what is on the screen. The question is back in the page and
    // the window without such an event, unlike a slot saved on a page, whose text is expected in
    // texts after one step.
    EXPECT_TRUE(texts.empty()) << "no page was shown anew";
}

// Saved while a page was typing: the load shows that page whole at once, once, and the story
// goes on from it as usual.
TEST_F(ScenarioSavesTest, ASlotSavedOnAPageShowsItWholeOnLoad) {
    PlayToSecondPage();
    // Slow enough that the third page is still typing after the two frames of the tap, so the save
    // is made in the middle of it.
    engine->Page().SetTextSpeed(10.0f);
    Tap();
    ASSERT_TRUE(engine->Page().IsSending());
    ASSERT_TRUE(saves->SaveSlot(1));

    Restart();
    // Restart has put the speed back to zero. Without this line each page would show whole anyway,
    // and the checks on IsSending would prove nothing about the load.
    engine->Page().SetTextSpeed(10.0f);
    ASSERT_TRUE(saves->LoadSlot(1));
    EXPECT_EQ(ShownAfterStep(), kThird);
    EXPECT_FALSE(engine->Page().IsSending());
    EXPECT_EQ(engine->Page().ShownText(), kThird);
    EXPECT_EQ(engine->Backlog().Size(), 1u) << "the page is in the backlog once";
    EXPECT_EQ(Pictures(*engine->Graphics()).size(), 1u) << "the background";
    Tap();
    EXPECT_TRUE(engine->Page().IsSending()) << "the next page types out as usual";
}

// A save from before the stage was kept resumes at its place with nothing drawn.
TEST_F(ScenarioSavesTest, AVersionOneSaveResumesAtItsPlaceWithAnEmptyStage) {
    PlayToSecondPage();
    ASSERT_TRUE(saves->SaveSlot(3, "昔のセーブ"));
    // Reads the record back, turns it into version one bytes and puts them over slot 3 directly in
    // the database, past the manager, so the load meets an older record under the same slot.
    auto stored = saves->Manager()->ReadSlot(3);
    ASSERT_TRUE(stored.Ok());
    // The save as made does hold a stage. The empty screen after the load is therefore due to the
    // older format and not to a scene without pictures.
    ASSERT_FALSE(stored.value->stage.Empty());
    test::StoreBytes(*db_, "slot", 3, test::VersionOneBytes(*stored.value));

    Restart();
    ASSERT_TRUE(saves->LoadSlot(3)) << ::testing::PrintToString(log.Errors());
    EXPECT_EQ(ShownAfterStep(), kSecond);
    EXPECT_TRUE(Pictures(*engine->Graphics()).empty());
    EXPECT_TRUE(errors.empty());
}

// The setting sheets changed in an update: pictures follow their rows, and a layer that is
// gone hands its pictures to the default layer of its type.
TEST_F(ScenarioSavesTest, AStageSavedBeforeTheSettingsChangedFollowsTheirRows) {
    PlayToSecondPage();
    Tap();
    Tap();
    Tap();
    ASSERT_TRUE(engine->Selections().IsShowing());
    // Drawn by the game, not by a row of the files: it keeps its file.
    engine->Graphics()->Draw("Sprite", "Stamp", {"Texture/Character/Velna/EyeClose.png", 0.0f});
    ASSERT_TRUE(saves->SaveSlot(2));

    EditSheet("sheets/Character.csv", [](std::string s) {
        // The count is the length of the text searched for, 16 for Velna/Normal.png. Another
        // search text needs its own count, or the row would keep a leftover or lose characters.
        return s.replace(s.find("Velna/Normal.png"), 16, "Velna/Smile.png");
    });
    EditSheet("sheets/Texture.csv", [](std::string s) {
        return s.replace(s.find("Bg/SchoolRoad.png"), 17, "Bg/Library.png");
    });
    EditSheet("sheets/Layer.csv", [](std::string s) {
        // Only the layer's name changes and its type stays Character, which is how a picture saved
        // on the old layer can still find a place.
        return s.replace(s.find("Character,Character,10"), 22, "Chara,Character,10");
    });
    Restart();
    ASSERT_TRUE(saves->LoadSlot(2));
    std::vector<std::string> names;
    for (const auto& d : engine->Graphics()->DrawnPictures())
        names.push_back(d.layer + "/" + d.name + " " + d.fileName);
    // The background and べるな show the files now in their rows, and べるな has moved to the renamed
    // layer. Stamp belongs to no row and comes back as it was drawn.
    EXPECT_EQ(names,
              (std::vector<std::string>{"Bg/BG Texture/Bg/Library.png",
                                        "Chara/べるな Texture/Character/Velna/Smile.png",
                                        "Sprite/Stamp Texture/Character/Velna/EyeClose.png"}));
}

// A refused record changes nothing: not the parameters, the page, nor the participants.
TEST_F(ScenarioSavesTest, RefusedRecordsLeaveTheGameAsItWas) {
    // spoil runs between the save and the load, and breaks either the stored record or the story
    // the record points into.
    struct Case {
        const char* name;
        std::function<void()> spoil;
    };
    const std::vector<Case> cases = {
        {"newer version",
         [&] {
             // Changed directly in the stored bytes, past the manager, so the record keeps its
             // size and the rest of its content.
             auto b = StoredBytes(*db_, "slot", 4);
             b[4] = 9;
             StoreBytes(*db_, "slot", 4, b);
         }},
        {"damaged",
         [&] {
             auto b = StoredBytes(*db_, "slot", 4);
             // Flipping all bits changes the byte whatever it held, while writing a fixed value
             // could happen to match it.
             b[b.size() / 2] ^= 0xFF;
             StoreBytes(*db_, "slot", 4, b);
         }},
        {"label gone",
         [&] {
             // The label is renamed in the sheet and the manifest together, so that the new game
             // below still has a start label to begin from while the saved one is gone.
             EditSheet("sheets/Prologue.csv",
                       [](std::string s) { return s.replace(s.find("*Start"), 6, "*Begin"); });
             EditSheet("manifest.json", [](std::string s) {
                 return s.replace(s.find("\"Start\""), 7, "\"Begin\"");
             });
             ASSERT_TRUE(engine->BootFromFolder(Data()));
             ASSERT_TRUE(engine->StartNewGame());
             host_->Step();
             Tap();
         }},
    };
    // Each round saves slot 4 anew, which replaces the record spoiled in the round before. The
    // data folder is not put back, so the renamed label stays for the rest of the test.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayToSecondPage();
        ASSERT_TRUE(saves->SaveSlot(4));
        c.spoil();
        Tap();
        engine->Params().SetInt("Affection", 3);
        counter->value = 2;
        // Taken after the spoiling and the tap, because the label case boots and starts a game of
        // its own. The state compared is the one right before LoadSlot.
        const ScenarioPlace before = engine->CurrentPlace();
        const auto params = engine->Params().Write(scenario::ParamFile::Default);
        texts.clear();
        errors.clear();

        EXPECT_FALSE(saves->LoadSlot(4));
        // All three cases give the player the same message, damage and a missing label included. A
        // sheet that still has the label but not the row gives SaveStoryChanged instead.
        EXPECT_EQ(errors, std::vector<std::string>{"UnsupportedSaveVersion"});
        EXPECT_EQ(engine->CurrentPlace(), before);
        EXPECT_EQ(engine->Params().Write(scenario::ParamFile::Default), params);
        EXPECT_EQ(counter->value, 2);
        host_->Step();
        EXPECT_TRUE(texts.empty()) << "the page is not shown again";
    }
}

TEST_F(ScenarioSavesTest, PauseAndQuitAutoSaveOnlyWhenSwitchedOn) {
    struct Case {
        const char* name;
        bool on;
        bool quit;  // else the app goes to the background
    };
    const std::vector<Case> cases = {
        {"pause, on", true, false},
        {"quit, on", true, true},
        {"pause, off", false, false},
        {"quit, off", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The switch itself is stored with the system data, so without emptying the table one case
        // would hand its setting and its auto-save to the next. The Restart then opens the saves
        // on the empty table.
        ASSERT_TRUE(db_->Exec("DELETE FROM save_records"));
        Restart();
        saves->SetAutoSaveOnQuit(c.on);
        PlayToSecondPage();
        // Playing alone must not have written a record, or the check further down would pass
        // without the pause or the quit.
        ASSERT_FALSE(saves->HasAutoSave());
        if (c.quit)
            saves->Quit();
        else
            host_->Pause(60);
        ASSERT_EQ(saves->HasAutoSave(), c.on);
        if (c.on) {
            auto stored = saves->Manager()->ReadAutoSave();
            ASSERT_TRUE(stored.Ok());
            EXPECT_EQ(stored.value->label, "Start");
            EXPECT_EQ(stored.value->rowOffset, engine->CurrentPlace().rowOffset);
        }
        Restart();
        EXPECT_EQ(saves->AutoSaveOnQuit(), c.on) << "the switch is system data";
    }
}

// The time-stamp command refreshes through the engine's hook.
TEST_F(ScenarioSavesTest, EngineRefreshWritesTheAutoSave) {
    PlayToSecondPage();
    // There is no pause and no quit here, so the record can only come from the engine reaching the
    // saves that were opened on it.
    engine->RefreshAutoSave();
    ASSERT_TRUE(saves->HasAutoSave());
    EXPECT_EQ(saves->Manager()->ReadAutoSave().value->rowOffset, engine->CurrentPlace().rowOffset);
}

TEST_F(ScenarioSavesTest, RestartContinuesFromTheAutoSaveAndKeepsSystemData) {
    PlayToSecondPage();
    // Two kinds of parameter are set: Affection belongs to the playthrough and returns only with
    // the auto-save, while IsClearedPrologue is system data and must be there right after the
    // restart.
    engine->Params().SetInt("Affection", 4);
    ASSERT_TRUE(engine->Params().SetBool("IsClearedPrologue", true));
    counter->value = 5;
    ASSERT_TRUE(saves->MarkEventSeen("ev_sakura"));
    saves->Quit();

    Restart();
    EXPECT_TRUE(saves->IsEventSeen("ev_sakura"));
    EXPECT_FALSE(saves->IsEventSeen("ev_beach"));
    EXPECT_TRUE(engine->Params().GetBool("IsClearedPrologue").value())
        << "system parameters survive the boot that follows Open";
    // Still at its default, since nothing has been loaded yet; the 4 comes back with LoadAutoSave
    // below.
    EXPECT_EQ(Int("Affection"), 0);
    host_->Pause(60);  // on the title screen: the continue point must survive it
    ASSERT_TRUE(saves->LoadAutoSave());
    EXPECT_EQ(Int("Affection"), 4);
    EXPECT_EQ(counter->value, 5);
    EXPECT_EQ(ShownAfterStep(), kSecond);
}

}  // namespace

namespace {

TEST_F(ScenarioSavesTest, ReadPagesOutliveARestartAndADamagedRecordOfThemCostsOnlyThem) {
    PlayToSecondPage();
    Tap();
    // The exact number is left open. What matters is that enough marks exist and that the same
    // number is there after the restart.
    const size_t read = engine->ReadText().ReadCount();
    ASSERT_GE(read, 2u);
    saves->Quit();

    Restart();
    EXPECT_EQ(engine->ReadText().ReadCount(), read);
    ASSERT_TRUE(engine->StartNewGame());
    host_->Step();
    EXPECT_TRUE(engine->IsPageRead()) << "the first page was read in the last run";

    // Damaged marks: the rest of the system data still reads and no save is refused.
    ASSERT_TRUE(saves->MarkEventSeen("ev_sakura"));
    // Copied after the event was marked, so the rewritten record holds that mark next to the three
    // bytes that cannot be read as marks.
    scenario::SystemSaveData system = saves->System();
    system.participants[std::string(ScenarioSaves::kReadTextKey)] = {1, 2, 3};
    ASSERT_TRUE(saves->Manager()->WriteSystemData(system));
    Restart();
    // Marks that do not decode count as none at all, so the reader starts again from zero rather
    // than from a part of them.
    EXPECT_EQ(engine->ReadText().ReadCount(), 0u);
    EXPECT_TRUE(saves->IsEventSeen("ev_sakura")) << "the system data around them still reads";
    // The log belongs to the fixture and not to the world, so it still holds what was written
    // while Restart opened the saves.
    EXPECT_TRUE(log.Contains("read-text marks do not read"));
}

}  // namespace
