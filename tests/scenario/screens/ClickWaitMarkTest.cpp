// The click-wait mark: hidden while the page is sent, shown and gently moving once it is
// complete, hidden again when the story goes on.
#include "platform/scenario/screens/ClickWaitMark.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/engine/TextLabel.h"
#include "scenario/ScenarioEngineFixture.h"

namespace {

// Runs one spoken line through the engine and follows the mark's label through three phases: page
// being sent, page complete, page closed by a tap. The mark is judged by what it does to its
// object, the label's alpha and the local position, as well as by IsShown.
struct ClickWaitMarkTest : test::EngineFixture {};

TEST_F(ClickWaitMarkTest, ShowsWhenThePageIsCompleteAndBobsUntilTheTap) {
    Boot({{"*Start"}, test::Line("あいうえお"), {"Wait", "10"}});
    engine->Page().SetTextSpeed(10.0f);
    engine::SceneObject& object = host.GetWorld().CreateObject("ClickWait");
    // Place and colour are set before the mark is added; both must come back exactly, so neither
    // is a default value. An alpha of 0.8 tells restoring from merely setting 1.
    object.SetLocalPosition({300, -100});
    auto& label = object.AddComponent<engine::TextLabel>();
    label.SetText("▼");
    label.SetColor({0.66f, 0.22f, 0.37f, 0.8f});
    auto& mark = object.AddComponent<scenario::ClickWaitMark>();
    engine->StartGame("Start");

    host.Step(10);
    EXPECT_TRUE(engine->Page().IsSending());
    EXPECT_FALSE(mark.IsShown());
    EXPECT_EQ(label.GetColor().a, 0.0f) << "hidden while the page is sent";

    host.Step(40);  // all five shown
    ASSERT_FALSE(engine->Page().IsSending());
    EXPECT_TRUE(mark.IsShown());
    EXPECT_FLOAT_EQ(label.GetColor().a, 0.8f) << "the authored alpha comes back";
    std::set<float> heights;
    for (int i = 0; i < 72; ++i) {
        host.Step();
        const float y = object.LocalPosition().y;
        EXPECT_GE(y, -100.0f);
        EXPECT_LE(y, -100.0f + mark._bob + 0.001f);
        EXPECT_EQ(object.LocalPosition().x, 300.0f);
        // A mark standing still would leave one height in the set.
        heights.insert(y);
    }
    EXPECT_GT(heights.size(), 10u) << "it moves over one bob, and only up from its place";

    Tap();
    EXPECT_FALSE(engine->Page().IsOpen());
    EXPECT_FALSE(mark.IsShown());
    EXPECT_EQ(label.GetColor().a, 0.0f);
    // The tap can come at any point of a bob, so hiding has to put the object back too.
    EXPECT_EQ(object.LocalPosition().y, -100.0f);
}

}  // namespace
