// Read-text marks and the skip that follows them, through the engine's real step: a page
// counts as read once shown whole, the marks outlive a new game, and skip passes read pages
// only, stopping at unread text and at choices.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Input.h"
#include "scenario/ScenarioEngineFixture.h"

namespace {

using test::Line;

struct ReadTextSkipTest : test::EngineFixture {
    // Two read pages, then whatever the story has after them.
    std::vector<test::StoryRow> Story() {
        return {{"*Start"},
                Line("一"),
                Line("二"),
                Line("三"),
                {"Selection", "*A", "", "", "", "", "", "右へ"},
                {"Selection", "*B", "", "", "", "", "", "左へ"},
                {"*A"},
                Line("四"),
                {"EndScenario"},
                {"*B"},
                Line("五"),
                {"EndScenario"}};
    }
    void Start() {
        ASSERT_TRUE(engine->StartGame("Start"));
        host.Step();
    }
    // Plays from the start, tapping `taps` pages away; the one then on show is read too.
    void ReadThrough(int taps) {
        Start();
        for (int i = 0; i < taps; ++i) Tap();
    }
    void Key(engine::Key key) {
        host.GetWorld().GetInput().FeedKey(key, true);
        host.Step();
        host.GetWorld().GetInput().FeedKey(key, false);
        host.Step();
    }
};

TEST_F(ReadTextSkipTest, APageShownWholeStaysReadAcrossNewGames) {
    Boot(Story());
    engine->Page().SetTextSpeed(10.0f);  // one character in 0.1 s: pages type out
    Start();
    EXPECT_FALSE(engine->IsPageRead());
    EXPECT_EQ(engine->ReadText().ReadCount(), 0u) << "a page still typing is not read yet";
    host.RunSeconds(0.2);
    EXPECT_EQ(engine->ReadText().ReadCount(), 1u);
    Tap();  // 二 begins
    Tap();  // shown whole by the tap: read too
    EXPECT_EQ(engine->ReadText().ReadCount(), 2u);

    ASSERT_TRUE(engine->StartGame("Start"));
    host.Step();
    EXPECT_EQ(engine->Page().Text(), "一");
    EXPECT_TRUE(engine->IsPageRead()) << "a new game keeps what was read";
    EXPECT_EQ(engine->ReadText().ReadCount(), 2u);
}

TEST_F(ReadTextSkipTest, SkipPassesReadPagesAndStopsAtTheFirstUnreadOne) {
    Boot(Story());
    ReadThrough(1);  // 一 and 二 read
    ASSERT_EQ(engine->Page().Text(), "二");
    Start();
    engine->SetSkip(true);
    host.Step(2);
    EXPECT_EQ(engine->Page().Text(), "三");
    EXPECT_FALSE(engine->IsSkipMode()) << "skip hands over to the reader at unread text";
    EXPECT_FALSE(engine->IsPageRead());
    host.Step(30);
    EXPECT_EQ(engine->Page().Text(), "三") << "the unread page waits for a tap";
}

TEST_F(ReadTextSkipTest, SkipStopsAtChoicesAndTheSettingSkipsUnreadTextToo) {
    struct Case {
        const char* what;
        int readBefore;
        bool skipUnread;
    };
    for (const Case& c : {Case{"every page read", 2, false}, Case{"skip everything", 0, true}}) {
        SCOPED_TRACE(c.what);
        Boot(Story());
        ReadThrough(c.readBefore);
        Start();
        const size_t readBefore = engine->ReadText().ReadCount();
        engine->SetSkipUnread(c.skipUnread);
        engine->SetSkip(true);
        host.Step(3);
        EXPECT_TRUE(engine->Selections().IsShowing());
        EXPECT_FALSE(engine->IsSkipMode()) << "choices are the player's";
        if (c.skipUnread) {
            EXPECT_EQ(engine->ReadText().ReadCount(), readBefore) << "skipped pages were not read";
        }
        ASSERT_TRUE(engine->Selections().Choose(1));
        host.Step(10);
        EXPECT_EQ(engine->Page().Text(), "五") << "after the choice the story is read again";
        host.GetWorld().Destroy(engine->Owner());  // the next case boots its own engine
        host.Step();
    }
}

TEST_F(ReadTextSkipTest, ControlHeldSkipsReadPagesAndWaitsAtUnreadOnesUntilATap) {
    Boot(Story());
    ReadThrough(0);  // only 一 read
    Start();
    engine::Input& input = host.GetWorld().GetInput();
    input.FeedKey(engine::Key::Control, true);
    host.Step(3);
    EXPECT_EQ(engine->Page().Text(), "二");
    EXPECT_FALSE(engine->IsSkipMode()) << "held, not switched on";
    host.Step(30);
    EXPECT_EQ(engine->Page().Text(), "二") << "still held: an unread page is not passed";
    Tap();
    EXPECT_EQ(engine->Page().Text(), "三");
    input.FeedKey(engine::Key::Control, false);
    host.Step(3);
    EXPECT_EQ(engine->Page().Text(), "三");
}

TEST_F(ReadTextSkipTest, EnterAndSpaceTurnThePageAsATapDoes) {
    Boot(Story());
    engine->Page().SetTextSpeed(10.0f);
    Start();
    Key(engine::Key::Return);  // shows the page whole
    EXPECT_EQ(engine->Page().ShownText(), "一");
    Key(engine::Key::Return);
    EXPECT_EQ(engine->Page().Text(), "二");
    host.RunSeconds(0.2);
    Key(engine::Key::Space);
    EXPECT_EQ(engine->Page().Text(), "三");
    Key(engine::Key::Escape);  // not the page's
    EXPECT_EQ(engine->Page().Text(), "三");
}

TEST_F(ReadTextSkipTest, AutoModeTogglesAndASuspendedStoryStandsStill) {
    Boot(Story());
    engine->SetAutoPageDelay(0.5);
    Start();
    engine->SetAutoMode(true);
    host.RunSeconds(0.6);
    EXPECT_EQ(engine->Page().Text(), "二");
    engine->SetSuspended(true);
    Tap();
    host.RunSeconds(2.0);
    EXPECT_EQ(engine->Page().Text(), "二") << "neither taps nor auto mode turn a held page";
    engine->SetSuspended(false);
    engine->SetAutoMode(false);
    host.RunSeconds(2.0);
    EXPECT_EQ(engine->Page().Text(), "二") << "auto mode off: the page waits";
    engine->SetAutoMode(true);
    host.RunSeconds(0.6);
    EXPECT_EQ(engine->Page().Text(), "三");
}

}  // namespace
