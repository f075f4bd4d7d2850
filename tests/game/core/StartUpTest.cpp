/*
 * Exercises what happens from launch up to the title: the splash logo, the tap effect, the native
 * advert box and the automatic start. The first tests build just the objects they need in a fresh
 * world and step it frame by frame, reading simulated time rather than waiting. The last group
 * starts the bundled game through its session, waits for the title to open and then changes the
 * auto-start component directly. Results that arrive later, such as an advert, are checked both
 * before and after the frames that deliver them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/GameSession.h"
#include "app/TinyGame.h"
#include "engine/TempFolder.h"
#include "game/GameTypes.h"
#include "game/core/AdManager.h"
#include "game/core/AutoStartGame.h"
#include "game/core/HinoiroLogo.h"
#include "game/core/ImageNativeAd.h"
#include "game/core/MainScene.h"
#include "game/screens/TitleView.h"
#include "platform/engine/Animator.h"
#include "platform/engine/AnimatorController.h"
#include "platform/engine/Image.h"
#include "platform/engine/Log.h"
#include "platform/engine/ParticleEffect.h"
#include "platform/engine/Random.h"
#include "platform/engine/TextLabel.h"
#include "platform/engine/Texture.h"
#include "platform/engine/Time.h"
#include "platform/engine/VirtualHost.h"
#include "platform/scenario/runtime/ScenarioEngine.h"
#include "platform/services/ScriptedAdClient.h"

namespace {

// Builds a controller with one layer and one state of the given length. Its single key holds
// scaleX at 1 from time 0, so the clip changes nothing visible and only its length matters to the
// logo.
std::shared_ptr<const engine::AnimatorController> OneShot(double seconds) {
    const std::string json =
        R"({"name": "Logo", "layers": [{"name": "Base", "states": [{"name": "Logo", "length": )" +
        std::to_string(seconds) +
        R"(, "tracks": [{"path": "", "property": "scaleX", "keys": [[0, 1]]}]}]}]})";
    return engine::AnimatorController::FromJson(json, "test/Logo");
}

// The seconds from the logo's creation until its object went inactive, or nullopt within 10 s.
std::optional<double> SecondsUntilHidden(engine::VirtualHost& host, engine::SceneObject& logo) {
    const double start = engine::Time::Seconds();
    // 600 frames at 60 per second are the 10 s limit, so a logo that never hides ends in nullopt
    // instead of an endless loop.
    for (int frame = 0; frame < 600; ++frame) {
        host.Step();
        if (!logo.ActiveSelf()) return engine::Time::Seconds() - start;
    }
    return std::nullopt;
}

TEST(HinoiroLogo, HidesAtTheFirstPollAfterItsAnimationHasPlayedOnce) {
    struct Case {
        const char* what;
        double length;  // 0: no animator
    };
    const std::vector<Case> cases = {{"2.35 s", 2.35}, {"0.5 s", 0.5}, {"no animator", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::VirtualHost host;
        engine::SceneObject& logo = host.GetWorld().CreateObject("Splash");
        if (c.length > 0) logo.AddComponent<engine::Animator>().SetController(OneShot(c.length));
        auto& splash = logo.AddComponent<HinoiroLogo>();
        EXPECT_TRUE(splash.IsPlaying);
        const std::optional<double> hidden = SecondsUntilHidden(host, logo);
        ASSERT_TRUE(hidden.has_value());
        // Strictly greater also covers the case without an animator: its length is 0, yet the logo
        // must stay up for some time before it hides.
        EXPECT_GT(*hidden, c.length);
        // The first poll after the length; a poll falls due at a frame, so one frame late at most.
        EXPECT_LE(*hidden, c.length + HinoiroLogo::PollSeconds + 1.0 / 60 + 1e-6);
        EXPECT_FALSE(splash.IsPlaying);
    }
}

TEST(HinoiroLogo, PlaysOncePerRunAndPlayOnlyRaisesTheFlag) {
    engine::VirtualHost host;
    engine::SceneObject& first = host.GetWorld().CreateObject("Splash");
    first.AddComponent<engine::Animator>().SetController(OneShot(0.5));
    first.AddComponent<HinoiroLogo>();
    ASSERT_TRUE(SecondsUntilHidden(host, first).has_value());

    // A scene loaded again in the same run brings a second logo: it does not play.
    engine::SceneObject& again = host.GetWorld().CreateObject("Splash2");
    again.AddComponent<engine::Animator>().SetController(OneShot(0.5));
    auto& second = again.AddComponent<HinoiroLogo>();
    // No frame has run since the component was added, so the second logo switches its object off
    // while being added, not at a later poll.
    EXPECT_FALSE(again.ActiveSelf());
    EXPECT_FALSE(second.IsPlaying);
    second.Play();
    EXPECT_TRUE(second.IsPlaying);
    // One second is twice the 0.5 s clip, long enough to show that Play does not bring the object
    // back.
    host.RunSeconds(1);
    EXPECT_FALSE(again.ActiveSelf());

    // Another run (World) plays its own.
    engine::VirtualHost next;
    engine::SceneObject& own = next.GetWorld().CreateObject("Splash");
    own.AddComponent<HinoiroLogo>();
    EXPECT_TRUE(own.ActiveSelf());

    // A host that starts past the splash.
    engine::VirtualHost past;
    // The mark has to be set before the component is added, because the logo decides at that
    // moment whether it plays.
    HinoiroLogo::MarkPlayed(past.GetWorld());
    engine::SceneObject& skipped = past.GetWorld().CreateObject("Splash");
    skipped.AddComponent<HinoiroLogo>();
    EXPECT_FALSE(skipped.ActiveSelf());
}

TEST(MainScene, ThePointerGoingDownMovesTheTapEffectThereAndPlaysIt) {
    engine::VirtualHost host;
    engine::World& world = host.GetWorld();
    // A known seed lets the last check compare the world's next draw with the first draw of a
    // fresh generator seeded with 7. One draw taken from the shared generator by the effects would
    // shift the sequence.
    engine::Installed<engine::Random> seeded{world, std::make_unique<engine::Random>(7)};
    engine::SceneObject& effectObject = world.CreateObject("TapEffect");
    auto& effect = effectObject.AddComponent<engine::ParticleEffect>();
    effect.SetBurst(4);
    effect.SetDuration(0.1f);
    // The child effect is never assigned to MainScene. It is there to show that playing the parent
    // effect also starts the effects below it.
    auto& child = effectObject.CreateChild("Sparks").AddComponent<engine::ParticleEffect>();
    world.CreateObject("MainScene").AddComponent<MainScene>().tapEffect = effect;
    host.Step();
    EXPECT_FALSE(effect.IsPlaying());

    world.GetInput().Feed(true, {120, -340});
    host.Step();
    EXPECT_EQ(effectObject.WorldPosition().x, 120);
    EXPECT_EQ(effectObject.WorldPosition().y, -340);
    EXPECT_TRUE(effect.IsPlaying());
    EXPECT_TRUE(child.IsPlaying());

    // Held and moved: no new touch, the effect stays where the finger went down.
    world.GetInput().Feed(true, {-50, 60});
    host.Step(20);
    EXPECT_EQ(effectObject.WorldPosition().x, 120);
    // The release is needed because a touch counts when the pointer goes down, not when it moves.
    // Without this step the next feed would be the same held touch and the effect would stay at x
    // = 120.
    world.GetInput().Feed(false, {-50, 60});
    host.Step();
    world.GetInput().Feed(true, {-50, 60});
    host.Step();
    EXPECT_EQ(effectObject.WorldPosition().x, -50);
    EXPECT_EQ(effectObject.WorldPosition().y, 60);
    EXPECT_FALSE(effect.Particles().empty());

    // The sparks drew from their own randomness: the run's next draw is its first.
    EXPECT_EQ(engine::Random::Of(world).Next(), engine::Random(7).Next());
}

TEST(ImageNativeAd, ShowsTheFirstPictureAndTheHeadlineOnlyWhenAnAdvertWithAPictureCame) {
    struct Case {
        const char* what;
        std::optional<services::NativeAd> ad;  // nullopt: the request fails
        bool shown;
    };
    // Four pixels of four bytes each make the 16 bytes. Their content does not matter, since the
    // check below compares the texture itself.
    auto picture = engine::Texture::Create("Ad", 2, 2, std::vector<uint8_t>(2 * 2 * 4, 200));
    const std::vector<Case> cases = {
        {"an advert", services::NativeAd{{picture}, "春の新作"}, true},
        {"a failed request", std::nullopt, false},
        {"an advert without pictures", services::NativeAd{{}, "春の新作"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::VirtualHost host;
        engine::LogCapture log;
        engine::World& world = host.GetWorld();
        auto client = std::make_unique<services::ScriptedAdClient>();
        client->SetNativeAd(c.ad);
        // Taken before the client is moved into the manager. The move hands over the pointer and
        // not the object, so this reference stays valid while the manager keeps the client.
        services::ScriptedAdClient& ads = *client;
        world.CreateObject("AdManager")
            .AddComponent<Scripts::AdManager>()
            .SetClient(std::move(client));
        engine::SceneObject& box = world.CreateObject("NativeAd");
        auto& image = box.CreateChild("Picture").AddComponent<engine::Image>();
        auto& text = box.CreateChild("Headline").AddComponent<engine::TextLabel>();
        auto& view = box.AddComponent<ImageNativeAd>();
        view._nativeAdImage = image;
        view._nativeAdText = text;
        view._adUnitId = "native-title";

        host.Step();
        // The result comes through the main-thread queue: the widgets wait for it hidden.
        EXPECT_FALSE(image.Enabled());
        EXPECT_FALSE(text.Enabled());
        // Two more frames let the queued result reach the view. A failed request leaves the
        // widgets in the state already seen, so the request count below proves that one was made.
        host.Step(2);
        EXPECT_EQ(ads.NativeRequests(), 1u);
        EXPECT_EQ(ads.LastNativeUnitId(), "native-title");
        EXPECT_EQ(image.Enabled(), c.shown);
        EXPECT_EQ(text.Enabled(), c.shown);
        // A view is registered only for an advert that is shown; one that came without a picture
        // must not register.
        EXPECT_EQ(ads.NativeViewRegistrations(), c.shown ? 1u : 0u);
        if (c.shown) {
            ASSERT_NE(image.GetSprite(), nullptr);
            EXPECT_EQ(image.GetSprite()->GetTexture(), picture);
            EXPECT_EQ(text.Text(), "春の新作");
        } else {
            EXPECT_EQ(image.GetSprite(), nullptr);
        }
    }
}

// The bundled game through its session, at its title.
class AutoStartSession : public ::testing::Test {
protected:
    // Leaves each test with the session running and the title open. A fatal failure here keeps
    // GoogleTest from running the test body, which is why the tests use both pointers without
    // checking them.
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(session_.Start(&error)) << error;
        host_.Step();
        title_ = host_.GetWorld().FindObjectOfType<TitleView>(true);
        autoStart_ = host_.GetWorld().FindObjectOfType<AutoStartGame>(true);
        ASSERT_NE(title_, nullptr);
        ASSERT_NE(autoStart_, nullptr);
        ASSERT_TRUE(test::StepUntil(host_, [this] { return title_->IsOpen(); }));
    }

    // The order of these members matters. The session is built from the host's world and the save
    // folder's path, so both must be declared before it, and they are then destroyed after it.
    test::TempFolder saves_;
    engine::VirtualHost host_;
    app::GameSession session_{
        host_.GetWorld(),
        test::Game(std::filesystem::path(NOVEL_SOURCE_DIR) / "data", saves_.Path())};
    TitleView* title_ = nullptr;
    AutoStartGame* autoStart_ = nullptr;
};

TEST_F(AutoStartSession, TheDemoShipsItSwitchedOffSoAnIdleTitleStays) {
    EXPECT_FALSE(autoStart_->Enabled());
    // Two simulated minutes without input, to show that the disabled component does not count.
    host_.RunSeconds(120);
    EXPECT_TRUE(title_->IsOpen());
}

TEST_F(AutoStartSession, ALimitOfZeroStartsANewGameAtTheSecondFrame) {
    // The limit is set before enabling so that the very first counted frame already sees it. Even
    // 0 does not fire in that frame; the start comes one frame later.
    autoStart_->timeLimit = 0;
    autoStart_->SetEnabled(true);
    host_.Step();
    EXPECT_TRUE(title_->IsOpen()) << "the first frame only counts";
    host_.Step();
    EXPECT_FALSE(title_->IsOpen());
    ASSERT_NE(session_.Engine(), nullptr);
    EXPECT_TRUE(session_.Engine()->IsPlaying());
    // Further frames show that the start holds: the title does not come back and the scenario goes
    // on playing.
    host_.Step(10);
    EXPECT_FALSE(title_->IsOpen());
    EXPECT_TRUE(session_.Engine()->IsPlaying());
}

TEST_F(AutoStartSession, EnablingAgainCountsFromZero) {
    autoStart_->timeLimit = 1.0f;
    autoStart_->SetEnabled(true);
    host_.RunSeconds(0.8);
    autoStart_->SetEnabled(false);
    autoStart_->SetEnabled(true);
    host_.RunSeconds(0.8);
    EXPECT_TRUE(title_->IsOpen());
    // Without the restart the count would have been 0.8 + 0.8 = 1.6 s, past the limit of 1, and
    // the title would already be closed. Counted from the second enabling it goes from 0.8 to 1.1
    // s, so the limit is crossed only in this stretch.
    host_.RunSeconds(0.3);
    EXPECT_FALSE(title_->IsOpen());
}

}  // namespace
