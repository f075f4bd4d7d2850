// The eye-blink scheduler and the lip-sync driver on the virtual clock, through small
// recorders: when blinks come and how they chain, and when the driver's hooks run for typed
// text and for a playing voice.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Random.h"
#include "platform/engine/VirtualHost.h"
#include "platform/engine/World.h"
#include "platform/engine/WorldContext.h"
#include "platform/scenario/characters/EyeBlinkScheduler.h"
#include "platform/scenario/characters/LipSyncDriver.h"
#include "platform/scenario/runtime/ScenarioEngine.h"
#include "platform/scenario/runtime/ScenarioServices.h"
#include "platform/scenario/stage/RecordingSoundPlayer.h"
#include "platform/scenario/stage/SoundManager.h"

namespace {

// Records the frame-clock second of every blink; a blink lasts one frame.
class BlinkRecorder : public scenario::EyeBlinkScheduler {
public:
    // Seconds on the world's clock, in blink order. The tests compare neighbouring entries, so one
    // must be pushed at the start of each blink.
    std::vector<double> blinks;

protected:
    // The time is taken before the one-frame wait and `onComplete` runs after it. That frame is
    // therefore part of the gap to the next recorded blink.
    engine::Routine CoEyeBlink(std::function<void()> onComplete) override {
        blinks.push_back(GetWorld().Clock().seconds);
        co_await engine::WaitForNextFrame{};
        onComplete();
    }
};

// Member order matters: `host` must exist before the generator is installed in its world, and the
// generator comes before the component, so it is in place when the first wait is drawn.
struct BlinkRun {
    explicit BlinkRun(uint64_t seed)
        : seeded(host.GetWorld(), std::make_unique<engine::Random>(seed)) {}
    engine::VirtualHost host;
    engine::Installed<engine::Random> seeded;
    BlinkRecorder& blink = host.GetWorld().CreateObject("Eye").AddComponent<BlinkRecorder>();
};

TEST(EyeBlinkScheduler, WaitsAreDrawnFromTheIntervalAndChainForever) {
    for (uint64_t seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(seed);
        BlinkRun run(seed);
        // With no double blinks, each gap is exactly one drawn wait.
        run.blink.DoubleBlinkChance = 0.0;
        run.host.RunSeconds(120.0);  // Start began the one chain
        // Keeps the loop below from passing on an empty or nearly empty list.
        ASSERT_GE(run.blink.blinks.size(), 20u);
        // Starting from zero holds the first blink to the same bounds as the later gaps.
        double last = 0.0;
        for (double at : run.blink.blinks) {
            // The next wait starts a frame after the blink; waits resume on a frame boundary.
            EXPECT_GE(at - last, 2.0 - 1e-9);
            // Six seconds plus two frames, about 6.033: one frame for the blink itself and one for
            // rounding up to a frame boundary. The tiny term absorbs floating-point error.
            EXPECT_LE(at - last, 6.0 + 2.0 / 60.0 + 1e-9);
            last = at;
        }
    }
}

TEST(EyeBlinkScheduler, ADoubleBlinkFollowsAtOnceButNeverAThird) {
    BlinkRun run(7);
    run.blink.DoubleBlinkChance = 1.0;
    run.host.RunSeconds(60.0);
    const std::vector<double>& b = run.blink.blinks;
    ASSERT_GE(b.size(), 6u);
    // Steps pair by pair: entries 0 and 1, then 2 and 3. A last blink whose partner has not come
    // yet is left out.
    for (size_t i = 0; i + 1 < b.size(); i += 2) {
        EXPECT_LE(b[i + 1] - b[i], 3.0 / 60.0) << "the second blink of pair " << i / 2;
        // The gap from the end of one pair to the start of the next shows that the second blink
        // did not set off a third.
        if (i + 2 < b.size()) {
            EXPECT_GE(b[i + 2] - b[i + 1], 2.0 - 1e-9) << "then a full wait";
        }
    }
}

TEST(EyeBlinkScheduler, EachStartAddsAChainAndStoppingRoutinesEndsThemAll) {
    BlinkRun run(11);
    run.blink.DoubleBlinkChance = 0.0;
    // Equal bounds make every wait three seconds, so the number of blinks can be checked exactly.
    run.blink.IntervalMin = run.blink.IntervalMax = 3.0;
    run.host.Step();  // Start: one chain
    run.blink.StartWaiting();
    // Enough for both chains to blink once at about three seconds, too short for a second blink
    // near six.
    run.host.RunSeconds(3.1);
    EXPECT_EQ(run.blink.blinks.size(), 2u) << "two chains, one blink each";
    run.blink.StopAllRoutines();
    // Ten seconds would hold several more three-second waits if either chain were still alive.
    run.host.RunSeconds(10.0);
    EXPECT_EQ(run.blink.blinks.size(), 2u);
}

// Records its hooks; the frame routine counts its turns.
class MouthRecorder : public scenario::LipSyncDriver {
public:
    std::vector<std::string> hooks;
    int turns = 0;

protected:
    void OnStartLipSync() override {
        hooks.push_back("start");
        StartLipSyncRoutine();
    }
    void OnStopLipSync() override {
        hooks.push_back("stop");
        StopLipSyncRoutine();
    }
    engine::Routine CoUpdateLipSync() override {
        // The loop also ends by itself once playing stops. The turn is counted before the wait, so
        // entering the routine counts at once.
        while (IsPlaying()) {
            ++turns;
            co_await engine::WaitForNextFrame{};
        }
    }
};

// The tests only flip `typing`; the subscription passes it on whenever the driver asks for its
// text state. The subscription is declared last because it needs `mouth` and captures `this`, and
// so it is destroyed first.
struct LipSyncRun : ::testing::Test {
    engine::VirtualHost host;
    MouthRecorder& mouth = host.GetWorld().CreateObject("Velna").AddComponent<MouthRecorder>();
    bool typing = false;
    rx::Subscription check = mouth.OnCheckTextLipSync().Subscribe(
        [this](scenario::LipSyncDriver* driver) { driver->SetTextLipSync(typing); });
};

TEST_F(LipSyncRun, HooksRunOnTheEdgesOfTheTextSwitch) {
    host.Step(3);
    EXPECT_TRUE(mouth.hooks.empty());
    typing = true;
    host.Step(10);
    EXPECT_EQ(mouth.hooks, (std::vector<std::string>{"start"})) << "once, not every frame";
    EXPECT_TRUE(mouth.IsPlaying());
    // Nine of ten frames leaves one frame of slack for the start.
    EXPECT_GE(mouth.turns, 9) << "the frame routine runs while it plays";
    typing = false;
    host.Step();
    EXPECT_EQ(mouth.hooks, (std::vector<std::string>{"start", "stop"}));
    const int stopped = mouth.turns;
    host.Step(5);
    EXPECT_EQ(mouth.turns, stopped) << "the routine stopped with the stop hook";
}

TEST_F(LipSyncRun, CancelStopsAndDisablesUntilPlay) {
    typing = true;
    host.Step(2);
    // The stop hook runs inside `Cancel`, as the list is checked before another step.
    mouth.Cancel();
    EXPECT_EQ(mouth.hooks, (std::vector<std::string>{"start", "stop"}));
    host.Step(5);
    EXPECT_FALSE(mouth.IsPlaying()) << "disabled: the text switch does not count";
    // `typing` is still true, so the next frame after `Play` sees a new start edge.
    mouth.Play();
    host.Step();
    EXPECT_EQ(mouth.hooks, (std::vector<std::string>{"start", "stop", "start"}));
}

TEST_F(LipSyncRun, TheLabelIsTheObjectsNameUntilOneIsSet) {
    EXPECT_EQ(mouth.CharacterLabel(), "Velna");
    mouth.SetCharacterLabel("べるな");
    EXPECT_EQ(mouth.CharacterLabel(), "べるな");
}

TEST_F(LipSyncRun, AVoiceOfItsLabelMovesTheMouthAsLongAsItPlays) {
    engine::World& world = host.GetWorld();
    auto& engine = world.CreateObject("Engine").AddComponent<scenario::ScenarioEngine>();
    auto player = std::make_unique<scenario::RecordingSoundPlayer>(world.Clock());
    // The length must be set before the player is moved into the sound manager. Half a second on
    // the world's clock decides when the voice ends.
    player->SetLength("Voice/velna_001", 0.5);
    auto& sound =
        world.CreateObject("Sound").AddComponent<scenario::SoundManager>(std::move(player));
    scenario::ScenarioServices::Attach(engine, nullptr, &sound);
    mouth.SetCharacterLabel("べるな");

    // The same clip as below under another label, so the label alone makes the difference.
    sound.PlayVoice("Akari", "Voice/velna_001");
    host.Step(3);
    EXPECT_TRUE(mouth.hooks.empty()) << "another character's voice";
    sound.PlayVoice("べるな", "Voice/velna_001");
    host.Step();
    EXPECT_EQ(mouth.hooks, (std::vector<std::string>{"start"}));
    // Outlasts the 0.5 second clip, so the stop edge must have come.
    host.RunSeconds(0.6);
    EXPECT_EQ(mouth.hooks, (std::vector<std::string>{"start", "stop"}));

    // `typing` stays false here, so neither text nor voice may add a third hook.
    mouth.Trigger = scenario::LipSyncDriver::TriggerType::Text;
    sound.PlayVoice("べるな", "Voice/velna_001");
    host.Step(3);
    EXPECT_EQ(mouth.hooks.size(), 2u) << "a text-only driver ignores voices";
}

}  // namespace
