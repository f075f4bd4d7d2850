// The heroine's mouth while lines type out, sampled at each frame's render on the virtual
// clock: the avatar's text check lets only her own lines move it, the cycle's pictures and
// holds, and the surprised mouth held by the wait flag.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/characters/VelnaCharacter.h"
#include "game/characters/VelnaLipSync.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/engine/Texture.h"
#include "scenario/ScenarioEngineFixture.h"

namespace {

using SpritePtr = std::shared_ptr<const engine::Sprite>;
using test::Says;

struct LipSyncTest : test::EngineFixture {
    SpritePtr normal = Picture("normal"), open = Picture("open"), half = Picture("half"),
              closed = Picture("closed"), surprise = Picture("surprise");
    engine::SpriteRenderer* mouth = nullptr;
    ADV::VelnaLipSync* lipSync = nullptr;
    ADV::VelnaCharacter* avatar = nullptr;
    // One letter a render: n(ormal), o(pen), h(alf), c(losed), s(urprise), - (none).
    std::string shown;

    static SpritePtr Picture(const char* name) {
        return engine::Sprite::Whole(engine::Texture::Create(name, 4, 4));
    }

    // Akari's line, then two of the heroine's, each typed at 10 letters a second (1 s).
    void Play() {
        Boot({{"*Start"},
              Says("Akari", "あいうえおかきくけこ"),
              Says("べるな", "あいうえおかきくけこ"),
              Says("べるな", "さしすせそたちつてと")});
        engine->Page().SetTextSpeed(10.0f);
        engine::World& world = host.GetWorld();
        engine::SceneObject& root = world.CreateObject("Avatar");
        engine::SceneObject& mouthObject = root.CreateChild("Mouth");
        mouth = &mouthObject.AddComponent<engine::SpriteRenderer>();
        lipSync = &mouthObject.AddComponent<ADV::VelnaLipSync>();
        lipSync->_mouthRenderer = mouth;
        lipSync->NormalMouthSprite = normal;
        avatar = &root.AddComponent<ADV::VelnaCharacter>();
        avatar->_mouth_Renderer = mouth;
        avatar->_lipSync = lipSync;
        ADV::VelnaLipSync::OpenMouthSprite() = open;
        ADV::VelnaLipSync::HurfMouthSprite() = half;
        ADV::VelnaLipSync::CloseMouthSprite() = closed;
        ADV::VelnaLipSync::SurpriseMouthSprite() = surprise;
        world.SetRenderHook([this] { shown += Letter(mouth->GetSprite()); });
        engine->StartGame("Start");
        host.Step();
    }
    char Letter(const SpritePtr& sprite) const {
        if (sprite == normal) return 'n';
        if (sprite == open) return 'o';
        if (sprite == half) return 'h';
        if (sprite == closed) return 'c';
        if (sprite == surprise) return 's';
        return '-';
    }
    // The runs of one picture: "o12 h12 ..." (letter and frame count).
    static std::vector<std::string> Runs(const std::string& frames) {
        std::vector<std::string> runs;
        for (size_t i = 0; i < frames.size();) {
            size_t j = i;
            while (j < frames.size() && frames[j] == frames[i]) ++j;
            runs.push_back(frames[i] + std::to_string(j - i));
            i = j;
        }
        return runs;
    }
    void NextPage() {
        host.RunSeconds(1.5);  // typed out
        Tap();
    }
};

TEST_F(LipSyncTest, OnlyHerOwnLineMovesTheMouthWhileItTypesThenItReturnsToNormal) {
    Play();
    host.RunSeconds(1.5);
    EXPECT_EQ(shown.find_first_not_of('n'), std::string::npos)
        << "Akari's line leaves it still: " << shown;
    ASSERT_TRUE(engine->Page().IsOpen());

    Tap();  // her line starts
    shown.clear();
    host.RunSeconds(1.6);
    const std::vector<std::string> runs = Runs(shown);
    ASSERT_GE(runs.size(), 6u) << shown;
    // Open, half, closed, half, open at 0.2 s (12 frames) each; a 0.2 s pause keeps the last
    // picture; typing ends at 1 s and the mouth is her own again.
    EXPECT_EQ(runs[0].front(), 'o');
    EXPECT_EQ(runs[1], "h12");
    EXPECT_EQ(runs[2], "c12");
    EXPECT_EQ(runs[3], "h12");
    EXPECT_EQ(runs.back().front(), 'n');
    EXPECT_EQ(shown.find('s'), std::string::npos);
    EXPECT_FALSE(engine->Page().IsSending());
    EXPECT_FALSE(lipSync->IsPlaying());
}

TEST_F(LipSyncTest, SurpriseHoldsThroughALineAndStaysWhenTypingStops) {
    Play();
    host.RunSeconds(1.5);  // Akari's line typed out; nothing types now
    lipSync->Surprise();
    shown.clear();
    host.Step(10);
    EXPECT_EQ(shown, std::string(10, 's'));

    shown.clear();
    Tap();  // her line starts in the tap's frame
    host.RunSeconds(1.5);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown[0], 'o') << "the start hook runs after the routine's first step";
    EXPECT_EQ(shown.substr(1).find_first_not_of('s'), std::string::npos) << shown;
    EXPECT_TRUE(lipSync->_isWaitSync);
}

TEST_F(LipSyncTest, DefaultAfterSurpriseKeepsTheMouthUntilHerNextLineMovesIt) {
    Play();
    host.RunSeconds(1.5);
    lipSync->Surprise();
    host.Step();
    avatar->Expression(std::string(ADV::VelnaCharacter::ExpressionDefault));
    EXPECT_FALSE(lipSync->_isWaitSync);
    shown.clear();
    host.RunSeconds(1.0);
    EXPECT_EQ(shown, std::string(60, 's')) << "nothing typed: still surprised";

    shown.clear();
    Tap();
    host.RunSeconds(1.5);
    std::vector<std::string> runs = Runs(shown);
    ASSERT_GE(runs.size(), 3u) << shown;
    EXPECT_EQ(runs[0].front(), 'o');
    EXPECT_EQ(runs[1], "h12");
    EXPECT_EQ(runs.back().front(), 'n') << shown;
}

TEST_F(LipSyncTest, TheWaitFlagSetDuringACycleDoublesTheRestOfIt) {
    Play();
    NextPage();  // past Akari; her line types
    shown.clear();
    host.RunSeconds(0.1);  // inside the first open picture
    lipSync->_isWaitSync = true;
    host.RunSeconds(2.0);
    // Open, then half held twice as long; typing ends (after 1 s) during the closed mouth,
    // which the set flag keeps.
    const std::vector<std::string> runs = Runs(shown);
    ASSERT_EQ(runs.size(), 3u) << shown;
    EXPECT_EQ(runs[0].front(), 'o');
    EXPECT_EQ(runs[1], "h24");
    EXPECT_EQ(runs[2].front(), 'c');
    EXPECT_FALSE(lipSync->IsPlaying());
}

}  // namespace
