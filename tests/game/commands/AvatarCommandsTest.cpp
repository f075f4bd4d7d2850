// "VelnaText" and "AvatarUpdate" in a story booted from a folder with the avatar in the
// scene: the heroine drawn, her page held, the avatar recomposed from the parameters; and
// both rows checked by the lint as the stock rows are.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "game/characters/AvatarFixture.h"
#include "game/characters/AvatarPlacement.h"
#include "game/commands/CustomCommandManager.h"
#include "game/commands/CustomCommandVelnaText.h"
#include "platform/engine/CanvasGroup.h"
#include "platform/scenario/lint/Lint.h"
#include "platform/scenario/runtime/ScenarioServices.h"
#include "platform/scenario/stage/GraphicManager.h"
#include "scenario/ScenarioSheetBuilder.h"

namespace {

// Each test gets its own story folder: the constructor writes the manifest and sheets, and the
// test calls Boot() afterwards, so a test can still replace a sheet first. The output streams are
// temporaries that close at the end of their statement, which leaves each file complete before
// Boot() reads it. They create no directories, so the base fixture must already provide the sheets
// folder.
struct AvatarCommandsTest : test::AvatarFixture {
    AvatarCommandsTest() {
        host.GetWorld().CreateObject("Commands").AddComponent<ADV::CustomCommandManager>();
        std::ofstream(folder / "manifest.json")
            << R"({"assetHost": "file:assets", "parameterSheet": "sheets/Param.csv",)"
            << R"( "scenarioSheets": ["sheets/Story.csv"], "startLabel": "Start",)"
            << R"( "settings": {"layers": "sheets/Layer.csv", "characters": "sheets/Character.csv"}})";
        std::ofstream(folder / "sheets/Layer.csv")
            << "Name,Type,Order\nBg,Bg,0\nChara,Character,10\n";
        // The display name ベルナ differs from the label べるな, so a check can tell which of them
        // reached the screen. The two patterns use different files, so switching between them
        // really changes the picture.
        std::ofstream(folder / "sheets/Character.csv")
            << "Label,Pattern,FileName,DisplayName\n"
               "べるな,Smile,Texture/CharaAvater/Body/Body000.png,ベルナ\n"
               "べるな,Normal,Texture/CharaAvater/Cloth/clothes000000.png,\n";
        // EyeType is set before VelnaText and ClothSelect only after it. The first composition
        // must therefore show eye 1 with cloth 0, and cloth 1 can appear only once the page is
        // left and AvatarUpdate runs.
        std::ofstream(folder / "sheets/Story.csv")
            << "Command,Arg1,Arg2,Arg3,Arg4,Arg5,Arg6,Text,Voice,PageCtrl\n"
               "*Start,,,,,,,,,\n"
               "Param,EyeType=1,,,,,,,,\n"
               "VelnaText,べるな,Smile,,,,0,こんにちは,,\n"
               "Param,ClothSelect=1,,,,,,,,\n"
               "AvatarUpdate,,,,,,,,,\n"
               ",,,,,,,おわり,,\n";
    }
};

TEST_F(AvatarCommandsTest, VelnaTextDrawsHerShowsHerPageAndRecomposesTheAvatar) {
    Boot();
    engine->Page().SetTextSpeed(0.0f);
    ASSERT_TRUE(engine->StartNewGame());
    // Waits for the composed layers instead of a fixed frame count. The five extra frames that
    // follow give the story a chance to run past the page if VelnaText failed to hold it.
    ASSERT_TRUE(test::StepUntil(host, [&] { return EnabledLayers() == 8; }));
    host.Step(5);
    EXPECT_EQ(Shows(3), "Eye000001.png") << "the avatar took the parameters";
    EXPECT_EQ(avatar->_eyeType, 1);
    EXPECT_EQ(engine->MessageWindows().Current().Text(), "こんにちは");
    EXPECT_EQ(engine->MessageWindows().Current().NameText(), "ベルナ");
    EXPECT_EQ(engine->Page().CharacterLabel(), "べるな");
    bool drawn = false;
    // Name and layer have to match on the same picture; two different pictures each matching one
    // of them do not count.
    for (const auto& picture : scenario::ScenarioServices::Graphics(*engine)->DrawnPictures())
        drawn = drawn || (picture.name == "べるな" && picture.layer == "Chara");
    EXPECT_TRUE(drawn) << "drawn as the Character command draws";
    // ClothSelect=1 comes right after the VelnaText row, so seeing cloth 0 here proves that the
    // rows behind the page have not run.
    EXPECT_EQ(Shows(6), "clothes000000.png") << "held on her page";

    // The tap ends the page, then Param, AvatarUpdate and the closing text row run in turn. The
    // file name goes from clothes000000 to clothes000100 as ClothSelect goes from 0 to 1.
    Tap();
    ASSERT_TRUE(test::StepUntil(host, [&] { return Shows(6) == "clothes000100.png"; }));
    EXPECT_EQ(avatar->_clothSelect, 1);
    EXPECT_EQ(engine->MessageWindows().Current().Text(), "おわり");
}

// The story is booted but never started, so the list must come from the parsed row alone. If no
// command has the VelnaText type, the list stays empty and the comparison fails.
TEST_F(AvatarCommandsTest, VelnaTextIsPreloadedAsACharacterRowIs) {
    Boot();
    std::vector<std::string> pictures;
    for (const auto& command : engine->Script().Commands())
        if (auto* velna = dynamic_cast<const ADV::CustomCommandVelnaText*>(command.get()))
            pictures = velna->Pictures();
    EXPECT_EQ(pictures, (std::vector<std::string>{"Texture/CharaAvater/Body/Body000.png"}));
}

TEST_F(AvatarCommandsTest, WithoutAnAvatarInTheSceneOnlyTheLineShows) {
    Boot();
    // The avatar goes after Boot() but before the story starts, so VelnaText meets a scene without
    // one when it runs. The fixture's pointer is cleared because its object no longer exists.
    host.GetWorld().DestroyImmediate(avatar->Owner());
    avatar = nullptr;
    engine->Page().SetTextSpeed(0.0f);
    ASSERT_TRUE(engine->StartNewGame());
    // With no avatar there are no layers to wait for, so this test steps a fixed number of frames.
    host.Step(3);
    EXPECT_EQ(engine->MessageWindows().Current().Text(), "こんにちは");
    Tap();
    host.Step(3);
    EXPECT_EQ(engine->MessageWindows().Current().Text(), "おわり");
    // The streamed message is evaluated only when the check fails, so front() is never called on
    // an empty list.
    EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
}

// The demo's scene puts the avatar where the story draws her stock picture.
TEST_F(AvatarCommandsTest, ThePlacementShowsHerWhereAndWhileHerPictureIsDrawn) {
    // Opening the file again truncates the fixture's story, and this must happen before Boot()
    // reads it. The new story has neither VelnaText nor AvatarUpdate, so any recomposition comes
    // from the placement. The Character rows carry 0.5 in Arg6 as their fade time, while
    // CharacterOff has 0.
    std::ofstream(folder / "sheets/Story.csv")
        << "Command,Arg1,Arg2,Arg3,Arg4,Arg5,Arg6,Text,Voice,PageCtrl\n"
           "*Start,,,,,,,,,\n"
           ",,,,,,,まだいない,,\n"
           "Param,ClothSelect=1,,,,,,,,\n"
           "Character,べるな,Smile,,-120,30,0.5,,,\n"
           ",,,,,,,きた,,\n"
           "Character,べるな,Normal,,,,0.5,,,\n"
           ",,,,,,,かわった,,\n"
           "CharacterOff,べるな,,,,,0,,,\n"
           ",,,,,,,いった,,\n";
    Boot();
    auto& group = avatar->Owner().AddComponent<engine::CanvasGroup>();
    auto& placement = avatar->Owner().AddComponent<AvatarPlacement>();
    // The references a scene file would fill in are set by hand, before the first frame is
    // stepped.
    placement._group = &group;
    placement._character = avatar;
    engine->Page().SetTextSpeed(0.0f);
    ASSERT_TRUE(engine->StartNewGame());
    host.Step(3);
    EXPECT_EQ(group.Alpha(), 0.0f) << "not on stage yet";
    EXPECT_EQ(avatar->Entry("Cloth")->Path, "") << "nothing composed before she comes on";

    Tap();
    ASSERT_TRUE(test::StepUntil(host, [&] { return Shows(6) == "clothes000100.png"; }))
        << "coming on, she is composed from the parameters as they are";
    // Matches the 0.5 in the Character row's Arg6. Frames already spent in the wait above only add
    // to it, so the fade must be over.
    host.RunSeconds(0.5);
    EXPECT_EQ(group.Alpha(), 1.0f) << "faded in with her picture";
    engine::SceneObject* drawn = scenario::ScenarioServices::Graphics(*engine)->FindInGroup(
        scenario::LayerType::Character, "べるな");
    ASSERT_TRUE(drawn);
    // Compared with the drawn object rather than with the row's -120 and 30, so the check holds
    // however the stage turns those cells into world positions. Equality is exact, with no
    // tolerance.
    EXPECT_EQ(avatar->Owner().WorldPosition().x, drawn->WorldPosition().x);
    EXPECT_EQ(avatar->Owner().WorldPosition().y, drawn->WorldPosition().y);

    Tap();  // another pattern fades in over the old picture
    // Keeps the smallest alpha of 40 frames, since a dip in the middle of the change would be gone
    // by the end. They span the 0.5 second fade as long as a frame lasts at least 1/80 second.
    float lowest = 1.0f;
    for (int frame = 0; frame < 40; ++frame) {
        host.Step();
        lowest = std::min(lowest, group.Alpha());
    }
    // Without this, the alpha check would also pass if the tap had done nothing and the old page
    // were still up.
    EXPECT_EQ(engine->MessageWindows().Current().Text(), "かわった");
    EXPECT_EQ(lowest, 1.0f) << "she stays opaque through the change of pattern";

    Tap();
    host.Step(3);
    EXPECT_EQ(engine->MessageWindows().Current().Text(), "いった");
    EXPECT_EQ(group.Alpha(), 0.0f) << "gone with her picture";
}

// Builds its sheets in memory and only boots the engine, so the messages come from checking rows,
// not from playing them. The command manager is created before Boot(), which parses the VelnaText
// and AvatarUpdate rows.
TEST(AvatarCommandsLint, BothRowsAreCheckedLikeTheStockRows) {
    engine::VirtualHost host;
    engine::LogCapture log;
    host.GetWorld().CreateObject("Commands").AddComponent<ADV::CustomCommandManager>();
    auto& engine =
        host.GetWorld().CreateObject("ScenarioEngine").AddComponent<scenario::ScenarioEngine>();
    scenario::SettingSheets settings;
    std::vector<std::string> errors;
    settings.ReadLayers(scenario::Sheet("Layer", "sheets/Layer.csv", {"Name", "Type", "Order"},
                                        {{2, {"Chara", "Character", "10"}}}),
                        errors);
    settings.ReadCharacters(
        scenario::Sheet("Character", "sheets/Character.csv",
                        {"Label", "Pattern", "FileName", "DisplayName"},
                        {{2, {"べるな", "Smile", "Chara/Velna.png", "べるな"}}}),
        errors);
    ASSERT_TRUE(errors.empty()) << errors.front();
    // Only two of the avatar's parameters are declared, so the AvatarUpdate message must list the
    // other nine and leave out HairColor and EyeType.
    scenario::ScenarioParams params = test::Params({
        {"HairColor", scenario::ParamValue(0), scenario::ParamFile::Default},
        {"EyeType", scenario::ParamValue(0), scenario::ParamFile::Default},
    });
    // The header counts as row 1, so these are rows 2 to 8. Row 2 is correct and must give no
    // message; each later row has a single mistake, for example "Later" in the tenth cell,
    // PageCtrl, of row 6.
    engine.Boot({test::StorySheet({
                    {"VelnaText", "べるな", "Smile", "", "", "", "", "やあ"},
                    {"VelnaText", "べるな", "Angry", "", "", "", "", "やあ"},
                    {"VelnaText", "Nobody", "", "", "", "", "", "やあ"},
                    {"VelnaText", "べるな", "Smile", "Far", "", "", "", "やあ"},
                    {"VelnaText", "べるな", "Smile", "", "", "", "", "やあ", "", "Later"},
                    {"VelnaText", "べるな", "Smile", "", "", "", "x", "やあ"},
                    {"AvatarUpdate"},
                })},
                std::move(params), std::move(settings));
    // The whole list is compared, so an extra, missing or reordered message fails as well.
    EXPECT_EQ(scenario::Lint::CheckEngine(engine),
              (std::vector<std::string>{
                  "sheets/story.csv:3: べるな has no pattern Angry",
                  "sheets/story.csv:4: Nobody is not contained in character setting",
                  "sheets/story.csv:5: Far is not contained in layer setting",
                  "sheets/story.csv:6: PageCtrl: 'Later' is not a page control (leave it "
                  "empty, or NoWait)",
                  "sheets/story.csv:7: Arg6: 'x' is not a number",
                  "sheets/story.csv:8: AvatarUpdate: not declared as Int in the parameter sheet: "
                  "HairBackType, HairFrontType, BodyColor, EyeColor, BrowsType, MouthType, "
                  "ClothTiming, ClothSelect, ClothNo",
              }));
}

}  // namespace
