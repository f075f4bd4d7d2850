// The small hooks: the version marker, the parameter test, the jump button and the page events.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/chapters/SampleCheckVersionNewer.h"
#include "game/chapters/SampleJumpButton.h"
#include "game/chapters/SamplePageEvent.h"
#include "game/chapters/SampleParam.h"
#include "platform/engine/Button.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "scenario/ScenarioEngineFixture.h"

namespace {

// A false start value matters to the tests: a flag that reads true later must have been written by
// the component under test.
scenario::ParamDeclaration Bool(std::string name) {
    return {std::move(name), scenario::ParamValue(false), scenario::ParamFile::Default};
}

struct ScenarioHooks : test::EngineFixture {
    // An undeclared name gives nullopt, which differs from a declared flag that is false.
    std::optional<bool> Flag(std::string_view name) { return engine->Params().GetBool(name); }
};

TEST_F(ScenarioHooks, TheVersionMarkerIsSetWheneverTheEngineClears) {
    Boot({{"*Start"}, test::Line("はじめ"), {"*Later"}, test::Line("あと")},
         test::Params({Bool(SampleCheckVersionNewer::VersionMarker)}));
    auto& check = host.GetWorld().CreateObject("Check").AddComponent<SampleCheckVersionNewer>();
    host.Step();  // it starts
    // Starting the component writes nothing; the marker waits for a clear.
    EXPECT_EQ(Flag(SampleCheckVersionNewer::VersionMarker), false);
    // A new game puts the per-save parameters back to their defaults, then clears.
    ASSERT_TRUE(engine->StartGame("Start"));
    EXPECT_EQ(Flag(SampleCheckVersionNewer::VersionMarker), true);
    // Put back to false by hand, so that the true below can only come from the bare Clear and not
    // from the new game before it.
    engine->Params().SetBool(SampleCheckVersionNewer::VersionMarker, false);
    engine->Clear();
    EXPECT_EQ(Flag(SampleCheckVersionNewer::VersionMarker), true);
    EXPECT_TRUE(check.IsInit());
    EXPECT_TRUE(log.Errors().empty());
}

TEST_F(ScenarioHooks, WithoutTheMarkerInTheDataAClearWritesNothing) {
    Boot({{"*Start"}, test::Line("はじめ")});
    host.GetWorld().CreateObject("Check").AddComponent<SampleCheckVersionNewer>();
    host.Step();
    ASSERT_TRUE(engine->StartGame("Start"));
    // A write to an undeclared parameter would have logged an error.
    EXPECT_TRUE(log.Errors().empty());
}

TEST_F(ScenarioHooks, ParamTestSetsFlag1WhenTheDataHasIt) {
    for (bool declared : {true, false}) {
        // Each round has its own host and engine, so the flag declared in the first cannot be
        // found in the second, and the component has just one engine to work with.
        engine::VirtualHost caseHost;
        engine::LogCapture caseLog;
        auto& e =
            caseHost.GetWorld().CreateObject("Engine").AddComponent<scenario::ScenarioEngine>();
        e.Boot({test::StorySheet({{"*Start"}})},
               declared ? test::Params({Bool("flag1")}) : scenario::ScenarioParams(), {});
        auto& param = caseHost.GetWorld().CreateObject("Param").AddComponent<SampleParam>();
        // Called before the host has stepped at all, so ParamTest must manage without a frame
        // having passed since the component was added.
        param.ParamTest();
        // Without the declaration the flag stays absent: ParamTest neither creates it nor logs an
        // error for it.
        EXPECT_EQ(e.Params().GetBool("flag1"), declared ? std::optional<bool>(true) : std::nullopt);
        EXPECT_TRUE(caseLog.Errors().empty()) << declared;
    }
}

TEST_F(ScenarioHooks, TheJumpButtonGoesToItsLabelKeepingTheState) {
    scenario::ParamDeclaration money{"Money", scenario::ParamValue(int32_t{0}),
                                     scenario::ParamFile::Default};
    Boot({{"*Start"}, {"Param", "Money = 5"}, test::Line("はじめ"), {"*Park"}, test::Line("公園")},
         test::Params({money}));
    engine::SceneObject& object = host.GetWorld().CreateObject("Jump");
    auto& button = object.AddComponent<engine::Button>();
    auto& jump = object.AddComponent<SampleJumpButton>();
    // The label is given without the star that marks it in the sheet: "Park" leads to the row
    // "*Park".
    jump.scenarioLabel = "Park";
    ASSERT_TRUE(engine->StartGame("Start"));
    host.Step();
    ASSERT_EQ(engine->Page().Text(), "はじめ");
    ASSERT_TRUE(button.Press());
    host.Step();
    EXPECT_EQ(engine->Page().Text(), "公園");
    // Money starts at 0 and is set to 5 only by a row under Start. Going to Park as a new game
    // would have put it back to 0.
    EXPECT_EQ(Int("Money"), 5);
}

TEST_F(ScenarioHooks, PageEventsAreLoggedAsTheyHappen) {
    Boot({{"*Start"}, test::Line("あいう")});
    engine->Page().SetTextSpeed(60.0f);  // one character a frame
    host.GetWorld().CreateObject("PageEvents").AddComponent<SamplePageEvent>();
    // The listener has to be running before StartGame, or the beginning of the first page would
    // pass unheard.
    host.Step();  // it starts
    ASSERT_TRUE(engine->StartGame("Start"));
    // Three characters at one a frame need about three frames; ten leave room for the end event.
    host.Step(10);
    std::vector<std::string> lines;
    for (const auto& line : log.Lines())
        if (line.text.starts_with("On")) lines.push_back(line.text);
    // Fatal on purpose: front and back need a line that exists, and the size minus 2 below is
    // unsigned and would wrap round for a shorter list.
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines.front(), "OnBeginText");
    EXPECT_EQ(lines.back(), "OnEndText");
    // One begin and one end leave size minus 2 lines between them, and all of those must be text
    // changes. A second begin or end would make the count fall short.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "OnChangeText"), lines.size() - 2);
}

}  // namespace
