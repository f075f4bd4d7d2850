// Two Worlds alive in one process, as in a test that restarts the game or a host that keeps
// the old World until the new one runs: what one World subscribes, loads or installs is never
// seen from the other.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/GameTypes.h"
#include "game/dialogs/Dialog.h"
#include "game/dialogs/DialogTemplateCache.h"
#include "platform/engine/Component.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/engine/VirtualHost.h"
#include "platform/rx/Sources.h"
#include "platform/scenario/commands/CommandParser.h"
#include "platform/services/ScriptedAnalytics.h"
#include "platform/services/Services.h"

namespace {

// Members are destroyed in reverse order, so b goes before a, as Worlds require. Swapping the two
// would also change which World the tests find current.
struct TwoWorlds : ::testing::Test {
    engine::VirtualHost a;
    engine::VirtualHost b;  // made last: current between frames
};

// The timer is made inside a UI event, which runs in a frame of a, so it has to follow that
// World's clock although b is current outside frames.
TEST_F(TwoWorlds, ATimerSubscribedInAFrameRunsOnThatWorldsClock) {
    std::vector<double> fired;
    rx::Subscription timer;
    a.GetWorld().PostUiEvent([&] {
        timer = rx::Timer(1.0).Subscribe(
            [&](int64_t) { fired.push_back(a.GetWorld().Clock().seconds); });
    });
    a.Step();
    b.RunSeconds(2.0);
    EXPECT_TRUE(fired.empty()) << "the other World's frames do not move it";
    a.RunSeconds(1.0);
    ASSERT_EQ(fired.size(), 1u);
    // The subscription happens in the first frame, at 1/60 s, and the timer adds one second to
    // that.
    EXPECT_NEAR(fired[0], 1.0 + 1.0 / 60, 1e-6);
}

// The event from_b is sent while b is current, so it misses the recorder installed in a and only
// reaches the log.
TEST_F(TwoWorlds, ServicesInstalledInOneAreNotSeenFromTheOther) {
    engine::LogCapture log;
    services::ScriptedAnalytics events;
    engine::Installed<services::Analytics> installed(a.GetWorld(), events);
    EXPECT_FALSE(services::Services::HasAnalytics()) << "b is current";
    services::Services::Events().LogEvent("from_b");
    // Posted, not called directly, so that it runs inside a's frame with a current.
    a.GetWorld().PostUiEvent([] { services::Services::Events().LogEvent("from_a"); });
    a.Step();
    b.Step();
    ASSERT_EQ(events.Events().size(), 1u);
    EXPECT_EQ(events.Events()[0].name, "from_a");
    EXPECT_TRUE(log.Contains("event from_b"));
}

TEST_F(TwoWorlds, ADialogTemplateCachedForOneIsLoadedAfreshForTheOther) {
    test::GameTypes types;
    const auto root = std::filesystem::path(NOVEL_SOURCE_DIR) / "data/templates";
    engine::Resources resourcesA(root, a.GetWorld(), types.registry);
    engine::Resources resourcesB(root, b.GetWorld(), types.registry);
    // One static cache serves both Worlds, so Cached has to answer for the World that is current
    // when it is asked.
    static DialogTemplateCache cache =
        DialogTemplateCache::Of<Dialog>(Dialog::TemplatePath, "Dialog");
    engine::SceneObject& parent = a.GetWorld().CreateObject("Canvas");

    std::vector<engine::Handle<Dialog>> shown;
    rx::Subscription show;
    {
        // Makes a current for this block only; b is current again once it closes.
        engine::World::CurrentScope inA(a.GetWorld());
        EXPECT_EQ(engine::Resources::Current(), &resourcesA);
        show = cache.Show<Dialog>(parent, [](Dialog&) {}).Subscribe([&](Dialog* d) {
            shown.emplace_back(d);
        });
    }
    // The template is read on a loader thread in real time, so the test runs frames of a until the
    // dialog arrives.
    ASSERT_TRUE(test::StepUntil(a, [&] { return !shown.empty(); }));
    {
        engine::World::CurrentScope inA(a.GetWorld());
        EXPECT_TRUE(cache.Cached());
    }
    EXPECT_EQ(engine::Resources::Current(), &resourcesB);
    EXPECT_FALSE(cache.Cached()) << "b has loaded nothing";
}

// Appends one custom-command factory when it wakes.
struct FactoryOwner : engine::Component {
    // The factory does nothing, as only the count matters.
    void Awake() override {
        scenario::CommandParser::AppendCustomCommandFactory(
            *this,
            [](const std::string&, const scenario::CommandRow&, const scenario::SettingSheets&,
               std::unique_ptr<scenario::ScenarioCommand>&) {});
    }
};

// The component is added while b is current, yet its factory must count for a, the World it lives
// in.
TEST_F(TwoWorlds, CommandFactoriesAreTheirWorldsOwn) {
    a.GetWorld().CreateObject("Commands").AddComponent<FactoryOwner>();
    EXPECT_EQ(scenario::CommandParser::CustomCommandFactoryCount(), 0u) << "b is current";
    engine::World::CurrentScope inA(a.GetWorld());
    EXPECT_EQ(scenario::CommandParser::CustomCommandFactoryCount(), 1u);
}

}  // namespace
