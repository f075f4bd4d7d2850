/*
 * Runs short stories through the scenario engine and checks what their picture, sound, voice and
 * particle rows leave on the stage and in the recording sound player. Play boots the engine with
 * the shared Settings, attaches the graphic and sound managers, starts at the label Start and
 * steps once, which brings the story to its first text row. From there a test moves on with Tap,
 * with skipping or by running the clock, and looks again. The last two tests need no engine: they
 * build commands straight from rows and compare the logged, linted or thrown problems.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/TempFolder.h"
#include "platform/engine/CanvasGroup.h"
#include "platform/engine/EngineComponents.h"
#include "platform/engine/Image.h"
#include "platform/engine/ParticleEffect.h"
#include "platform/engine/Resources.h"
#include "platform/scenario/commands/StockCommands.h"
#include "platform/scenario/runtime/ScenarioServices.h"
#include "platform/scenario/stage/GraphicManager.h"
#include "platform/scenario/stage/RecordingSoundPlayer.h"
#include "platform/scenario/stage/SoundManager.h"
#include "scenario/ScenarioEngineFixture.h"

namespace {

using scenario::GraphicManager;
using scenario::LayerType;
using Names = std::vector<std::string>;

scenario::Sheet SettingSheet(std::string name, std::vector<std::string> header,
                             const std::vector<std::vector<std::string>>& rows) {
    std::vector<scenario::SheetRow> out;
    int line = 2;
    for (const auto& r : rows) out.push_back({line++, r});
    return scenario::Sheet(name, "sheets/" + name + ".csv", std::move(header), std::move(out));
}

// Problems met while reading become test failures here, so a mistake in these tables shows up at
// its source and not as a puzzling picture or layer later on.
scenario::SettingSheets Settings() {
    scenario::SettingSheets settings;
    std::vector<std::string> errors;
    settings.ReadFiles(SettingSheet("Texture", {"Label", "Pattern", "FileName"},
                                    {{"BgCafe", "", "Bg/Cafe.png"},
                                     {"BgRoad", "", "Bg/Road.png"},
                                     {"Letter", "", "Item/Letter.png"},
                                     {"EvBeach", "", "Event/Beach.png"}}),
                       errors);
    // Bg and Event are both of type Bg, which lets a background row choose between two layers.
    // Front is the one Sprite layer and therefore the default for sprites and particles that name
    // none.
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
    settings.ReadParticles(
        SettingSheet("Particle", {"Label", "Template"}, {{"Sakura", "Particles/Sakura"}}), errors);
    for (const std::string& e : errors) ADD_FAILURE() << e;
    return settings;
}

// The three pointers stay null until Play attaches the managers, and remain so when it is called
// with attach set to false. None of them owns what it points to.
struct GraphicSoundCommandsTest : test::EngineFixture {
    GraphicManager* graphics = nullptr;
    scenario::SoundManager* sound = nullptr;
    scenario::RecordingSoundPlayer* player = nullptr;

    // The order matters: Boot comes first because the layers are built from the engine's settings,
    // and the managers must be attached before StartGame and the step, since that step already
    // runs the rows up to the first text. Textures are given by file name, so no picture has to
    // exist on disk.
    void Play(const std::vector<test::StoryRow>& rows, bool attach = true) {
        Boot(rows, scenario::ScenarioParams(), Settings());
        if (attach) {
            graphics = &host.GetWorld().CreateObject("Graphics").AddComponent<GraphicManager>();
            graphics->RebuildLayers(engine->Settings());
            for (const char* file :
                 {"Bg/Cafe.png", "Bg/Road.png", "Item/Letter.png", "Event/Beach.png",
                  "Chara/Akari.png", "Chara/AkariSmile.png", "Chara/Kaito.png"})
                graphics->SetTexture(file, engine::Texture::Create(file, 10, 10));
            // The raw pointer is taken before the move, because afterwards the sound manager owns
            // the player and this local is empty.
            auto owned = std::make_unique<scenario::RecordingSoundPlayer>(host.GetWorld().Clock());
            player = owned.get();
            sound = &host.GetWorld().CreateObject("Sound").AddComponent<scenario::SoundManager>(
                std::move(owned));
            scenario::ScenarioServices::Attach(*engine, graphics, sound);
        }
        ASSERT_TRUE(engine->StartGame("Start"));
        host.Step();
    }
    // A missing object gives -1, which no real alpha equals, so a comparison fails instead of
    // crashing. An object that is there must carry a CanvasGroup.
    static float Alpha(const engine::SceneObject* object) {
        return object ? object->GetComponent<engine::CanvasGroup>()->Alpha() : -1.0f;
    }
    // The empty string covers a missing object, image or sprite alike. The texture's name is the
    // file name it was created with in Play.
    static std::string Picture(const engine::SceneObject* object) {
        auto* image = object ? object->GetComponent<engine::Image>() : nullptr;
        return image && image->GetSprite() ? image->GetSprite()->GetTexture()->Name() : "";
    }
};

TEST_F(GraphicSoundCommandsTest, BgRowDrawsTheBackgroundAndEndsEventMode) {
    // In a picture row Arg3 names the layer and Arg6 the fade in seconds. The second row gives
    // Event and 0, so the road is opaque after the first step, while the café has no Arg6 and is
    // still fading in.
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

TEST_F(GraphicSoundCommandsTest, SpritesAndCharactersComeAndGo) {
    // Arg1 is the object's name and Arg2 the label of its picture, so "Note" draws the Letter
    // picture under another name and both sprites can be on stage together. The zero fades let
    // removed objects be gone by the very next check.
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

    // This tap runs the two Off rows and stops at the second text; the next one runs FadeOut. That
    // takes Akari away but leaves Note, which stands on the Event layer of type Bg.
    Tap();
    EXPECT_EQ(graphics->Find("Letter"), nullptr);
    EXPECT_EQ(graphics->Find("Kaito"), nullptr);
    EXPECT_TRUE(graphics->Find("Akari"));
    Tap();
    EXPECT_EQ(graphics->Find("Akari"), nullptr);
    EXPECT_TRUE(graphics->Find("Note"));
}

TEST_F(GraphicSoundCommandsTest, SkippingDrawsWithoutFades) {
    // The two-second fade is far longer than the two steps taken below, so a full alpha can only
    // come from skipping.
    Play({{"*Start"},
          test::Line("前"),
          {"Character", "Akari", "", "", "", "", "2"},
          test::Line("後")});
    engine->SetSkip(true);
    host.Step(2);
    ASSERT_EQ(engine->Page().Text(), "後");
    EXPECT_EQ(Alpha(graphics->Find("Akari")), 1.0f);
}

TEST_F(GraphicSoundCommandsTest, SoundRowsFollowTheChannelRules) {
    // A second Bgm row replaces the first, while Se rows sound together. The voice belongs to the
    // character in its Arg2, which is why it is asked for by name.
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

// Music is state that has to be right when skipping ends, so its row still takes effect, whereas
// one-shot sounds and voices passed on the way are dropped.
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

// A row with the Voice and PageCtrl cells too.
test::StoryRow Voiced(std::string label, std::string text, std::string voice,
                      std::string pageCtrl = "") {
    // The empty command makes this a text row, with the speaker in Arg1, five unused arguments,
    // then Text, Voice and PageCtrl as the tenth cell. An empty label means narration.
    return {"",
            std::move(label),
            "",
            "",
            "",
            "",
            "",
            std::move(text),
            std::move(voice),
            std::move(pageCtrl)};
}

TEST_F(GraphicSoundCommandsTest, TextRowsPlayTheirVoiceBeforeThePageBegins) {
    Play({{"*Start"},
          test::Line("始まり。"),
          Voiced("Akari", "おはよう。", "Voice/a001"),
          Voiced("", "風が吹いた。", "Voice/n001"),
          Voiced("Kaito", "", "Voice/k001"),
          test::Says("Kaito", "よう。"),
          Voiced("Akari", "またね。", "Voice/a002"),
          test::Line("終わり。")});
    std::vector<std::string> heardAtBegin;
    // Play has already begun the opening page, so it is not recorded. The callback looks at the
    // voice at the moment a page begins, which is what proves that the voice was started first.
    auto watch = engine->Page().OnBeginText().Subscribe([&](const scenario::ScenarioPage* page) {
        heardAtBegin.push_back(sound->IsVoicePlaying(page->CharacterLabel()) ? "voice" : "-");
    });
    Tap();
    EXPECT_TRUE(sound->IsVoicePlaying("Akari"));
    Tap();
    EXPECT_TRUE(sound->IsVoicePlaying("")) << "narration speaks as the narrator";
    // One tap passes two rows: the voice-only row begins no page, and the following text row does.
    // That is why three taps give three entries and not four.
    Tap();
    EXPECT_EQ(engine->Page().Text(), "よう。");
    EXPECT_TRUE(sound->IsVoicePlaying("Kaito")) << "a row without text still plays its voice";
    EXPECT_EQ(heardAtBegin, (Names{"voice", "voice", "voice"}));

    // The last voiced row is passed while skipping, so its Voice/a002 must be missing from the
    // history below.
    engine->SetSkip(true);
    host.Step(2);
    ASSERT_EQ(engine->Page().Text(), "終わり。");
    std::vector<std::string> voices;
    // The history holds what was played on every channel, finished or not, so it is filtered down
    // to voices.
    for (const auto& played : player->History())
        if (played.request.channel == scenario::SoundChannel::Voice)
            voices.push_back(played.request.name);
    EXPECT_EQ(voices, (Names{"Voice/a001", "Voice/n001", "Voice/k001"}))
        << "skipping starts no voice";
}

TEST_F(GraphicSoundCommandsTest, BacklogEntriesKeepTheirPagesVoiceAndPlayItAgain) {
    Play({{"*Start"},
          test::Line("始まり。"),
          Voiced("Akari", "おはよう。", "Voice/a001"),
          test::Line("風が吹いた。"),
          Voiced("Kaito", "よう。", "Voice/k001"),
          test::Line("終わり。")});
    engine->SetSkip(true);  // skipping plays no voice, yet the pages keep theirs
    // The first page is up already and the steps carry the story through the other four, giving
    // five backlog entries in story order, with an empty voice for pages that had none.
    host.Step(5);
    ASSERT_EQ(engine->Page().Text(), "終わり。");
    engine->SetSkip(false);
    const auto& entries = engine->Backlog().Entries();
    ASSERT_EQ(entries.size(), 5u);
    std::vector<std::string> kept;
    for (const auto& entry : entries) kept.push_back(entry.voice);
    EXPECT_EQ(kept, (Names{"", "Voice/a001", "", "Voice/k001", ""}));

    // Reads the history afresh at each call, so the same helper shows that nothing was played
    // while skipping and then what the replays added.
    auto voices = [&] {
        std::vector<std::string> played;
        for (const auto& p : player->History())
            if (p.request.channel == scenario::SoundChannel::Voice)
                played.push_back(p.request.name);
        return played;
    };
    ASSERT_EQ(voices(), Names{});
    EXPECT_TRUE(scenario::ScenarioBacklog::PlayVoice(entries[1], *sound));
    EXPECT_TRUE(sound->IsVoicePlaying("Akari")) << "as the speaker of the page";
    // An entry without a voice answers false and starts nothing, as the final list of two names
    // confirms.
    EXPECT_FALSE(scenario::ScenarioBacklog::PlayVoice(entries[2], *sound));
    EXPECT_TRUE(scenario::ScenarioBacklog::PlayVoice(entries[3], *sound));
    EXPECT_EQ(voices(), (Names{"Voice/a001", "Voice/k001"}));
}

TEST_F(GraphicSoundCommandsTest, NoWaitGoesOnOnceTheTextIsShownAndLeavesThePage) {
    Play({{"*Start"},
          test::Line("前"),
          Voiced("", "どちらに行く？", "", "NoWait"),
          {"Sprite", "Letter", "", "", "", "", "0"},
          {"Wait", "5"},
          test::Line("後")});
    // Seven characters at 10 per second take 0.7 s. The first check comes at 0.4 s, while the text
    // is still being typed, and the second at 0.9 s, after it is complete. The Wait row of 5 s
    // then holds the story, so the question is still on the page and the next text has not
    // replaced it.
    engine->Page().SetTextSpeed(10.0f);  // the question takes 0.7 s
    Tap();
    host.RunSeconds(0.4);
    EXPECT_TRUE(engine->Page().IsSending());
    EXPECT_EQ(graphics->Find("Letter"), nullptr) << "the text is still being typed";
    host.RunSeconds(0.5);
    EXPECT_TRUE(graphics->Find("Letter")) << "went on without a tap";
    EXPECT_TRUE(engine->Page().IsOpen());
    EXPECT_EQ(engine->Page().Text(), "どちらに行く？");
}

TEST_F(GraphicSoundCommandsTest, PositionCellsPlaceTheDrawnObject) {
    // Arg4 is x and Arg5 is y. An empty cell means 0 for an object drawn for the first time, but
    // keeps the present value for one already on stage: Letter goes from (0, 300) to (-5, 300)
    // when its second row gives x alone.
    Play({{"*Start"},
          {"Bg", "BgCafe", "", "", "10", "-20", "0"},
          {"Sprite", "Letter", "", "", "", "300", "0"},
          {"Character", "Akari", "", "", "-200", "", "0"},
          test::Line("一"),
          {"Character", "Akari", "Smile", "", "", "", "0"},
          {"Sprite", "Letter", "", "", "-5", "", "0"},
          test::Line("二")});
    struct Case {
        const char* name;
        float x, y;
    };
    // A failed ASSERT leaves just this lambda, so the remaining cases of that call are not checked
    // but the test itself goes on.
    const auto check = [&](std::initializer_list<Case> cases) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            engine::SceneObject* object = graphics->Find(c.name);
            ASSERT_TRUE(object);
            EXPECT_EQ(object->LocalPosition().x, c.x);
            EXPECT_EQ(object->LocalPosition().y, c.y);
        }
    };
    check({{GraphicManager::kBackgroundObjectName.data(), 10, -20},
           {"Letter", 0, 300},
           {"Akari", -200, 0}});
    Tap();
    EXPECT_EQ(Picture(graphics->Find("Akari")), "Chara/AkariSmile.png");
    // Akari's second row changes the pattern and leaves both position cells empty, so the new
    // picture must appear where the old one stood.
    check({{"Akari", -200, 0}, {"Letter", -5, 300}});
}

// A BgEvent row enters event mode, clears the characters and draws its still as the background
// object of the Bg layer; an ordinary Bg row leaves the mode again.
TEST_F(GraphicSoundCommandsTest, BgEventShowsTheStillAndAnnouncesItEachTime) {
    Play({{"*Start"},
          {"Character", "Akari", "", "", "", "", "0"},
          {"BgEvent", "EvBeach", "", "", "", "", "0"},
          test::Line("海だ。"),
          {"Bg", "BgCafe", "", "", "", "", "0"},
          test::Line("戻った。"),
          {"BgEvent", "EvBeach"},
          test::Line("また海。")});
    std::vector<std::string> shown;
    // Play has already run the first BgEvent row, so the one announcement collected here belongs
    // to the second showing of the same still.
    auto watch = graphics->OnEventPictureShown().Subscribe(
        [&](const std::string& label) { shown.push_back(label); });
    EXPECT_TRUE(graphics->IsEventMode());
    EXPECT_EQ(graphics->FindInGroup(LayerType::Character, "Akari"), nullptr);
    EXPECT_EQ(Picture(graphics->Layer("Bg")->Find(GraphicManager::kBackgroundObjectName)),
              "Event/Beach.png");
    Tap();
    EXPECT_FALSE(graphics->IsEventMode());
    Tap();
    EXPECT_TRUE(graphics->IsEventMode());
    EXPECT_EQ(shown, (Names{"EvBeach"})) << "the first one came before the subscription";
}

TEST_F(GraphicSoundCommandsTest, ParticleRowsPlayTheEffectOnTheirLayer) {
    test::TempFolder folder;
    // All of this has to be ready before Play, whose first step already runs a Particle row: the
    // component type must be registered and the template file written for the effect to be
    // created. The folder is declared before the resources, so it is destroyed after them.
    engine::RegisterEngineComponents(engine::ComponentRegistry::Global());
    std::filesystem::create_directories(folder.Path() / "Particles");
    std::ofstream(folder.Path() / "Particles/Sakura.json")
        << R"({"name": "Sakura", "components": [{"type": "ParticleEffect"}]})";
    engine::Resources resources(folder.Path(), host.GetWorld());
    Play({{"*Start"},
          {"Particle", "Sakura", "", "", "40"},
          test::Line("花びら。"),
          {"SpriteOff", "Sakura", "", "", "", "", "0"},
          {"Particle", "Sakura", "", "Event"},
          test::Line("また。")});
    engine::SceneObject* sakura = graphics->Find("Sakura");
    ASSERT_TRUE(sakura);
    EXPECT_EQ(sakura->Parent(), graphics->Layer("Front"));
    EXPECT_EQ(sakura->LocalPosition().x, 40.0f);
    EXPECT_TRUE(sakura->GetComponent<engine::ParticleEffect>()->IsPlaying());
    // SpriteOff also takes off a particle effect by its name. The next Particle row then creates
    // it again, this time on the layer named in Arg3.
    Tap();
    ASSERT_TRUE(graphics->Find("Sakura"));
    EXPECT_EQ(graphics->Find("Sakura")->Parent(), graphics->Layer("Event"));
}

TEST_F(GraphicSoundCommandsTest, PreloadingAsksForEachPictureOfTheScriptOnce) {
    Play({{"*Start"},
          {"Bg", "BgCafe"},
          {"BgEvent", "EvBeach"},
          {"Sprite", "Note", "Letter"},
          {"Sprite", "Letter"},
          {"Character", "Akari", "Smile"},
          {"Bg", "BgNone"},
          {"SpriteOff", "Letter"},
          test::Line("一")});
    Names prefetched;
    // The first function would load a picture and hand it over, and here does nothing; the second
    // is the request in advance, which is recorded.
    graphics->SetPictureLoader(GraphicManager::PictureLoader(
        [](const std::string&, std::function<void(GraphicManager::TexturePtr)>) {},
        [&](const std::string& fileName) { prefetched.push_back(fileName); }));
    EXPECT_EQ(graphics->PreloadScript(engine->Script()), 0u) << "every picture is given";
    EXPECT_TRUE(prefetched.empty());

    // A manager without any textures has to ask for what the script draws. Letter is used by two
    // Sprite rows but asked for once, BgNone has no file in the settings, and SpriteOff draws
    // nothing, so four names remain, in script order.
    auto fresh = &host.GetWorld().CreateObject("Fresh").AddComponent<GraphicManager>();
    fresh->SetPictureLoader(GraphicManager::PictureLoader(
        [](const std::string&, std::function<void(GraphicManager::TexturePtr)>) {},
        [&](const std::string& fileName) { prefetched.push_back(fileName); }));
    EXPECT_EQ(fresh->PreloadScript(engine->Script()), 4u);
    EXPECT_EQ(prefetched,
              (Names{"Bg/Cafe.png", "Event/Beach.png", "Item/Letter.png", "Chara/AkariSmile.png"}));
    // The stub loader never delivered a texture, so it is the earlier request that is remembered,
    // not the arrival of the picture.
    EXPECT_EQ(fresh->PreloadScript(engine->Script()), 0u) << "asked once";
}

// Rows checked against the settings when the sheet is built; lint reports the same.
TEST(GraphicCommandSettingsTest, UnknownNamesAreLoggedAtBuildAndByLint) {
    struct Case {
        test::StoryRow row;
        std::string message;  // empty: no problem
    };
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
        {{"BgEvent", "EvBeach"}, ""},
        {{"BgEvent", "EvNone"}, "sheets/story.csv:2: EvNone is not contained in file setting"},
        {{"Particle", "Sakura", "", "Chara"}, ""},
        {{"Particle", "Snow"}, "sheets/story.csv:2: Snow is not contained in file setting"},
        {{"Particle", "Sakura", "", "Back"},
         "sheets/story.csv:2: Back is not contained in layer setting"},
        {Voiced("", "ね。", "", "NoWait"), ""},
        {Voiced("", "ね。", "", "Wait"),
         "sheets/story.csv:2: PageCtrl: 'Wait' is not a page control (leave it empty, or NoWait)"},
    };
    scenario::SettingSheets settings = Settings();
    scenario::ScenarioParams params;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row[0] + " " + c.row[1] + (c.row.size() > 9 ? " " + c.row[9] : ""));
        // Capturing anew for each case keeps the errors of one row out of the count of the next.
        engine::LogCapture log;
        scenario::Sheet sheet = test::StorySheet({c.row});
        // Build logs its problems and still returns a command; Lint then has to report the same
        // text through its list.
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

TEST(GraphicCommandSettingsTest, MalformedFadeTimesAndPositionsAreRowErrors) {
    // A fade may not be negative, and neither fades nor positions may be words, infinite or not a
    // number. 1e40 is a proper number but too large for a float, whose limit is about 3.4e38.
    const test::StoryRow rows[] = {
        {"Bg", "BgCafe", "", "", "", "", "-1"},    {"Bg", "BgCafe", "", "", "", "", "soon"},
        {"Bg", "BgCafe", "", "", "", "", "inf"},   {"Sprite", "Letter", "", "", "left"},
        {"Character", "Akari", "", "", "", "nan"}, {"BgEvent", "EvBeach", "", "", "1e40"},
        {"Particle", "Sakura", "", "", "", "up"},
    };
    for (const test::StoryRow& row : rows) {
        scenario::Sheet sheet = test::StorySheet({row});
        SCOPED_TRACE(row[0]);
        // The error is thrown while the command is built, so such a row is found before the story
        // plays.
        EXPECT_THROW(scenario::StockCommands::Build(
                         row[0], scenario::CommandRow(sheet, sheet.Rows()[0]), Settings()),
                     scenario::CommandRowError);
    }
}

}  // namespace
