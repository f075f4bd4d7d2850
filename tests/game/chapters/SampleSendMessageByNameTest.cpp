/*
 * Runs small stories that send a named method to an object called Hooks and checks what the
 * component does with it. HookStory builds the object, boots a three-row story and sets r after
 * the send row, so the frame in which r becomes 1 tells how long the story was held. The other
 * tests read the log, or write and read the component's save record directly. The last one takes
 * the advert flag through a real save slot, with the engine, the saves and the hooks in one world.
 */
#include "game/chapters/SampleSendMessageByName.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "engine/TempFolder.h"
#include "platform/engine/Database.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/VirtualHost.h"
#include "platform/engine/World.h"
#include "platform/scenario/saves/ScenarioSaves.h"
#include "scenario/ScenarioEngineFixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A story with the hooks' object, on its own host.
struct HookStory {
    engine::VirtualHost host;
    engine::LogCapture log;
    scenario::ScenarioEngine* engine = nullptr;
    SampleSendMessageByName* hooks = nullptr;

    // An undeclared r gives -999, which can be mistaken neither for its start value 0 nor for the
    // 1 the story sets.
    int Int(std::string_view name) { return engine->Params().GetInt(name).value_or(-999); }

    // The hooks' object, then a story that sends `method` with `arg3` and sets r after it.
    void Send(const std::string& method, const std::string& arg3) {
        hooks = &host.GetWorld().CreateObject("Hooks").AddComponent<SampleSendMessageByName>();
        scenario::ParamDeclaration r{"r", scenario::ParamValue(int32_t{0}),
                                     scenario::ParamFile::Default};
        engine = &host.GetWorld()
                      .CreateObject("ScenarioEngine")
                      .AddComponent<scenario::ScenarioEngine>();
        engine->Boot(
            {test::StorySheet(
                {{"*Start"}, {"SendMessageByName", "Hooks", method, arg3}, {"Param", "r = 1"}})},
            test::Params({r}), {});
        // Boot errors are reported without stopping the helper, so a broken sheet is named in the
        // output next to the check that fails because of it.
        for (const std::string& e : engine->BootErrors()) ADD_FAILURE() << e;
        engine->StartGame("Start");
    }
    // Frames until r is set, the frame of the row included; -1 past `limit`.
    int FramesUntilItGoesOn(int limit) {
        // Steps before it looks, so the smallest answer is 1: the row ran and the story went on
        // within a single frame.
        for (int frame = 1; frame <= limit; ++frame) {
            host.Step();
            if (Int("r") == 1) return frame;
        }
        return -1;
    }
};

TEST(SampleSendMessageByName, TestWaitHoldsTheStoryForItsSeconds) {
    struct Case {
        std::string arg3;
        int seconds;
    };
    // Empty, zero and negative arguments all mean no wait, so r is set in the first frame. Only
    // "2" holds the story.
    for (const Case& c : std::vector<Case>{{"", 0}, {"0", 0}, {"2", 2}, {"-1", 0}}) {
        HookStory t;
        t.Send("TestWait", c.arg3);
        const int frames = t.FramesUntilItGoesOn(600);
        SCOPED_TRACE("Arg3 '" + c.arg3 + "'");
        if (c.seconds == 0) {
            EXPECT_EQ(frames, 1);  // the frame of the row
        } else {
            // 60 frames a second; the story may go on in the frame after the last check.
            EXPECT_GE(frames, c.seconds * 60);
            EXPECT_LE(frames, c.seconds * 60 + 1);
        }
        // What is left goes to the log once a check, the first in the frame of the row.
        std::vector<double> left;
        for (const auto& line : t.log.Lines()) {
            size_t used = 0;
            try {
                const double seconds = std::stod(line.text, &used);
                // Keeps only lines that are a number from end to end. stod stops at the first
                // character it cannot use, so "2 left" would parse as 2 with one character used
                // out of six and is dropped here. Lines that do not begin with a number throw and
                // are skipped.
                if (used == line.text.size()) left.push_back(seconds);
            } catch (const std::exception&) {
            }
        }
        ASSERT_FALSE(left.empty());
        // The first value is the argument itself, before any time is taken off, so "-1" is logged
        // as -1. The empty argument is handled apart because stod throws on an empty string.
        EXPECT_DOUBLE_EQ(left.front(), c.arg3.empty() ? 0.0 : std::stod(c.arg3));
        // One check a frame: 120 or 121 values for two seconds, and exactly one when there is no
        // wait, as both bounds are then 1.
        EXPECT_GE(left.size(), static_cast<size_t>(std::max(1, c.seconds * 60)));
        EXPECT_LE(left.size(), static_cast<size_t>(std::max(1, c.seconds * 60 + 1)));
        // Strictly falling: a repeated value would mean a check in which no time was taken off.
        for (size_t i = 1; i < left.size(); ++i) EXPECT_LT(left[i], left[i - 1]);
        EXPECT_TRUE(t.log.Errors().empty());
    }
}

TEST(SampleSendMessageByName, ANewGameStartsTheWaitAfresh) {
    HookStory t;
    t.Send("TestWait", "10");
    // 300 frames is five of the ten seconds. If the rest of the old wait were carried over, the
    // new game would go on after about 300 frames instead of the 600 expected below.
    t.host.Step(300);
    EXPECT_EQ(t.Int("r"), 0);
    ASSERT_TRUE(t.engine->StartGame("Start"));
    // The row waits its ten seconds again: what was left of the old wait does not count.
    const int frames = t.FramesUntilItGoesOn(1200);
    EXPECT_GE(frames, 600);
    EXPECT_LE(frames, 601);
}

TEST(SampleSendMessageByName, TestAndTestArgWriteToTheLog) {
    struct Case {
        std::string method, arg3, line;
    };
    // Test writes a fixed line whatever its argument. TestArg writes its argument, and for an
    // empty one the word "arg3" in its place.
    for (const Case& c : std::vector<Case>{{"Test", "x", "SendMessageByName"},
                                           {"TestArg", "こんにちは", "こんにちは"},
                                           {"TestArg", "", "arg3"}}) {
        HookStory t;
        t.Send(c.method, c.arg3);
        t.host.Step();
        EXPECT_EQ(t.Int("r"), 1);
        bool logged = false;
        for (const auto& line : t.log.Lines()) logged = logged || line.text == c.line;
        EXPECT_TRUE(logged) << c.method << " " << c.arg3;
    }
}

TEST(SampleSendMessageByName, SaveRecordIsVersionThenOneByte) {
    struct Case {
        std::string arg3;
        Bytes record;
    };
    // Four zero bytes for the version, then the flag as 1 or 0. An empty argument counts as false.
    for (const Case& c : std::vector<Case>{
             {"true", {0, 0, 0, 0, 1}}, {"false", {0, 0, 0, 0, 0}}, {"", {0, 0, 0, 0, 0}}}) {
        HookStory t;
        t.Send("SetEnableAdvertise", c.arg3);
        t.host.Step();
        // Compared as whole records, so an extra byte or a different width of the version fails as
        // well.
        EXPECT_EQ(t.hooks->WriteSaveData(), c.record) << "Arg3 '" << c.arg3 << "'";
        EXPECT_EQ(t.hooks->SaveDataKey(), "SampleSendMessageByName");
    }
}

TEST(SampleSendMessageByName, ReadingARecord) {
    struct Case {
        Bytes record;
        bool before, ok, after;
        std::vector<std::string> errors;
    };
    const std::string unsupported = "このセーブデータ（バージョン1）は読み込めません。";
    // The version is looked at before the flag byte. An unknown version logs one error, leaves the
    // flag alone and still counts as read, even with no flag byte behind it. A known version
    // without its flag byte, or a record too short to hold a version, returns false, leaves the
    // flag alone and logs nothing.
    const std::vector<Case> cases = {
        {{0, 0, 0, 0, 1}, false, true, true, {}},
        {{0, 0, 0, 0, 0}, true, true, false, {}},
        {{1, 0, 0, 0, 0}, true, true, true, {unsupported}},
        {{1, 0, 0, 0}, false, true, false, {unsupported}},
        {{0, 0, 0, 0}, true, false, true, {}},
        {{0, 0}, true, false, true, {}},
    };
    for (const Case& c : cases) {
        HookStory t;
        t.Send("Test", "");
        // The starting value is set by hand, opposite to the stored one in the two good records,
        // so a flag that was written can be told from one left as it was.
        t.hooks->isAdOpen = c.before;
        EXPECT_EQ(t.hooks->ReadSaveData(c.record), c.ok) << testing::PrintToString(c.record);
        EXPECT_EQ(t.hooks->isAdOpen, c.after) << testing::PrintToString(c.record);
        EXPECT_EQ(t.log.Errors(), c.errors);
    }
}

TEST(SampleSendMessageByName, TheEngineClearPutsTheAdvertFlagBack) {
    HookStory t;
    t.Send("SetEnableAdvertise", "true");
    t.host.Step();
    ASSERT_TRUE(t.hooks->isAdOpen);
    t.engine->Clear();
    EXPECT_FALSE(t.hooks->isAdOpen);
}

TEST(SampleSendMessageByName, TheFlagGoesIntoASaveAndComesBackWithIt) {
    test::TempFolder folder;
    engine::Database db(folder.Path() / "novel.db");
    engine::VirtualHost host;
    engine::LogCapture log;
    engine::SceneObject& object = host.GetWorld().CreateObject("Engine");
    auto& engine = object.AddComponent<scenario::ScenarioEngine>();
    engine.Page().SetTextSpeed(0.0f);
    auto& saves = object.AddComponent<scenario::ScenarioSaves>();
    ASSERT_TRUE(saves.Open(engine, db));
    auto& hooks = host.GetWorld().CreateObject("Hooks").AddComponent<SampleSendMessageByName>();
    // Start never touches the flag and Open sets it before its first page, so the label chosen
    // decides the value.
    engine.Boot({test::StorySheet({{"*Start"},
                                   test::Line("はじめ"),
                                   {"*Open"},
                                   {"SendMessageByName", "Hooks", "SetEnableAdvertise", "true"},
                                   test::Line("ひらいた")})},
                {}, {});
    ASSERT_TRUE(engine.StartGame("Open"));
    host.Step();
    ASSERT_TRUE(hooks.isAdOpen);
    ASSERT_TRUE(saves.SaveSlot(1));

    // The new game has to bring the flag back to false first. Otherwise the true seen after
    // LoadSlot could simply be left over from before the save, and would not prove that the record
    // was read.
    ASSERT_TRUE(engine.StartGame("Start"));
    host.Step();
    EXPECT_FALSE(hooks.isAdOpen);
    ASSERT_TRUE(saves.LoadSlot(1));
    // Read with no step in between: the flag is restored within LoadSlot itself.
    EXPECT_TRUE(hooks.isAdOpen);
    EXPECT_TRUE(log.Errors().empty());
}

}  // namespace
