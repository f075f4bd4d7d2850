// The layered heroine over a local asset host: the layer paths, the composition that shows
// her whole or not at all, the per-layer cache, the costume fallback, missing pictures going
// to the load-error handler, and the expressions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/characters/AvatarFixture.h"
#include "game/characters/AvatarLoader.h"
#include "game/characters/AvatarPictures.h"

namespace {

using ADV::VelnaCharacter;

TEST(VelnaCharacterPaths, NumbersArePaddedToTheirWidthWithTheSignBeforeTheDigits) {
    struct Case {
        int hairColor, hairFType, bodyColor, eyeColor, eyeType, mouthType, cloth[3], shine;
        std::vector<std::string> expected;  // front hair, body, eyes, mouth, clothes, shine, back
    };
    // The width is a minimum for the digits, and the sign comes on top of it: -1 at width three
    // gives -001, and 1234 is not cut. In the last case the clothes are -1, 100 and 0 at width
    // two, so "-01", "100" and "00" join to "-0110000". The shine number is not padded at all.
    const Case cases[] = {
        {0,
         0,
         0,
         0,
         0,
         0,
         {0, 0, 0},
         0,
         {"HairFront/hair_f_000000", "Body/Body000", "Eye/Eye000000", "Mouth/Mouth000",
          "Cloth/clothes000000", "Shine/Shine0", "HairBack/hair_b_000002"}},
        {12,
         3,
         1234,
         0,
         102,
         -1,
         {1, 2, 3},
         12,
         {"HairFront/hair_f_012003", "Body/Body1234", "Eye/Eye000102", "Mouth/Mouth-001",
          "Cloth/clothes010203", "Shine/Shine12", "HairBack/hair_b_012002"}},
        {-5,
         1000,
         7,
         -12,
         5,
         10,
         {-1, 100, 0},
         -3,
         {"HairFront/hair_f_-0051000", "Body/Body007", "Eye/Eye-012005", "Mouth/Mouth010",
          "Cloth/clothes-0110000", "Shine/Shine-3", "HairBack/hair_b_-005002"}},
    };
    for (const Case& c : cases) {
        // Made without a world, an engine or renderers: LayerPaths needs nothing but the number
        // fields.
        VelnaCharacter avatar;
        avatar._hairColor = c.hairColor;
        // The back hair type and the brows stay fixed, so the back hair path varies with the hair
        // colour alone and the brows path not at all.
        avatar._hairBType = 2;
        avatar._hairFType = c.hairFType;
        avatar._bodyColor = c.bodyColor;
        avatar._eyeColor = c.eyeColor;
        avatar._eyeType = c.eyeType;
        avatar._browsType = 4;
        avatar._mouthType = c.mouthType;
        avatar._clothTiming = c.cloth[0];
        avatar._clothSelect = c.cloth[1];
        avatar._clothNo = c.cloth[2];
        avatar._faceShine = c.shine;
        // The paths come in composing order with the back hair at 0, while the expected list puts
        // the back hair last; hence the uneven indices below.
        const auto paths = avatar.LayerPaths();
        SCOPED_TRACE(c.expected[0]);
        EXPECT_EQ(paths[1], c.expected[0]);
        EXPECT_EQ(paths[2], c.expected[1]);
        EXPECT_EQ(paths[3], c.expected[2]);
        EXPECT_EQ(paths[5], c.expected[3]);
        EXPECT_EQ(paths[6], c.expected[4]);
        EXPECT_EQ(paths[7], c.expected[5]);
        EXPECT_EQ(paths[4], "Brows/Brows004");
        EXPECT_EQ(paths[0], c.expected[6]);
    }
}

struct VelnaCharacterTest : test::AvatarFixture {};

TEST_F(VelnaCharacterTest, TheFirstCompositionShowsAllEightLayersOnceTheyAreIn) {
    Boot();
    EXPECT_EQ(EnabledLayers(), 0) << "hidden before anything loads";
    avatar->LoadAvatar();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(EnabledLayers(), 8);
    const char* expected[] = {"hair_b_000000.png", "hair_f_000000.png", "Body000.png",
                              "Eye000000.png",     "Brows000.png",      "Mouth000.png",
                              "clothes000000.png", "Shine0.png"};
    for (size_t i = 0; i < 8; ++i) EXPECT_EQ(Shows(i), expected[i]) << i;
    // An entry is found by the part's name and records the path of the picture last completed for
    // it, which later updates compare against.
    const VelnaCharacter::AvatarData* eye = avatar->Entry("Eye");
    ASSERT_TRUE(eye);
    EXPECT_EQ(eye->Path, ADV::AvatarPictures::FullPath(*engine, "Eye/Eye000000"));
    EXPECT_TRUE(eye->Path.starts_with(engine->AssetRoot() + "/Texture/CharaAvater/Eye/"));
    // The body and the clothes carry the same scale, so the clothes keep fitting the body.
    EXPECT_EQ(layers[2]->Owner().LocalScale().x, VelnaCharacter::BodyScale);
    EXPECT_EQ(layers[6]->Owner().LocalScale().y, VelnaCharacter::BodyScale);
    EXPECT_EQ(layers[0]->Owner().LocalScale().x, 1.0f) << "the other layers keep theirs";
}

TEST_F(VelnaCharacterTest, LoadAvatarComposesOnceAndUnchangedParametersLoadNothing) {
    Boot();
    avatar->LoadAvatar();
    // The second call comes while the first one's pictures are still loading, so the guard must be
    // set when the call is made and not when the layers arrive.
    avatar->LoadAvatar();
    ASSERT_TRUE(Settle());
    int lines = 0;
    for (const auto& line : log.Lines()) lines += line.text == "Load Avatar";
    EXPECT_EQ(lines, 1);
    const size_t files = Files().Files().size();
    const auto before = Sprites();

    // Unlike LoadAvatar, this may run any number of times; here the path of each part still
    // matches its entry, so nothing is asked for.
    avatar->UpdateAvatar();
    EXPECT_EQ(Files().PendingCount(), 0u) << "no load started";
    host.Step(5);
    // Sprites are compared by address, so even a new sprite made from the same picture would be
    // noticed.
    EXPECT_EQ(Sprites(), before) << "no completion made new sprites";
    EXPECT_EQ(Files().Files().size(), files);
    EXPECT_EQ(EnabledLayers(), 8);
}

TEST_F(VelnaCharacterTest, LoadersComposeHerWhenTheirScreenStartsAndOnlyTheFirstDoes) {
    Boot();
    for (const char* screen : {"Favorability", "Profile"}) {
        auto& loader = host.GetWorld().CreateObject(screen).AddComponent<AvatarLoader>();
        // The character can be filled in after the component is added because the loader does its
        // work when it starts, in the next step.
        loader._character = avatar;
    }
    EXPECT_FALSE(avatar->IsLoaded()) << "not before the loaders start";
    host.Step();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(EnabledLayers(), 8);
    int lines = 0;
    for (const auto& line : log.Lines()) lines += line.text == "Load Avatar";
    EXPECT_EQ(lines, 1);
}

TEST_F(VelnaCharacterTest, ANewEyeTypeReloadsOnlyTheEyesAndStopsBlinkingUntilItIsTheDefault) {
    Boot();
    avatar->LoadAvatar();
    ASSERT_TRUE(Settle());
    ADV::VelnaEyeBlink& blink = *avatar->_eyeBlink;
    EXPECT_FALSE(blink.IsStopEyeBlink());
    const auto before = Sprites();

    // The DefaultEyeType parameter is still 0, so type 1 is no longer the default one, and
    // blinking stops for it.
    Set("EyeType", 1);
    avatar->UpdateAvatar();
    ASSERT_TRUE(Settle());
    const auto after = Sprites();
    for (size_t i = 0; i < 8; ++i) {
        if (i == 3) continue;
        EXPECT_EQ(after[i], before[i]) << "layer " << i << " reloaded";
    }
    EXPECT_EQ(Shows(3), "Eye000001.png");
    EXPECT_TRUE(blink.IsStopEyeBlink());
    // The open-eye picture follows the new eyes even while blinking is stopped, so the blink never
    // holds on to the old pair.
    EXPECT_EQ(blink.OpenEyeSprite, layers[3]->GetSprite());

    Set("EyeType", 0);
    avatar->UpdateAvatar();
    EXPECT_EQ(Files().PendingCount(), 0u) << "the file is loaded; only its completion waits";
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Shows(3), "Eye000000.png") << "only the last picture is cached: loaded again";
    // The picture is the same as at the start but the sprite is a new one: the entry held only
    // type 1, so type 0 went through a load again.
    EXPECT_NE(layers[3]->GetSprite().get(), before[3]);
    EXPECT_FALSE(blink.IsStopEyeBlink()) << "blinking again";
}

TEST_F(VelnaCharacterTest, TheLoadThatCompletesLastStaysEvenWhenItWasAskedForFirst) {
    Boot();
    avatar->LoadAvatar();
    ASSERT_TRUE(Settle());
    // Colour 1 is asked for first and colour 0 second, yet the request for 0 is answered from the
    // entry without a load. The completion for colour 1 therefore comes last and decides both the
    // sprite and the path.
    Set("EyeColor", 1);
    avatar->UpdateAvatar();  // green eyes: read from the disk on a worker
    EXPECT_EQ(avatar->Entry("Eye")->Path, ADV::AvatarPictures::FullPath(*engine, "Eye/Eye000000"))
        << "the path is written when the load completes, not when it is asked for";
    Set("EyeColor", 0);
    avatar->UpdateAvatar();  // the path is still the one last completed: the cache answers
    EXPECT_EQ(Shows(3), "Eye000000.png");
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Shows(3), "Eye001000.png");
    EXPECT_EQ(avatar->Entry("Eye")->Path, ADV::AvatarPictures::FullPath(*engine, "Eye/Eye001000"));
}

TEST_F(VelnaCharacterTest, MissingPicturesGoToTheHandlerAndNeverLeaveHerHalfDrawn) {
    std::vector<std::string> failed;
    // The handler keeps the path and drops the retry function it is given, so a failed file stays
    // failed and the counts below hold still.
    Boot([&](scenario::AssetFile& file, std::function<void()>) { failed.push_back(file.Path()); });
    // The colour is part of both the front and the back hair path, so exactly two pictures fail.
    Set("HairColor", 7);  // no picture of that colour on the host
    avatar->LoadAvatar();
    // Waits for both sides, the six parts that arrive and the two that fail. Checking earlier
    // could find the layers hidden merely because loads were still running.
    ASSERT_TRUE(test::StepUntil(host, [&] {
        for (const char* part : {"Body", "Eye", "Brows", "Mouth", "Cloth", "Shine"})
            if (avatar->Entry(part)->Path.empty()) return false;
        return failed.size() == 2;
    }));
    host.Step(10);
    EXPECT_EQ(EnabledLayers(), 0) << "six layers in, two missing: all hidden";
    EXPECT_TRUE(failed[0].ends_with("_007000.png"));

    Set("HairColor", 0);
    // Only the two hair parts differ from their entries now; when they arrive the set is complete
    // and all eight layers appear together.
    avatar->UpdateAvatar();
    ASSERT_TRUE(test::StepUntil(host, [&] { return EnabledLayers() == 8; }));

    // Shown once: a missing layer keeps the picture it had, with every layer still drawn.
    const auto before = Sprites();
    // These become Mouth-001 and clothes990000, which are not on the host. With a handler set, the
    // failed costume goes there and the clothes she wears stay on, so the sprites do not change.
    for (auto [name, value] : {std::pair{"MouthType", -1}, std::pair{"ClothTiming", 99}}) {
        SCOPED_TRACE(name);
        failed.clear();
        Set(name, value);
        avatar->UpdateAvatar();
        ASSERT_TRUE(test::StepUntil(host, [&] { return failed.size() == 1; }));
        // Ten further frames give a late fallback or a wrongly hidden layer time to show up.
        host.Step(10);
        EXPECT_EQ(EnabledLayers(), 8);
        EXPECT_EQ(Sprites(), before);
    }
}

TEST_F(VelnaCharacterTest, ACostumeThatCannotLoadFallsBackToTheDefaultOnce) {
    Boot();  // no handler: a failed load counts as a file without a picture
    // The path becomes clothes000900, which fails; clothes000000 is then loaded in its place and
    // completes the set.
    Set("ClothSelect", 9);
    avatar->LoadAvatar();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Shows(6), "clothes000000.png");
    EXPECT_EQ(EnabledLayers(), 8);
}

TEST_F(VelnaCharacterTest, AFailingDefaultCostumeIsNotAskedForAgain) {
    // The picture goes before the boot and before the first request, so the default costume fails
    // on its very first attempt. The fallback would ask for the same path again, which could go
    // round for ever without a stop.
    RemovePicture("Cloth/clothes000000");
    Boot();
    avatar->LoadAvatar();
    ASSERT_TRUE(Settle());
    // Twenty seconds of frames would bring out a request that repeats on a timer, not just one
    // made straight after the failure.
    host.RunSeconds(20.0);
    EXPECT_EQ(Files().PendingCount(), 0u);
    const scenario::AssetFile* cloth =
        Files().Find(ADV::AvatarPictures::FullPath(*engine, "Cloth/clothes000000"));
    ASSERT_TRUE(cloth);
    EXPECT_EQ(cloth->FailureCount(), 1) << "requested once, the fallback stopped by the cache";
    EXPECT_EQ(EnabledLayers(), 0) << "without clothes she is not shown at all";
}

TEST_F(VelnaCharacterTest, BeforeTheBootNothingIsComposedAndALaterUpdateShowsHer) {
    MakeEngine();  // still loading its boot data, no asset files yet
    MakeAvatar();
    ASSERT_TRUE(engine->IsBootLoading());
    avatar->LoadAvatar();
    // The single use of LoadAvatar is gone whether or not it could compose, so after the boot only
    // UpdateAvatar can bring her up.
    EXPECT_TRUE(avatar->IsLoaded()) << "spent even though nothing was composed";
    host.Step(5);
    EXPECT_EQ(EnabledLayers(), 0);
    EXPECT_EQ(avatar->Entry("Body")->Path, "");

    ASSERT_TRUE(engine->BootFromFolder(folder.Path()));
    avatar->LoadAvatar();
    EXPECT_EQ(Files().PendingCount(), 0u) << "LoadAvatar does not run twice";
    avatar->UpdateAvatar();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(EnabledLayers(), 8);
}

TEST_F(VelnaCharacterTest, FramePicturesArriveThoughHerComponentsStartedBeforeTheBoot) {
    MakeEngine();
    // MakeAvatar steps the host once, so the components really do start before the boot.
    MakeAvatar();  // the blink and the lip sync start with no asset files to load from
    ASSERT_TRUE(engine->BootFromFolder(folder.Path()));
    // Loading her eyes and mouth is what asks for the closing and talking frames, so one update
    // after the boot makes up for a start that had no files.
    avatar->UpdateAvatar();
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(ADV::VelnaEyeBlink::CloseEyeSprite()) << "asked for when her eyes loaded";
    EXPECT_TRUE(ADV::VelnaLipSync::OpenMouthSprite()) << "asked for when her mouth loaded";
    EXPECT_TRUE(ADV::VelnaLipSync::HurfMouthSprite());
    EXPECT_TRUE(ADV::VelnaLipSync::CloseMouthSprite());
    EXPECT_TRUE(ADV::VelnaLipSync::SurpriseMouthSprite());
}

TEST_F(VelnaCharacterTest, ExpressionsCompareExactlyAndAlwaysWriteTheirLine) {
    Boot();
    avatar->LoadAvatar();
    ASSERT_TRUE(Settle());
    ADV::VelnaEyeBlink& blink = *avatar->_eyeBlink;
    ADV::VelnaLipSync& lipSync = *avatar->_lipSync;
    struct Case {
        const char* expression;  // null: none
        bool closed, waitSync;
    };
    // The cases run in order on one avatar and each inherits the state of the one before. EyeClose
    // shuts the eyes; "default" in lower case matches nothing, so they stay shut. Surprise adds
    // the waiting mouth and leaves the eyes shut, and "Default" undoes both. The null and
    // "surprise" then change nothing, so moving a case changes what it has to expect.
    const Case cases[] = {
        {"EyeClose", true, false}, {"default", true, false}, {"Surprise", true, true},
        {"Default", false, false}, {nullptr, false, false},  {"surprise", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression ? c.expression : "none");
        // Cleared for each case, so the line found below was written by this call and not by an
        // earlier one.
        log.Clear();
        if (c.expression) {
            std::string text = c.expression;
            avatar->Expression(&text);
        } else {
            // A null expression is accepted: the line is still written, with nothing after the
            // colon.
            avatar->Expression(nullptr);
        }
        EXPECT_TRUE(log.Contains(std::string("表情変更:") + (c.expression ? c.expression : "")));
        EXPECT_EQ(blink.IsCloseEyes(), c.closed);
        EXPECT_EQ(lipSync._isWaitSync, c.waitSync);
    }
}

}  // namespace
