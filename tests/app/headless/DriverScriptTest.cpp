/*
 * Checks how script text becomes steps, without playing any. Parse() turns each line into a
 * DriverStep with its kind, words, converted values and line number, or gives no script and an
 * error that begins with the script's name and line. Two tables cover good and bad lines; the
 * other tests look at converted values, line counting and steps added through a
 * DriverStepRegistry. The registry is handed to Parse(), and the steps read from it point back
 * into it.
 */
#include "app/headless/DriverScript.h"

#include <gtest/gtest.h>

#include <set>

namespace app {
namespace {

// A line and what it must become; words holds the values after the step's name, with quotes and
// escapes already removed.
struct GoodLine {
    const char* line;
    StepKind kind;
    std::vector<std::string> words;
};

TEST(DriverScriptTest, ReadsEveryStepOfTheLanguage) {
    const GoodLine cases[] = {
        {"clock 2026-12-23 09:00:05", StepKind::Clock, {"2026-12-23", "09:00:05"}},
        {"wait 1.5", StepKind::Wait, {"1.5"}},
        {"frames 120", StepKind::Frames, {"120"}},
        {"pause 3600", StepKind::Pause, {"3600"}},
        {"restart", StepKind::Restart, {}},
        {"restart 60", StepKind::Restart, {"60"}},
        {"tap はじめから", StepKind::Tap, {"はじめから"}},
        {"tap \"OK then\"", StepKind::Tap, {"OK then"}},
        {"tap-path Ui/TitleScreen/BtnStart", StepKind::TapPath, {"Ui/TitleScreen/BtnStart"}},
        {"type NameField \"さくら みお\"", StepKind::Type, {"NameField", "さくら みお"}},
        {"touch", StepKind::Touch, {}},
        {"drag Ui/List 0 -300", StepKind::Drag, {"Ui/List", "0", "-300"}},
        {"drag List 12.5 40 3", StepKind::Drag, {"List", "12.5", "40", "3"}},
        {"wheel List -2", StepKind::Wheel, {"List", "-2"}},
        {"touch -300 720.5", StepKind::Touch, {"-300", "720.5"}},
        {"ad earlyclose", StepKind::Ad, {"earlyclose"}},
        {"ad interstitial shown", StepKind::Ad, {"interstitial", "shown"}},
        {"start Chapter2", StepKind::Start, {"Chapter2"}},
        {"jump Ending", StepKind::Jump, {"Ending"}},
        {"set CostumeTbl[Cloth01].IsReleased true",
         StepKind::Set,
         {"CostumeTbl[Cloth01].IsReleased", "true"}},
        {"expect Greeting \"a \\\"quoted\\\" \\\\ word\"",
         StepKind::Expect,
         {"Greeting", "a \"quoted\" \\ word"}},
        {"expect-text 春の朝", StepKind::ExpectText, {"春の朝"}},
        {"expect-page typing 春の朝", StepKind::ExpectPage, {"typing", "春の朝"}},
        {"expect-no-text エラー", StepKind::ExpectNoText, {"エラー"}},
        {"expect-notification 3 in 29.5", StepKind::ExpectNotification, {"3", "in", "29.5"}},
        {"expect-notification 3 none", StepKind::ExpectNotification, {"3", "none"}},
        {"expect-event gacha item=Cloth01 cost=300",
         StepKind::ExpectEvent,
         {"gacha", "item=Cloth01", "cost=300"}},
        {"dump", StepKind::Dump, {}},
        {"screenshot out/title.png", StepKind::Screenshot, {"out/title.png"}},
        {"expect-screenshot reference/title.png",
         StepKind::ExpectScreenshot,
         {"reference/title.png"}},
        {"expect-screenshot title.png 2.5", StepKind::ExpectScreenshot, {"title.png", "2.5"}},
        {"echo hello   there # not this", StepKind::Echo, {"hello there"}},
        {"wait 2 # two seconds", StepKind::Wait, {"2"}},
        {"  tap\t\"#1\"  ", StepKind::Tap, {"#1"}},
    };
    for (const GoodLine& c : cases) {
        std::string error;
        auto script = DriverScript::Parse(c.line, "t.script", &error);
        // The ASSERTs stop the test before an unread script or an empty list of steps is used
        // below.
        ASSERT_TRUE(script) << c.line << ": " << error;
        ASSERT_EQ(script->Steps().size(), 1u) << c.line;
        const DriverStep& step = script->Steps()[0];
        EXPECT_EQ(step.kind, c.kind) << c.line;
        EXPECT_EQ(step.words, c.words) << c.line;
    }
}

TEST(DriverScriptTest, ConvertsValuesWhenReading) {
    // Parse() also takes a null error pointer, for callers that do not want the message.
    auto script = DriverScript::Parse(
        "clock 2026-12-23 09:00:05\nwait 0.25\nframes 7\nrestart\n"
        "ad interstitial notloaded\nad offline\nexpect-notification 12 in 30\n"
        "expect-notification 4 none\nexpect-event buy item=a=b\n",
        "t.script", nullptr);
    ASSERT_TRUE(script);
    const auto& s = script->Steps();
    ASSERT_EQ(s.size(), 9u);
    EXPECT_EQ(s[0].time, engine::DateTime::FromParts(2026, 12, 23, 9, 0, 5));
    EXPECT_DOUBLE_EQ(s[1].seconds, 0.25);
    EXPECT_EQ(s[2].count, 7);
    // A bare restart means no time passes, not that a value is absent.
    EXPECT_DOUBLE_EQ(s[3].seconds, 0.0);
    EXPECT_EQ(s[4].adKind, services::AdKind::Interstitial);
    EXPECT_EQ(s[4].adOutcome, services::AdOutcome::NotLoaded);
    // An outcome without a kind is for a rewarded advert.
    EXPECT_EQ(s[5].adKind, services::AdKind::Rewarded);
    EXPECT_EQ(s[5].adOutcome, services::AdOutcome::Offline);
    // The fields are shared between steps: here count is the notification's id, and seconds holds
    // the minutes just as written, 30 and not 1800.
    EXPECT_EQ(s[6].count, 12);
    EXPECT_DOUBLE_EQ(s[6].seconds, 30.0);
    EXPECT_FALSE(s[6].none);
    EXPECT_TRUE(s[7].none);
    // The split is at the first equals sign, so item=a=b has the key item and the value a=b.
    EXPECT_EQ(s[8].parameters, (std::map<std::string, std::string>{{"item", "a=b"}}));
}

TEST(DriverScriptTest, CountsLinesAcrossCommentsAndBlanks) {
    auto script =
        DriverScript::Parse("# header\n\ntouch\r\n   # indented comment\ndump", "t", nullptr);
    ASSERT_TRUE(script);
    ASSERT_EQ(script->Steps().size(), 2u);
    EXPECT_EQ(script->Steps()[0].line, 3);
    EXPECT_EQ(script->Steps()[0].source, "touch");
    EXPECT_EQ(script->Steps()[1].line, 5);
    EXPECT_EQ(script->Where(script->Steps()[1]), "t:5");
}

// A line that must be refused while reading.
struct BadLine {
    const char* line;
    const char* message;  // a part of the error after "t.script:2: "
};

TEST(DriverScriptTest, RefusesBadLinesNamingScriptAndLine) {
    // Numbers must fill the whole word and be finite, so 1s and inf are refused. A time needs two
    // digits for each part and a real month. The outcomes allowed for an advert depend on its
    // kind: reward does not fit an interstitial. The last value of drag has a range, 1 to 600, so
    // 0 is refused although it is a whole number.
    const BadLine cases[] = {
        {"fly away", "unknown step 'fly'"},
        {"tpa 始める", "unknown step 'tpa'; did you mean 'tap'?"},
        {"expect-txt 春", "unknown step 'expect-txt'; did you mean 'expect-text'?"},
        {"tap", "wrong number of values; usage: tap TEXT"},
        {"tap a b", "wrong number of values"},
        {"touch now", "wrong number of values"},
        {"touch 10 up", "'10 up' is not a position"},
        {"touch 1e9 0", "is not a position"},
        {"expect-page typed", "'typed' is not a page state"},
        {"tap \"open", "a quoted value is not closed"},
        {"wait soon", "'soon' is not a number of seconds"},
        {"wait -1", "is not a number of seconds"},
        {"wait 1s", "is not a number of seconds"},
        {"wait inf", "is not a number of seconds"},
        {"frames 1.5", "is not a number of frames"},
        {"frames -3", "is not a number of frames"},
        {"restart later", "is not a number of seconds"},
        {"clock 2026-12-23", "is not a time"},
        {"clock 2026-13-01 09:00:00", "is not a time"},
        {"clock 2026-12-23 9:00:00", "is not a time"},
        {"clock \"2026-12-23T09:00:00\"", "is not a time"},
        {"ad shown", "not an outcome of a rewarded advert"},
        {"ad interstitial reward", "not an outcome of an interstitial advert"},
        {"ad banner shown", "is not an advert kind"},
        {"ad later", "not an outcome"},
        {"expect-notification x none", "'x' is not a notification id"},
        {"expect-notification 1 in soon", "usage: expect-notification"},
        {"expect-notification 1 at 5", "usage: expect-notification"},
        {"expect-notification 1 in", "usage: expect-notification"},
        {"expect-event buy item", "'item' is not KEY=VALUE"},
        {"expect-event buy =x", "'=x' is not KEY=VALUE"},
        {"screenshot shot.jpg", "not a .png file name"},
        {"expect-screenshot shot.jpg", "not a .png file name"},
        {"expect-screenshot shot.png loose", "'loose' is not a mean difference"},
        {"expect-screenshot shot.png 300", "'300' is not a mean difference"},
        {"expect Money", "usage: expect NAME VALUE"},
        {"drag List 0", "usage: drag PATH DX DY [FRAMES]"},
        {"drag List up 300", "'up' is not a distance in pixels"},
        {"drag List 0 -300 0", "'0' is not a number of frames (1 to 600)"},
        {"drag List 0 -300 1.5", "'1.5' is not a number of frames"},
        {"wheel List", "usage: wheel PATH NOTCHES"},
        {"wheel List a-lot", "'a-lot' is not a number of notches"},
    };
    for (const BadLine& c : cases) {
        std::string error;
        auto script =
            DriverScript::Parse(std::string("touch\n") + c.line + "\ndump\n", "t.script", &error);
        EXPECT_FALSE(script) << c.line;
        EXPECT_EQ(error.rfind("t.script:2: ", 0), 0u) << c.line << " → " << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.line << " → " << error;
    }
}

TEST(DriverScriptTest, StepsOfARegistryAreReadWithTheirOwnChecks) {
    // Holds only what this test adds; the built-in steps are read without being in it.
    DriverStepRegistry steps;
    steps.Add({.name = "coins",
               .minWords = 1,
               .maxWords = 2,
               .usage = "coins N [NOTE]",
               .check = [](const std::vector<std::string>& w) -> std::optional<std::string> {
                   // Relies on minWords being 1, which gives it a first word to read. "300" has no
                   // other character than digits and passes; "many" is refused. The reader puts
                   // the script's name and line before the returned text and the usage after it.
                   if (w[0].find_first_not_of("0123456789") != std::string::npos)
                       return "'" + w[0] + "' is not a number of coins";
                   return std::nullopt;
               },
               .run = {}});
    std::string error;
    auto script = DriverScript::Parse("coins 300 \"a gift\"\ntouch\n", "t.script", &error, &steps);
    ASSERT_TRUE(script) << error;
    const DriverStep& step = script->Steps()[0];
    EXPECT_EQ(step.kind, StepKind::Extension);
    // The same pointer, not an equal copy: the step refers to the registry's entry, so the
    // registry has to outlive the script.
    ASSERT_EQ(step.extension, steps.Find("coins"));
    EXPECT_EQ(step.words, (std::vector<std::string>{"300", "a gift"}));
    EXPECT_EQ(script->Steps()[1].extension, nullptr);

    EXPECT_FALSE(DriverScript::Parse("coins many", "t.script", &error, &steps));
    // Compared in full, unlike the table of bad lines, to fix how place, message and usage are
    // joined.
    EXPECT_EQ(error, "t.script:1: 'many' is not a number of coins; usage: coins N [NOTE]");
    EXPECT_FALSE(DriverScript::Parse("coins 1 2 3", "t.script", &error, &steps));
    EXPECT_EQ(error, "t.script:1: wrong number of values; usage: coins N [NOTE]");
    // Without the registry the step is unknown; a built-in name is never taken over.
    EXPECT_FALSE(DriverScript::Parse("coins 300", "t.script", &error, nullptr));
    EXPECT_EQ(error, "t.script:1: unknown step 'coins'");
    // This entry asks for one value. If it replaced the built-in step, the bare touch below would
    // be refused for its number of values.
    steps.Add({.name = "touch", .minWords = 1, .maxWords = 1, .usage = "", .check = {}, .run = {}});
    script = DriverScript::Parse("touch", "t.script", &error, &steps);
    ASSERT_TRUE(script) << error;
    EXPECT_EQ(script->Steps()[0].kind, StepKind::Touch);
}

// A step that reads but has nothing to run would fail only when a script reaches it.
TEST(DriverScriptTest, EveryStepRunsThroughTheDefinitionThatReadIt) {
    DriverStepRegistry steps;
    steps.Add(
        {.name = "coins", .minWords = 0, .maxWords = 0, .usage = "coins", .run = [](auto&, auto&) {
             return DriverStepResult{};
         }});
    // This entry takes no value and has nothing to run, so "wait 1" reads and can run only through
    // the built-in definition.
    steps.Add({.name = "wait", .minWords = 0, .maxWords = 0, .usage = "wait", .run = {}});
    std::string error;
    auto script = DriverScript::Parse(
        "clock 2026-12-23 09:00:05\nwait 1\nframes 1\npause 1\nrestart\ntap A\ntap-path A/B\n"
        "type A b\ntouch\nad reward\nstart A\njump A\nset A 1\nexpect A 1\nexpect-text A\n"
        "expect-no-text A\nexpect-notification 1 none\nexpect-event A\ndump\n"
        "screenshot a.png\nexpect-screenshot a.png\necho a\ncoins\n",
        "t.script", &error, &steps);
    ASSERT_TRUE(script) << error;
    // Twenty-two built-in steps and coins, one on each line.
    ASSERT_EQ(script->Steps().size(), 23u);
    std::set<StepKind> kinds;
    for (const DriverStep& step : script->Steps()) {
        SCOPED_TRACE(step.source);
        // Must hold before the definition is used below.
        ASSERT_NE(step.definition, nullptr);
        EXPECT_TRUE(step.definition->run);
        if (step.kind == StepKind::Extension) {
            EXPECT_EQ(step.definition, steps.Find("coins"));
        } else {
            // The step's name is the source up to its first space. For a line without one, such as
            // touch, find gives npos and substr returns the whole line.
            EXPECT_EQ(step.definition, DriverStepRegistry::BuiltIn().Find(
                                           step.source.substr(0, step.source.find(' '))));
            EXPECT_EQ(step.definition->kind, step.kind);
        }
        // insert reports false for a kind already in the set. Each line uses a different step, so
        // a repeat would mean that two names share a kind.
        EXPECT_TRUE(kinds.insert(step.kind).second) << "two steps of one kind";
    }
}

TEST(DriverScriptTest, LoadNamesAMissingFile) {
    std::string error;
    // A file that cannot be read has no line to name, so the error holds just the path and the
    // reason.
    EXPECT_FALSE(DriverScript::Load("/nonexistent/folder/x.script", &error));
    EXPECT_EQ(error, "/nonexistent/folder/x.script: cannot be read");
}

}  // namespace
}  // namespace app
