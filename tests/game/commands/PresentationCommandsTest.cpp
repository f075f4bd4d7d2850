// The presentation commands in a booted scenario, frame by frame on the virtual clock: how long
// each one holds the story, what it shows and leaves behind, what it does with a missing
// template or scene object, and what `novel lint` says about their rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/GameTypes.h"
#include "game/commands/CustomCommandManager.h"
#include "game/commands/LoadingPanel.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Resources.h"
#include "platform/engine/TextLabel.h"
#include "platform/engine/VirtualHost.h"
#include "platform/scenario/lint/Lint.h"
#include "platform/scenario/runtime/ScenarioEngine.h"
#include "scenario/ScenarioSheetBuilder.h"

namespace {

using scenario::ParamFile;
using scenario::ParamValue;
using Strings = std::vector<std::string>;

// One step of the virtual clock in seconds; the timing tests use it as their margin.
constexpr double kFrame = 1.0 / 60.0;

// Builds by hand the scene the commands work on and fills the registry's slots with it, so a test
// can clear a slot to see what a command does without its object. The raw pointers refer to
// objects that live in the world of `host`.
class PresentationCommandsTest : public ::testing::Test {
protected:
    // The engine object is created here but not booted. The slots are filled first, and a test may
    // still change them before it calls Boot or Play.
    PresentationCommandsTest() {
        engine::World& world = host.GetWorld();
        manager = &world.CreateObject("Commands").AddComponent<ADV::CustomCommandManager>();
        header = &world.CreateObject("Header");
        selection = &world.CreateObject("Selection");
        selection->AddComponent<engine::Animator>().SetController(
            resources.LoadAnimatorController("Animators/Panel"));
        result = &world.CreateObject("Result");
        // Starts hidden, as the loading screen does below, so finding it shown later proves that
        // the command switched it on.
        result->SetActive(false);
        result->AddComponent<engine::Animator>().SetController(
            resources.LoadAnimatorController("Animators/Panel"));
        loading = &world.CreateObject("Loading");
        loading->SetActive(false);
        // The panel gets its two labels and two frames but no image, so these tests run it without
        // a tip picture.
        panel = &loading->AddComponent<ADV::LoadingPanel>();
        panel->_tipsFrame = &loading->CreateChild("TipsFrame");
        panel->_textTipsTitle =
            &panel->_tipsFrame->CreateChild("Title").AddComponent<engine::TextLabel>();
        panel->_textTipsValue =
            &panel->_tipsFrame->CreateChild("Value").AddComponent<engine::TextLabel>();
        panel->_downloadFrame = &loading->CreateChild("DownloadFrame");
        animationParent = &world.CreateObject("Animations");
        animationBgParent = &world.CreateObject("AnimationsBg");
        manager->_header = header;
        manager->_selection = selection;
        manager->_resultLoading = result;
        manager->_loading = loading;
        manager->_animationParent = animationParent;
        manager->_animationBgParent = animationBgParent;
        engine = &world.CreateObject("ScenarioEngine").AddComponent<scenario::ScenarioEngine>();
    }

    // Title and text are made from the key, so the label tells which tip was picked: key "B" shows
    // "title B". No keys give a table without rows, which is not the same as having no table. The
    // function has to be static because Boot and Play call it in a default argument, where there
    // is no `this`.
    static scenario::ParamTable Tips(const std::vector<std::string>& keys) {
        scenario::ParamTable table("TipsTbl{}");
        for (const std::string& key : keys)
            EXPECT_TRUE(table.AddRow(key, {{"Title", ParamValue("title " + key)},
                                           {"Value", ParamValue("text " + key)}}));
        return table;
    }

    // `rows` under *Start, then r = 1 says the story went on past them.
    void Boot(std::vector<test::StoryRow> rows,
              std::optional<scenario::ParamTable> tips = Tips({"A"})) {
        rows.insert(rows.begin(), test::StoryRow{"*Start"});
        rows.push_back({"Param", "r = 1"});
        rows.push_back({"EndScenario"});
        // `r` is declared as 0 on each boot, so WentOn() starts out false again when one test
        // plays several stories in turn.
        scenario::ScenarioParams params = test::Params({{"r", ParamValue(0), ParamFile::Default}});
        std::string error;
        // Without a value no TipsTbl{} is declared at all, which the commands and the lint treat
        // differently from an empty one.
        if (tips) {
            EXPECT_TRUE(params.DeclareTable(std::move(*tips), ParamFile::System, error)) << error;
        }
        engine->Boot({test::StorySheet(rows)}, std::move(params), scenario::SettingSheets());
        ASSERT_TRUE(engine->BootErrors().empty()) << engine->BootErrors().front();
    }
    // Boots and starts at *Start. The rows run while the host is stepped, so a test has to call
    // Step before it looks at their effect.
    void Play(std::vector<test::StoryRow> rows,
              std::optional<scenario::ParamTable> tips = Tips({"A"})) {
        Boot(std::move(rows), std::move(tips));
        ASSERT_TRUE(engine->StartGame("Start"));
    }
    // A missing `r` counts as not having gone on.
    bool WentOn() const { return engine->Params().GetInt("r").value_or(0) == 1; }
    double Now() { return host.GetWorld().Clock().seconds; }
    // Steps until the story goes on past the rows (ten seconds at most); the clock then.
    double StepUntilItGoesOn() {
        // 600 frames of 1/60 s are the ten seconds. Running out of them returns the clock just the
        // same, so a caller has to check WentOn() to know the story really went on.
        for (int i = 0; i < 600 && !WentOn(); ++i) host.Step();
        return Now();
    }
    // Leaves out children already marked for destruction, which may still be in the list for the
    // rest of the frame.
    std::vector<std::string> ChildNames(const engine::SceneObject& parent) const {
        std::vector<std::string> names;
        for (const auto& child : parent.Children())
            if (!child->IsDestroying()) names.push_back(child->Name());
        return names;
    }
    // Reads layer 0. The object must have an Animator, as the pointer is used unchecked.
    std::string StateOf(engine::SceneObject& object) const {
        return object.GetComponent<engine::Animator>()->GetCurrentStateInfo(0).name;
    }
    std::vector<std::string> LintProblems() const { return scenario::Lint::CheckEngine(*engine); }

    // The order of these members matters: `resources` is initialised with the host's world and the
    // registry in `types`, so both have to be declared ahead of it.
    engine::VirtualHost host;
    engine::LogCapture log;
    test::GameTypes types;
    engine::Resources resources{
        std::filesystem::path(NOVEL_SOURCE_DIR) / "tests/game/commands/data/templates",
        host.GetWorld(), types.registry};
    ADV::CustomCommandManager* manager = nullptr;
    engine::SceneObject* header = nullptr;
    engine::SceneObject* selection = nullptr;
    engine::SceneObject* result = nullptr;
    engine::SceneObject* loading = nullptr;
    ADV::LoadingPanel* panel = nullptr;
    engine::SceneObject* animationParent = nullptr;
    engine::SceneObject* animationBgParent = nullptr;
    scenario::ScenarioEngine* engine = nullptr;
};

TEST_F(PresentationCommandsTest, ShowLoadingHoldsTheStoryForItsSecondsThenHidesTheScreen) {
    struct Case {
        std::string seconds;
        double held;
        bool logged;
    };
    // An empty cell means 1 second. "soon" falls back to the same second, but its row is logged as
    // well.
    for (const Case& c : std::vector<Case>{
             {"", 1.0, false}, {"2.5", 2.5, false}, {"0.5", 0.5, false}, {"soon", 1.0, true}}) {
        SCOPED_TRACE("Arg6 '" + c.seconds + "'");
        log.Clear();
        // The first cell is the command name, so the seventh is Arg6, the seconds.
        Play({{"ShowLoading", "", "", "", "", "", c.seconds}});
        host.Step();
        // The clock at the end of the frame in which the row ran, from which the hold is measured.
        const double shown = Now();
        EXPECT_TRUE(loading->ActiveSelf());
        EXPECT_FALSE(WentOn());
        const double wentOn = StepUntilItGoesOn();
        EXPECT_TRUE(WentOn());
        // The timer fires before the frame's story step, so the story goes on in its frame.
        EXPECT_GE(wentOn - shown, c.held - 1e-6);
        // The story can go on at a frame and not in between, so the hold may be up to one frame
        // longer than asked: for 2.5 s, from 2.5 to about 2.517 s. The 1e-6 absorbs rounding.
        EXPECT_LE(wentOn - shown, c.held + kFrame + 1e-6);
        EXPECT_FALSE(loading->ActiveSelf());
        EXPECT_EQ(log.Contains("sheets/story.csv:3: Arg6: 'soon' is not a number"), c.logged);
    }
}

TEST_F(PresentationCommandsTest, ShowLoadingShowsTheTipItNamesOrAnyTipAndKeepsTheOldTextOtherwise) {
    struct Case {
        std::string tip;
        std::optional<std::vector<std::string>> table;  // none: no TipsTbl{} at all
        std::string title;                              // "before": left as it was
        bool logged;
    };
    // The tables with one row make the random pick predictable: it can only be "Only". "Random" on
    // an empty table has nothing to pick and leaves the old text, as an unknown key does.
    const std::vector<Case> cases = {
        {"", std::vector<std::string>{"Only"}, "title Only", false},  // empty Arg1: Random
        {"Random", std::vector<std::string>{"Only"}, "title Only", false},
        {"B", std::vector<std::string>{"A", "B"}, "title B", false},
        {"Gone", std::vector<std::string>{"A", "B"}, "before", false},
        {"random", std::vector<std::string>{"A"}, "before", false},  // exact: not the random pick
        {"Random", std::vector<std::string>{}, "before", false},
        {"A", std::nullopt, "before", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("tip '" + c.tip + "'");
        log.Clear();
        panel->_textTipsTitle->SetText("before");
        // Both frames are set to the opposite of what the command should leave, so the checks
        // below cannot pass by themselves.
        panel->_tipsFrame->SetActive(false);
        panel->_downloadFrame->SetActive(true);
        std::optional<scenario::ParamTable> tips;
        if (c.table) tips = Tips(*c.table);
        Play({{"ShowLoading", c.tip}}, std::move(tips));
        host.Step();
        EXPECT_EQ(panel->_textTipsTitle->Text(), c.title);
        EXPECT_TRUE(panel->_tipsFrame->ActiveSelf());
        EXPECT_FALSE(panel->_downloadFrame->ActiveSelf());
        // The message is about the table alone: a key that is not in an existing table does not
        // bring it.
        EXPECT_EQ(log.Contains("no table TipsTbl{}"), c.logged);
        StepUntilItGoesOn();
        EXPECT_TRUE(WentOn()) << "the timer runs whatever the tip";
    }
}

TEST_F(PresentationCommandsTest, ARandomTipDependsOnlyOnTheRunsSeed) {
    auto pick = [&](uint64_t seed) {
        // A new generator with the given seed is installed for this one call, so two calls with
        // the same seed begin from the same state and must pick the same tip.
        engine::Installed<engine::Random> seeded(host.GetWorld(),
                                                 std::make_unique<engine::Random>(seed));
        Play({{"ShowLoading"}}, Tips({"A", "B", "C", "D", "E", "F", "G", "H"}));
        host.Step();
        StepUntilItGoesOn();
        return panel->_textTipsTitle->Text();
    };
    Strings picks;
    // Each seed is played twice to compare the picks, and the first one is kept to see whether the
    // seeds differ from each other.
    for (uint64_t seed = 1; seed <= 8; ++seed) {
        const std::string first = pick(seed);
        EXPECT_EQ(pick(seed), first) << "seed " << seed;
        picks.push_back(first);
    }
    // std::unique drops only neighbouring duplicates, so the picks have to be sorted for the
    // remaining length to be the number of different tips. Eight seeds that all gave one tip would
    // mean the seed has no effect.
    std::ranges::sort(picks);
    EXPECT_GT(std::unique(picks.begin(), picks.end()) - picks.begin(), 1) << "never another tip";
}

TEST_F(PresentationCommandsTest, ShowHeaderSwitchesTheHeaderAndLeavesItOnABadCell) {
    struct Case {
        bool before;
        std::string cell;
        bool after;
        bool logged;
    };
    // Where the cell is valid, `before` is the opposite of `after`, so the switch is really seen.
    // The two bad cells are tried once from on and once from off, which tells keeping the state
    // apart from falling back to a fixed one.
    for (const Case& c : std::vector<Case>{{false, "", true, false},
                                           {true, "false", false, false},
                                           {false, "TRUE", true, false},
                                           {true, "no", true, true},
                                           {false, "1", false, true}}) {
        SCOPED_TRACE("Arg1 '" + c.cell + "'");
        log.Clear();
        header->SetActive(c.before);
        Play({{"ShowHeader", c.cell}});
        // A single frame is enough for the row and for the `r = 1` behind it.
        host.Step();
        EXPECT_TRUE(WentOn()) << "the header does not hold the story";
        EXPECT_EQ(header->ActiveSelf(), c.after);
        EXPECT_EQ(log.Contains("sheets/story.csv:3: Arg1:"), c.logged);
    }
}

TEST_F(PresentationCommandsTest, ShowSelectionAndShowResultLoadingFireTheirTriggerOrTheDefaultOne) {
    struct Case {
        std::string command;
        std::string trigger;
        std::string state;
    };
    // An empty Arg1 stands for "Open" on the selection and for "Show" on the result panel.
    for (const Case& c : std::vector<Case>{{"ShowSelection", "", "Open"},
                                           {"ShowSelection", "Other", "Other"},
                                           {"ShowResultLoading", "", "Show"},
                                           {"ShowResultLoading", "Other", "Other"}}) {
        SCOPED_TRACE(c.command + " '" + c.trigger + "'");
        engine::SceneObject& target = c.command == "ShowSelection" ? *selection : *result;
        // Each object serves two cases; without this the second would begin in the state the first
        // one left.
        target.SetActive(false);  // back to the default state
        target.SetActive(true);
        Play({{c.command, c.trigger}});
        // Two frames, because the Animator updates ahead of the story: the row sets the trigger in
        // the first frame and the Animator takes it in the second.
        host.Step(2);
        EXPECT_EQ(StateOf(target), c.state);
    }
}

// The story goes on in the frame after the first end of frame at which the state has played
// once; the first look is at the end of the frame the row ran in.
TEST_F(PresentationCommandsTest, ShowResultLoadingHoldsUntilTheStateHasPlayedOnceAndStaysShown) {
    Play({{"ShowResultLoading"}});
    std::optional<int> pastTheEnd;
    int frame = 0;
    for (; frame < 120 && !WentOn(); ++frame) {
        host.Step();
        // Keeps the first frame at whose end the state has gone past its full length; a normalized
        // time of 1 is one complete play.
        if (!pastTheEnd &&
            result->GetComponent<engine::Animator>()->GetCurrentStateInfo(0).normalizedTime > 1.0f)
            pastTheEnd = frame;
    }
    ASSERT_TRUE(pastTheEnd);
    // The loop counts up once more after its last step, so the story went on in frame - 1. If the
    // state is first seen past its end in frame 31, the story goes on in frame 32 and the loop
    // leaves with 33.
    EXPECT_EQ(frame - 1, *pastTheEnd + 1);
    EXPECT_EQ(StateOf(*result), "Show");
    EXPECT_TRUE(result->ActiveSelf()) << "the result panel is left shown";
}

// The first look is at the end of the row's own frame, before the Animator (which updated
// ahead of the story in that frame) has taken the trigger: a state already played out there
// lets the story go on in the next frame.
TEST_F(PresentationCommandsTest, ShowResultLoadingLooksFirstAtTheStateOfTheRowsOwnFrame) {
    result->SetActive(true);
    result->GetComponent<engine::Animator>()->SetTrigger("Show");
    // 40 frames are about 0.67 s, enough for the 0.5 s of the state.
    host.Step(40);  // "Show" (0.5 s) has played out
    ASSERT_EQ(StateOf(*result), "Show");
    Play({{"ShowResultLoading", "Other"}});
    host.Step();
    // The row's own frame still holds the story, even though the state it looks at has already
    // ended.
    EXPECT_FALSE(WentOn());
    host.Step();
    EXPECT_TRUE(WentOn());
    EXPECT_EQ(StateOf(*result), "Other") << "the trigger was still taken";
}

TEST_F(PresentationCommandsTest, ShowAnimationPlaysACopyWaitsForItAndRemovesIt0_1sAfter) {
    Play({{"ShowAnimation", "Blink"}});
    host.Step();
    ASSERT_EQ(ChildNames(*animationParent), Strings{"Blink(Clone)"});
    // The copy will be destroyed during the test, so the handles made from this pointer are what
    // is asked later: they turn false when their object is gone, which a raw pointer cannot do.
    engine::SceneObject* copy = animationParent->Children().front().get();
    EXPECT_EQ(copy->LocalScale().x, 1.0f) << "the template's scale is reset";
    engine::Handle<engine::SceneObject> shown(copy);
    engine::Handle<engine::Animator> animator(copy->GetComponent<engine::Animator>());

    std::optional<double> pastTheEnd;
    double wentOn = 0.0;
    for (int i = 0; i < 120 && !WentOn(); ++i) {
        // Looks before stepping, so the state and the clock both belong to the end of the previous
        // frame. Asking the handle first keeps the call off an Animator that is already gone.
        if (!pastTheEnd && animator && animator->GetCurrentStateInfo(0).normalizedTime > 1.0f)
            pastTheEnd = Now();
        host.Step();
        wentOn = Now();
    }
    ASSERT_TRUE(pastTheEnd);
    EXPECT_NEAR(wentOn - *pastTheEnd, kFrame, 1e-6);
    // Destroyed 0.1 s after the end of the frame that let the story go on.
    while (Now() < *pastTheEnd + 0.1 - kFrame / 2) {
        // 0.1 s is six frames. The half frame taken off the limit keeps rounding from deciding:
        // the copy is checked one to five frames after the end, the loop leaves at six, and it
        // must be gone after the step to seven.
        EXPECT_TRUE(shown) << "gone early at " << Now() - *pastTheEnd;
        host.Step();
    }
    host.Step();
    EXPECT_FALSE(shown);
}

TEST_F(PresentationCommandsTest, ShowAnimationWithNothingToPlayGoesOnAtOnceAndNamesTheRow) {
    struct Case {
        std::string name;
        std::string why;
    };
    // The template path is "Prefabs/" followed by Arg1, so an empty name is reported as
    // 'Prefabs/'. "Broken" brings the same message as a template that is missing.
    for (const Case& c : std::vector<Case>{{"Missing", "no template 'Prefabs/Missing'"},
                                           {"", "no template 'Prefabs/'"},
                                           {"Still", "no Animator on the template's root"},
                                           {"Unanimated", "an Animator without a controller"},
                                           {"Broken", "no template 'Prefabs/Broken'"}}) {
        SCOPED_TRACE("'" + c.name + "'");
        log.Clear();
        Play({{"ShowAnimation", c.name}});
        host.Step();
        EXPECT_TRUE(ChildNames(*animationParent).empty()) << "nothing is shown";
        // The first step ran the row, and the wait behind it ends in this one.
        host.Step();
        EXPECT_TRUE(WentOn()) << "the story goes on in the next frame";
        EXPECT_TRUE(log.Contains("sheets/story.csv:3: ShowAnimation:"));
        EXPECT_TRUE(log.Contains(c.why));
    }
}

// Hidden or destroyed halfway, an animation can no longer end: the story does not wait for it.
TEST_F(PresentationCommandsTest, AnAnimationStoppedHalfwayLetsTheStoryGoOn) {
    for (bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "destroyed" : "hidden");
        Play({{"ShowAnimation", "Blink"}});
        // Five frames in, the copy is on show and its animation has not ended.
        host.Step(5);
        ASSERT_EQ(ChildNames(*animationParent).size(), 1u);
        engine::SceneObject& copy = *animationParent->Children().front();
        if (destroy)
            host.GetWorld().Destroy(copy);
        else
            copy.SetActive(false);
        host.Step(2);
        EXPECT_TRUE(WentOn());
        // The hidden copy is still a child after its round. It is removed here, and the step
        // completes that, so the next round again finds exactly one child.
        for (const auto& child : animationParent->Children()) host.GetWorld().Destroy(*child);
        host.Step();
    }
}

TEST_F(PresentationCommandsTest, BackgroundAnimationsReplaceEachOtherAndGoByName) {
    // The waits put each change into a frame of its own; two changes within one frame would be
    // seen as one below.
    Play({{"ShowAnimationBg", "Still"},
          {"Wait", "0.1"},
          {"ShowAnimationBg", "Blink"},
          {"Wait", "0.1"},
          {"ShowAnimationBgOff", "Still"},  // no longer shown: nothing
          {"Wait", "0.1"},
          {"ShowAnimationBgOff", "Blink"},
          {"Wait", "0.1"},
          {"ShowAnimationBg", "Blink"},
          {"Wait", "0.1"},
          {"ShowAnimationBg", "Missing"}});
    std::vector<Strings> seen;
    for (int i = 0; i < 60 && !WentOn(); ++i) {
        host.Step();
        Strings now = ChildNames(*animationBgParent);
        // Notes a list only when it differs from the last one, so frames without a change leave no
        // entry.
        if (seen.empty() || seen.back() != now) seen.push_back(now);
    }
    ASSERT_TRUE(WentOn()) << "background animations never hold the story";
    EXPECT_EQ(seen, (std::vector<Strings>{{"Still"}, {"Blink"}, {}, {"Blink"}, {}}));
    EXPECT_TRUE(
        log.Contains("sheets/story.csv:13: ShowAnimationBg: no template 'Prefabs/Missing'"));
}

TEST_F(PresentationCommandsTest, SelectionResetClosesTheChoicesOnShow) {
    // The wait leaves time for the test to open a choice by hand before the reset row runs.
    Play({{"Wait", "0.1"}, {"SelectionReset"}});
    host.Step();
    engine->Selections().Add({"Start", "one"});
    engine->Selections().Show();
    StepUntilItGoesOn();
    EXPECT_FALSE(engine->Selections().IsShowing());
    EXPECT_TRUE(engine->Selections().Choices().empty());
    EXPECT_TRUE(WentOn());
}

TEST_F(PresentationCommandsTest, CommandsWithoutTheirSceneObjectNeitherCrashNorHoldTheStory) {
    manager->_header = nullptr;
    manager->_selection = nullptr;
    manager->_resultLoading = nullptr;
    manager->_loading = nullptr;
    manager->_animationParent = nullptr;
    manager->_animationBgParent = nullptr;
    Play({{"ShowHeader", "false"},
          {"ShowSelection"},
          {"ShowResultLoading"},
          {"ShowAnimation", "Blink"},
          {"ShowAnimationBg", "Blink"},
          {"ShowAnimationBgOff", "Blink"},
          {"ShowLoading", "", "", "", "", "", "0.2"}});
    StepUntilItGoesOn();
    EXPECT_TRUE(WentOn());
    for (int line = 3; line <= 9; ++line)
        EXPECT_TRUE(log.Contains("sheets/story.csv:" + std::to_string(line) + ": "))
            << "line " << line;
}

TEST_F(PresentationCommandsTest, LintNamesEachBadRowOnceWithItsPlace) {
    Boot({{"ShowHeader", "yes"},
          {"ShowLoading", "", "", "", "", "", "2s"},
          {"ShowLoading", "Gone"},
          {"ShowAnimation", "Missing"},
          {"ShowAnimation", "Still"},
          {"ShowAnimation", ""},
          {"ShowAnimationBg", "Missing"},
          {"ShowAnimationBgOff", "Missing"},
          {"ShowSelection", "Nope"},
          {"ShowResultLoading", "Flag"},
          // Sound rows: nothing to say.
          {"ShowHeader", "false"},
          {"ShowLoading", "A", "", "", "", "", "1.5"},
          {"ShowLoading"},
          {"ShowAnimation", "Blink"},
          {"ShowAnimationBg", "Still"},
          {"ShowAnimationBgOff", "Blink"},
          {"ShowSelection"},
          {"ShowResultLoading"},
          {"SelectionReset"}});
    // "Gone" is reported because the default table holds the single key "A". While playing, that
    // row would just keep the old text.
    EXPECT_EQ(LintProblems(),
              (Strings{
                  "sheets/story.csv:3: Arg1: 'yes' is not true or false",
                  "sheets/story.csv:4: Arg6: '2s' is not a number",
                  "sheets/story.csv:5: ShowLoading: no tip 'Gone' in TipsTbl{}",
                  "sheets/story.csv:6: ShowAnimation: no template 'Prefabs/Missing'",
                  "sheets/story.csv:7: ShowAnimation: the template 'Prefabs/Still' has no "
                  "Animator on its root",
                  "sheets/story.csv:8: ShowAnimation: no template name in Arg1",
                  "sheets/story.csv:9: ShowAnimationBg: no template 'Prefabs/Missing'",
                  "sheets/story.csv:10: ShowAnimationBgOff: no template 'Prefabs/Missing'",
                  "sheets/story.csv:11: ShowSelection: the selection object: the controller "
                  "'Panel' has no trigger 'Nope'",
                  "sheets/story.csv:12: ShowResultLoading: the result panel: the controller "
                  "'Panel' has no trigger 'Flag'",
              }));
}

TEST_F(PresentationCommandsTest, LintNamesAMissingTipsTableAndMissingSceneObjects) {
    manager->_loading = nullptr;
    manager->_header = nullptr;
    // No value for the tips means no table, so ShowLoading has two things missing and its row is
    // named twice, first for the screen and then for the table.
    Boot({{"ShowLoading"}, {"ShowHeader"}}, std::nullopt);
    EXPECT_EQ(LintProblems(),
              (Strings{
                  "sheets/story.csv:3: ShowLoading: no loading screen in the scene "
                  "(CustomCommandManager._loading)",
                  "sheets/story.csv:3: ShowLoading: no table TipsTbl{} for the tips",
                  "sheets/story.csv:4: ShowHeader: no header object in the scene "
                  "(CustomCommandManager._header)",
              }));
}

}  // namespace
