/*
 * Runs the stock picture and sound rows through a booted engine, then checks row arguments against
 * the setting sheets. The fixture tests share one path: Play boots a story with the sheets from
 * Settings(), attaches the managers, starts the story and steps once, so the first text line is on
 * the page when it returns, and Tap moves on to the next one. The last two tests start no story:
 * they build single commands from a row and look at the log, the lint list or the exception. File
 * names in the settings, the registered textures and the expected pictures must stay the same
 * strings.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/CanvasGroup.h"
#include "platform/engine/Image.h"
#include "platform/scenario/GraphicManager.h"
#include "platform/scenario/RecordingSoundPlayer.h"
#include "platform/scenario/ScenarioServices.h"
#include "platform/scenario/SoundManager.h"
#include "platform/scenario/StockCommands.h"
#include "scenario/ScenarioEngineFixture.h"

namespace {

using scenario::GraphicManager;
using scenario::LayerType;
using Names = std::vector<std::string>;

// The name serves twice, as the sheet's name and in its path, so "Texture" gives
// sheets/Texture.csv; that is why it is not moved while the header and rows are.
scenario::Sheet SettingSheet(std::string name, std::vector<std::string> header,
                             const std::vector<std::vector<std::string>>& rows) {
    std::vector<scenario::SheetRow> out;
    int line = 2;
    for (const auto& r : rows) out.push_back({line++, r});
    return scenario::Sheet(name, "sheets/" + name + ".csv", std::move(header), std::move(out));
}

// The names here are what the tests' rows refer to. Bg and Event share the type Bg, which lets a
// row name Event as a second background layer, while Front is where a Sprite row without a layer
// lands.
scenario::SettingSheets Settings() {
    scenario::SettingSheets settings;
    std::vector<std::string> errors;
    settings.ReadFiles(SettingSheet("Texture", {"Label", "Pattern", "FileName"},
                                    {{"BgCafe", "", "Bg/Cafe.png"},
                                     {"BgRoad", "", "Bg/Road.png"},
                                     {"Letter", "", "Item/Letter.png"}}),
                       errors);
    settings.ReadLayers(SettingSheet("Layer", {"Name", "Type", "Order"},
                                     {{"Bg", "Bg", "0"},
                                      {"Event", "Bg", "5"},
                                      {"Chara", "Character", "10"},
                                      {"Front", "Sprite", "20"}}),
                        errors);
    settings.ReadCharacters(
        SettingSheet("Character", {"Label", "Pattern", "FileName", "DisplayName"},
                     {{"Akari", "", "Chara/Akari.png", "あかり"},
                      {"Akari", "Smile", "Chara/AkariSmile.png", ""},
                      {"Kaito", "", "Chara/Kaito.png", "カイト"}}),
        errors);
    // All three reads add to one list, and each entry becomes a non-fatal failure, so a mistake in
    // these tables is reported by the test that uses them and the settings are still returned.
    for (const std::string& e : errors) ADD_FAILURE() << e;
    return settings;
}

struct GraphicSoundCommandsTest : test::EngineFixture {
    GraphicManager* graphics = nullptr;
    scenario::SoundManager* sound = nullptr;
    scenario::RecordingSoundPlayer* player = nullptr;

    // Boot comes first because the layers are rebuilt from the engine's settings, and the managers
    // are attached before StartGame so that the first rows already find them. With attach false
    // the three pointers stay null, and a test must not use them.
    void Play(const std::vector<test::StoryRow>& rows, bool attach = true) {
        Boot(rows, scenario::ScenarioParams(), Settings());
        if (attach) {
            graphics = &host.GetWorld().CreateObject("Graphics").AddComponent<GraphicManager>();
            graphics->RebuildLayers(engine->Settings());
            // Each texture is named after its file, which is what lets Picture() compare an
            // object's texture with the path from the settings.
            for (const char* file : {"Bg/Cafe.png", "Bg/Road.png", "Item/Letter.png",
                                     "Chara/Akari.png", "Chara/AkariSmile.png", "Chara/Kaito.png"})
                graphics->SetTexture(file, engine::Texture::Create(file, 10, 10));
            auto owned = std::make_unique<scenario::RecordingSoundPlayer>(host.GetWorld().Clock());
            // The manager takes ownership of the player on the next line; this raw pointer only
            // keeps a view of it for reading back what plays.
            player = owned.get();
            sound = &host.GetWorld().CreateObject("Sound").AddComponent<scenario::SoundManager>(
                std::move(owned));
            scenario::ScenarioServices::Attach(*engine, graphics, sound);
        }
        // A failed ASSERT returns from Play only, not from the calling test, which then goes on.
        ASSERT_TRUE(engine->StartGame("Start"));
        host.Step();
    }
    // A missing object gives -1, which no alpha from 0 to 1 equals. An object that exists must
    // carry a CanvasGroup.
    static float Alpha(const engine::SceneObject* object) {
        return object ? object->GetComponent<engine::CanvasGroup>()->Alpha() : -1.0f;
    }
    // Gives the texture's name, or "" when the object, its Image or the sprite is missing, so a
    // failed draw shows up as a plain mismatch.
    static std::string Picture(const engine::SceneObject* object) {
        auto* image = object ? object->GetComponent<engine::Image>() : nullptr;
        return image && image->GetSprite() ? image->GetSprite()->GetTexture()->Name() : "";
    }
};

// Arg6 is the fade time: BgRoad has "0" and is opaque after Play's single step, while BgCafe
// leaves it empty and is still fading until 0.2 s have been run. Naming Event in Arg3 sends BgRoad
// to that layer, so both backgrounds exist at once under the same object name.
TEST_F(GraphicSoundCommandsTest, BgRowDrawsTheBackgroundAndEndsEventMode) {
    Play({{"*Start"},
          {"Bg", "BgCafe"},
          {"Bg", "BgRoad", "", "Event", "", "", "0"},
          test::Line("着いた。")});
    engine::SceneObject* cafe = graphics->Layer("Bg")->Find(GraphicManager::kBackgroundObjectName);
    engine::SceneObject* road =
        graphics->Layer("Event")->Find(GraphicManager::kBackgroundObjectName);
    EXPECT_EQ(Picture(cafe), "Bg/Cafe.png");
    EXPECT_EQ(Picture(road), "Bg/Road.png");
    EXPECT_EQ(Alpha(road), 1.0f);
    EXPECT_LT(Alpha(cafe), 1.0f) << "the default fade is 0.2 s";
    host.RunSeconds(0.2);
    EXPECT_EQ(Alpha(cafe), 1.0f);
    EXPECT_FALSE(graphics->IsEventMode());
    EXPECT_EQ(engine->Page().Text(), "着いた。");
}

// With Arg2 given, a Sprite row takes Arg1 as the object's name and Arg2 as the texture label, so
// Note shows Item/Letter.png. The Off rows and FadeOut use a fade of 0, so their objects are
// already gone when the next text line is checked.
TEST_F(GraphicSoundCommandsTest, SpritesAndCharactersComeAndGo) {
    Play({{"*Start"},
          {"Sprite", "Letter"},
          {"Sprite", "Note", "Letter", "Event"},
          {"Character", "Akari", "Smile"},
          {"Character", "Kaito"},
          test::Line("一"),
          {"SpriteOff", "Letter", "", "", "", "", "0"},
          {"CharacterOff", "Kaito", "", "", "", "", "0"},
          test::Line("二"),
          {"FadeOut", "", "", "", "", "", "0"},
          test::Line("三")});
    EXPECT_EQ(graphics->Find("Letter")->Parent(), graphics->Layer("Front"))
        << "only Arg1: the label is the name, the layer the default Sprite layer";
    EXPECT_EQ(graphics->Find("Note")->Parent(), graphics->Layer("Event"));
    EXPECT_EQ(Picture(graphics->Find("Note")), "Item/Letter.png");
    EXPECT_EQ(Picture(graphics->FindInGroup(LayerType::Character, "Akari")),
              "Chara/AkariSmile.png");

    Tap();
    EXPECT_EQ(graphics->Find("Letter"), nullptr);
    EXPECT_EQ(graphics->Find("Kaito"), nullptr);
    EXPECT_TRUE(graphics->Find("Akari"));
    Tap();
    // FadeOut without arguments takes Akari away but leaves Note, which stands on the Event layer.
    EXPECT_EQ(graphics->Find("Akari"), nullptr);
    EXPECT_TRUE(graphics->Find("Note"));
}

TEST_F(GraphicSoundCommandsTest, SkippingDrawsWithoutFades) {
    Play({{"*Start"},
          test::Line("前"),
          {"Character", "Akari", "", "", "", "", "2"},
          test::Line("後")});
    // Skipping is switched on while the first line waits, so the Character row runs under it and
    // its 2 s fade is cut to nothing.
    engine->SetSkip(true);
    host.Step(2);
    // The page must have reached the second line first, otherwise the Character row might not have
    // run yet and the alpha would prove nothing.
    ASSERT_EQ(engine->Page().Text(), "後");
    EXPECT_EQ(Alpha(graphics->Find("Akari")), 1.0f);
}

// A second Bgm replaces the first, while two Se rows sound together. A voice is tracked by the
// character in Arg2, and BgmStop takes effect only after the tap because it stands behind Akari's
// line.
TEST_F(GraphicSoundCommandsTest, SoundRowsFollowTheChannelRules) {
    Play({{"*Start"},
          {"Bgm", "Bgm/Morning"},
          {"Bgm", "Bgm/Noon"},
          {"Se", "Se/Door"},
          {"Se", "Se/Step"},
          {"Voice", "Voice/Akari001", "Akari"},
          test::Says("Akari", "おはよう。"),
          {"BgmStop"},
          test::Line("静か。")});
    EXPECT_EQ(player->PlayingNames(scenario::SoundChannel::Bgm), (Names{"Bgm/Noon"}));
    EXPECT_EQ(player->PlayingNames(scenario::SoundChannel::Se), (Names{"Se/Door", "Se/Step"}));
    EXPECT_TRUE(sound->IsVoicePlaying("Akari"));
    EXPECT_FALSE(sound->IsVoicePlaying("Kaito"));
    Tap();
    EXPECT_FALSE(sound->IsBgmPlaying());
}

// Music is state that must be right when skipping ends, so the Bgm row still counts, whereas the
// Se and Voice rows before it leave nothing playing.
TEST_F(GraphicSoundCommandsTest, SkippingStartsNoEffectsOrVoicesButChangesMusic) {
    Play({{"*Start"},
          test::Line("前"),
          {"Se", "Se/Door"},
          {"Voice", "Voice/A", "Akari"},
          {"Bgm", "Bgm/Night"},
          test::Line("後")});
    engine->SetSkip(true);
    host.Step(2);
    ASSERT_EQ(engine->Page().Text(), "後");
    EXPECT_EQ(sound->PlayingSeCount(), 0u);
    EXPECT_FALSE(sound->IsVoicePlaying("Akari"));
    EXPECT_EQ(sound->CurrentBgm(), "Bgm/Night");
}

TEST_F(GraphicSoundCommandsTest, WithoutManagersTheRowsLogAndTheStoryGoesOn) {
    Play({{"*Start"}, {"Bg", "BgCafe"}, {"Se", "Se/Door"}, test::Line("続く。")}, false);
    EXPECT_EQ(engine->Page().Text(), "続く。");
    EXPECT_TRUE(log.Contains("sheets/story.csv:3: no graphic manager"));
    EXPECT_TRUE(log.Contains("sheets/story.csv:4: no sound manager"));
}

// Rows checked against the settings when the sheet is built; lint reports the same.
TEST(GraphicCommandSettingsTest, UnknownNamesAreLoggedAtBuildAndByLint) {
    struct Case {
        test::StoryRow row;
        std::string message;  // empty: no problem
    };
    // A layer must also suit the command: Chara exists, yet a Bg row naming it is refused as not
    // contained, while a Sprite row may use it. Sprite with only Note fails because Arg1 then
    // doubles as the texture label.
    const std::vector<Case> cases = {
        {{"Bg", "BgCafe"}, ""},
        {{"Bg", "BgNone"}, "sheets/story.csv:2: BgNone is not contained in file setting"},
        {{"Bg", "BgCafe", "", "Chara"},
         "sheets/story.csv:2: Chara is not contained in layer setting"},
        {{"Sprite", "Letter", "", "Chara"}, ""},
        {{"Sprite", "Note"}, "sheets/story.csv:2: Note is not contained in file setting"},
        {{"Sprite", "Letter", "", "Back"},
         "sheets/story.csv:2: Back is not contained in layer setting"},
        {{"Character", "Akari", "Smile"}, ""},
        {{"Character", "Akari", "Cry"}, "sheets/story.csv:2: Akari has no pattern Cry"},
        {{"Character", "Rin"}, "sheets/story.csv:2: Rin is not contained in character setting"},
        {{"CharacterOff", "Rin"}, "sheets/story.csv:2: Rin is not contained in character setting"},
    };
    scenario::SettingSheets settings = Settings();
    scenario::ScenarioParams params;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row[0] + " " + c.row[1]);
        // A fresh capture for each case, opened before Build because building is what logs; errors
        // of an earlier case would otherwise spoil the comparison.
        engine::LogCapture log;
        scenario::Sheet sheet = test::StorySheet({c.row});
        auto command = scenario::StockCommands::Build(
            c.row[0], scenario::CommandRow(sheet, sheet.Rows()[0]), settings);
        ASSERT_TRUE(command);
        std::vector<std::string> problems;
        command->Lint({params, settings}, problems);
        if (c.message.empty()) {
            EXPECT_EQ(log.ErrorCount(), 0u);
            EXPECT_EQ(problems, Names{});
        } else {
            EXPECT_EQ(problems, Names{c.message});
            // Taking a character off needs no picture: only lint mentions it.
            EXPECT_EQ(log.Errors(), c.row[0] == "CharacterOff" ? Names{} : Names{c.message});
        }
    }
}

// The three values fail in different ways: a negative number, no number at all, and a word that
// common number parsers accept but that is not finite. Here Build throws, unlike for an unknown
// name, which is logged and still yields a command.
TEST(GraphicCommandSettingsTest, MalformedFadeTimesAreRowErrors) {
    for (const char* fade : {"-1", "soon", "inf"}) {
        SCOPED_TRACE(fade);
        scenario::Sheet sheet = test::StorySheet({{"Bg", "BgCafe", "", "", "", "", fade}});
        EXPECT_THROW(scenario::StockCommands::Build(
                         "Bg", scenario::CommandRow(sheet, sheet.Rows()[0]), Settings()),
                     scenario::CommandRowError);
    }
}

}  // namespace
