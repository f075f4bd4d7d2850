// The heroine's blink on the virtual clock, as the eye layer shows it at each frame's render:
// when the closed eyes come and for how long, and how CloseEyes and EyeEffect end the blinking.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "game/characters/VelnaEyeBlink.h"
#include "platform/engine/Random.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/engine/Texture.h"
#include "platform/engine/VirtualHost.h"
#include "platform/engine/World.h"
#include "platform/engine/WorldContext.h"

namespace {

using SpritePtr = std::shared_ptr<const engine::Sprite>;

SpritePtr Picture(const char* name) {
    return engine::Sprite::Whole(engine::Texture::Create(name, 4, 4));
}

struct EyeBlinkTest : ::testing::Test {
    engine::VirtualHost host;
    engine::Installed<engine::Random> seeded{host.GetWorld(), std::make_unique<engine::Random>(5)};
    engine::SceneObject& eyes = host.GetWorld().CreateObject("Eye");
    engine::SpriteRenderer& renderer = eyes.AddComponent<engine::SpriteRenderer>();
    ADV::VelnaEyeBlink& blink = eyes.AddComponent<ADV::VelnaEyeBlink>();
    SpritePtr open = Picture("open"), closed = Picture("closed");
    // The frame-clock seconds of each render that showed the closed eyes.
    std::vector<double> closedAt;

    EyeBlinkTest() {
        ADV::VelnaEyeBlink::CloseEyeSprite() = closed;
        blink._eyeRenderer = &renderer;
        blink.OpenEyeSprite = open;
        host.GetWorld().SetRenderHook([this] {
            if (renderer.GetSprite() == closed) closedAt.push_back(host.GetWorld().Clock().seconds);
        });
        host.Step();  // started
    }
    double Now() { return host.GetWorld().Clock().seconds; }
    // The closed spells seen: their first render and how many frames they lasted.
    struct Spell {
        double from;
        int frames;
    };
    std::vector<Spell> Spells() const {
        std::vector<Spell> spells;
        for (double at : closedAt) {
            if (!spells.empty() &&
                at - (spells.back().from + (spells.back().frames - 1) / 60.0) < 1.5 / 60.0)
                ++spells.back().frames;
            else
                spells.push_back({at, 1});
        }
        return spells;
    }
};

// EyeBlink comes again at every eye-layer load and every "Default" expression: it restarts
// the blinking rather than adding a chain, so she does not blink faster and faster.
TEST_F(EyeBlinkTest, EyeBlinkAgainRestartsTheBlinkingRatherThanAddingToIt) {
    blink.DoubleBlinkChance = 0.0;
    for (int i = 0; i < 5; ++i) {
        blink.EyeBlink();
        host.Step();
    }
    host.RunSeconds(60.0);
    // One chain waits 2 to 6 s between blinks: at most 30 in a minute; five would be ~75.
    EXPECT_LE(Spells().size(), 30u);
    EXPECT_GE(Spells().size(), 10u);
}

TEST_F(EyeBlinkTest, NothingBlinksUntilEyeBlinkThenEachBlinkShutsTheEyesFor50ms) {
    host.RunSeconds(10.0);
    EXPECT_TRUE(closedAt.empty()) << "no chain before EyeBlink";

    blink.DoubleBlinkChance = 0.0;
    const double start = Now();
    blink.EyeBlink();
    EXPECT_EQ(renderer.GetSprite(), open);
    host.RunSeconds(30.0);
    std::vector<Spell> spells = Spells();
    ASSERT_GE(spells.size(), 5u);
    EXPECT_GE(spells[0].from - start, 2.0 - 1e-9);
    EXPECT_LE(spells[0].from - start, 6.0 + 1e-9);
    // 0.05 s at 60 frames a second; the frame that reaches the due time may be the fourth.
    for (const Spell& s : spells) {
        EXPECT_GE(s.frames, 3);
        EXPECT_LE(s.frames, 4);
    }
    EXPECT_EQ(renderer.GetSprite(), open);
}

TEST_F(EyeBlinkTest, CloseEyesDuringABlinkKeepsThemClosedUntilTheNextEyeBlink) {
    blink.DoubleBlinkChance = 0.0;
    blink.EyeBlink();
    for (int i = 0; i < 7 * 60 && closedAt.empty(); ++i) host.Step();
    ASSERT_FALSE(closedAt.empty());
    blink.CloseEyes();
    closedAt.clear();
    host.RunSeconds(20.0);
    EXPECT_EQ(closedAt.size(), static_cast<size_t>(20 * 60)) << "closed at every render";
    EXPECT_TRUE(blink.IsCloseEyes());

    blink.EyeBlink();
    EXPECT_EQ(renderer.GetSprite(), open);
    closedAt.clear();
    host.RunSeconds(20.0);
    EXPECT_GE(Spells().size(), 3u) << "blinking again";
}

TEST_F(EyeBlinkTest, EyeEffectHoldsTheEyesOpenAndEyeBlinkResumesWithAFreshWait) {
    blink.DoubleBlinkChance = 0.0;
    blink.EyeBlink();
    host.RunSeconds(1.0);
    blink.EyeEffect();
    host.RunSeconds(20.0);
    EXPECT_TRUE(closedAt.empty());
    EXPECT_EQ(renderer.GetSprite(), open);

    const double resumed = Now();
    blink.EyeBlink();
    host.RunSeconds(10.0);
    ASSERT_FALSE(closedAt.empty());
    EXPECT_GE(closedAt.front() - resumed, 2.0 - 1e-9);
    EXPECT_LE(closedAt.front() - resumed, 6.0 + 1e-9);
}

TEST_F(EyeBlinkTest, ADoubleBlinkShowsTwoShortSpellsCloseTogether) {
    blink.DoubleBlinkChance = 1.0;
    blink.EyeBlink();
    host.RunSeconds(7.0);
    std::vector<Spell> spells = Spells();
    ASSERT_GE(spells.size(), 2u);
    // 0.05 s closed, a frame open at the end of the first blink, 0.01 s, then the second.
    EXPECT_LE(spells[1].from - spells[0].from, 6.0 / 60.0 + 1e-9);
    EXPECT_GT(spells[1].from - spells[0].from, 3.0 / 60.0);
}

TEST_F(EyeBlinkTest, ClosedEyesThatHaveNotArrivedShowNoPicture) {
    ADV::VelnaEyeBlink::CloseEyeSprite() = nullptr;
    blink.DoubleBlinkChance = 0.0;
    blink.IntervalMin = blink.IntervalMax = 3.0;
    blink.EyeBlink();
    int gaps = 0;
    host.GetWorld().SetRenderHook([&] { gaps += renderer.GetSprite() == nullptr; });
    host.RunSeconds(4.0);
    EXPECT_GE(gaps, 3);
    EXPECT_LE(gaps, 4);
}

}  // namespace
