// The engine played through the real frame loop of a VirtualHost.
#include "platform/scenario/runtime/ScenarioEngine.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/engine/Button.h"
#include "platform/engine/Image.h"
#include "platform/engine/ModalPanel.h"
#include "platform/engine/Routine.h"
#include "platform/scenario/commands/CommandParser.h"
#include "platform/scenario/commands/CommandSendMessageByName.h"
#include "platform/scenario/commands/CustomCommandManagerBase.h"
#include "platform/scenario/runtime/ScenarioServices.h"
#include "platform/scenario/runtime/SendMessageTarget.h"
#include "platform/scenario/runtime/WaitTicket.h"
#include "platform/scenario/stage/RecordingSoundPlayer.h"
#include "platform/scenario/stage/SoundManager.h"
#include "scenario/CommandManagerFor.h"
#include "scenario/ScenarioEngineFixture.h"

using namespace scenario;
using test::Line;
using test::Says;

namespace {

// The file decides what a new game does to the value: StartGame puts a Default parameter back to
// its declared value and leaves a ParamFile::System one as it is.
ParamDeclaration DeclareInt(std::string name, int32_t value = 0,
                            ParamFile file = ParamFile::Default) {
    return ParamDeclaration{std::move(name), ParamValue(value), file};
}
ParamDeclaration DeclareBool(std::string name, bool value = false) {
    return ParamDeclaration{std::move(name), ParamValue(value), ParamFile::Default};
}

struct EngineTest : test::EngineFixture {};

// Each case sets a and b and names the one branch that may write r. With a=1 and b=false the outer
// If writes 1, then the inner Else overwrites it with 12. With a=9 no condition of the chain
// holds, so Else gives 4, and the separate If after the EndIf still runs and sets s.
TEST_F(EngineTest, IfElseIfElseNestingPicksOneBranch) {
    struct Case {
        int a;
        bool b;
        int r;
        int s;
    };
    const std::vector<Case> cases = {
        {1, true, 11, 0}, {1, false, 12, 0}, {2, true, 2, 0},
        {3, false, 3, 0}, {5, true, 4, 0},   {9, false, 4, 1},
    };
    for (const Case& c : cases) {
        // A host for each case keeps the engine and values of an earlier case out of this one; the
        // fixture's own engine is not booted here.
        engine::VirtualHost caseHost;
        auto& e = caseHost.GetWorld().CreateObject("Engine").AddComponent<ScenarioEngine>();
        e.Boot({test::StorySheet({
                   {"*Start"},
                   {"If", "a == 1"},
                   {"Param", "r = 1"},
                   {"If", "b"},
                   {"Param", "r = 11"},
                   {"Else"},
                   {"Param", "r = 12"},
                   {"EndIf"},
                   {"ElseIf", "a == 2"},
                   {"Param", "r = 2"},
                   {"ElseIf", "a == 3"},
                   {"Param", "r = 3"},
                   {"Else"},
                   {"Param", "r = 4"},
                   {"EndIf"},
                   {"If", "a == 9"},
                   {"Param", "s = 1"},
                   {"EndIf"},
                   {"Param", "done = true"},
               })},
               test::Params({DeclareInt("a", c.a), DeclareBool("b", c.b), DeclareInt("r"),
                             DeclareInt("s"), DeclareBool("done")}),
               SettingSheets());
        // The message is evaluated only when the assertion fails, so front() is never called on an
        // empty list.
        ASSERT_TRUE(e.BootErrors().empty()) << e.BootErrors().front();
        ASSERT_TRUE(e.StartGame("Start"));
        // No row of this script waits, so one frame must carry the story from the label to the end
        // of the sheet.
        caseHost.Step();
        EXPECT_EQ(e.Params().GetInt("r"), c.r) << "a=" << c.a << " b=" << c.b;
        EXPECT_EQ(e.Params().GetInt("s"), c.s) << "a=" << c.a;
        // The last row stands outside both If blocks, so it shows that each EndIf closed its own
        // block whatever branch was taken.
        EXPECT_EQ(e.Params().GetBool("done"), true);
        EXPECT_TRUE(e.IsEnded());
    }
}

// Money goes from 0 to 100, then to 105 inside the If. Assigning a bool to it is refused and
// leaves 105. Comparing it with a string is an error that counts as false, so the row setting it
// to 0 is skipped and 105 is still there at the end.
TEST_F(EngineTest, ParamAndIfWorkOnTheStoreAndRefusalsNameTheRow) {
    Boot({{"*Start"},
          {"Param", "Money = Money + 100; flag1 = true"},
          {"If", "Money >= 100 && flag1"},
          {"Param", "Money += 5"},
          {"EndIf"},
          {"Param", "Money = true"},
          {"If", "Money > \"a\""},
          {"Param", "Money = 0"},
          {"EndIf"}},
         test::Params({DeclareInt("Money", 0), DeclareBool("flag1")}));
    engine->StartGame("Start");
    host.Step();
    EXPECT_EQ(Int("Money"), 105);
    std::vector<std::string> errors = log.Errors();
    ASSERT_EQ(errors.size(), 3u);  // the store's refusal, the row's error, the bad comparison
    EXPECT_TRUE(log.Contains("sheets/story.csv:7: ")) << errors[1];
    EXPECT_TRUE(log.Contains("sheets/story.csv:8: ")) << errors[2];
}

// Neighbouring Selection rows are gathered into one list, which appears only after the page before
// them has been read. A target may be written with or without its star: "*Cafe" and "Library" both
// come out as bare labels.
TEST_F(EngineTest, SelectionWaitsUntilAChoiceIsMade) {
    Boot({{"*Start"},
          Line("どうする？"),
          {"Selection", "*Cafe", "", "", "", "", "", "カフェに寄る"},
          {"Selection", "Library", "", "", "", "", "", "図書室へ"},
          {"*Cafe"},
          {"Param", "r = 1"},
          {"EndScenario"},
          {"*Library"},
          {"Param", "r = 2"}},
         test::Params({DeclareInt("r")}));
    std::vector<std::vector<SelectionChoice>> shown;
    std::vector<std::string> chosen;
    auto s1 = engine->Selections().OnShown().Subscribe([&](const auto& c) { shown.push_back(c); });
    auto s2 = engine->Selections().OnChosen().Subscribe(
        [&](const SelectionChoice& c) { chosen.push_back(c.label); });
    engine->StartGame("Start");
    host.Step();
    EXPECT_FALSE(engine->Selections().IsShowing()) << "shown before the page was read";
    Tap();
    ASSERT_TRUE(engine->Selections().IsShowing());
    EXPECT_EQ(shown, (std::vector<std::vector<SelectionChoice>>{
                         {{"Cafe", "カフェに寄る"}, {"Library", "図書室へ"}}}));
    // Half a second without an answer must neither run a branch nor fall through to the rows
    // below.
    host.Step(30);
    EXPECT_EQ(Int("r"), 0);
    // Two choices are up, so the valid indexes are 0 and 1. A refused index leaves the list open,
    // which the next call depends on.
    EXPECT_FALSE(engine->Selections().Choose(2));
    EXPECT_TRUE(engine->Selections().Choose(1));
    host.Step();
    // Index 1 is Library, so the story lands past the Cafe branch and r goes straight from 0 to 2.
    EXPECT_EQ(Int("r"), 2);
    EXPECT_EQ(chosen, (std::vector<std::string>{"Library"}));
    EXPECT_FALSE(engine->Selections().IsShowing());
}

// Closing the list without an answer continues with the row below the Selection, not at the label
// of the choice, which here lies after the Param row.
TEST_F(EngineTest, ClosingASelectionGoesOnAfterIt) {
    Boot({{"*Start"}, {"Selection", "*A", "", "", "", "", "", "A"}, {"Param", "r = 3"}, {"*A"}},
         test::Params({DeclareInt("r")}));
    engine->StartGame("Start");
    host.Step();
    ASSERT_TRUE(engine->Selections().IsShowing());
    engine->Selections().Close();
    host.Step();
    EXPECT_EQ(Int("r"), 3);
}

TEST_F(EngineTest, WaitHoldsForItsSecondsOnTheFrameClock) {
    Boot({{"*Start"}, {"Wait", "1"}, {"Param", "r = 1"}}, test::Params({DeclareInt("r")}));
    engine->StartGame("Start");
    // A frame is 1/60 s. Of these 60 frames the first only starts the wait, so 59/60 s have passed
    // and the row after it must not have run; the next frame completes the second.
    host.Step(60);  // the wait began in the first of these frames
    EXPECT_EQ(Int("r"), 0);
    host.Step();
    EXPECT_EQ(Int("r"), 1);
}

// Sets the engine's trigger when armed: in its Update (step 5, before or after the
// engine's by creation order) or at the end of the frame (step 8).
class TriggerSetter : public engine::Component {
public:
    // Must be set before the setter is armed, since both ways of firing go through it.
    ScenarioEngine* engine = nullptr;
    // Good for one firing: Update clears it before setting the trigger, so a test that steps
    // several frames still sends a single trigger.
    bool inUpdate = false;
    void ArmEndOfFrame() {
        // The lambda captures nothing and takes the component as a parameter because the closure
        // is a temporary that is gone once this statement ends. A coroutine keeps its parameters
        // in its own frame but not the captures of its closure, so a captured this would dangle
        // after the first co_await.
        StartRoutine([](TriggerSetter* self) -> engine::Routine {
            co_await engine::WaitForEndOfFrame{};
            self->engine->SetCustomInputTrigger();
        }(this));
    }

protected:
    void Update() override {
        if (inUpdate) {
            inUpdate = false;
            engine->SetCustomInputTrigger();
        }
    }
};

// Places one setter on each side of the engine in creation order, which is also the order of their
// Updates, and leaves the story standing at the first WaitCustom. Each test then fires at another
// moment of the frame and looks at which frame ends the wait.
struct TriggerTest : test::EngineFixture {
    TriggerSetter* before = nullptr;
    TriggerSetter* after = nullptr;
    void SetUp() override {
        // Has to be created ahead of Boot, or its Update would no longer come before the engine's.
        before = &host.GetWorld().CreateObject("Before").AddComponent<TriggerSetter>();
        Boot({{"*Start"}, {"WaitCustom"}, {"Param", "r = 1"}, {"WaitCustom"}, {"Param", "r = 2"}},
             test::Params({DeclareInt("r")}));
        after = &host.GetWorld().CreateObject("After").AddComponent<TriggerSetter>();
        // Only Boot makes the engine, so the pointers are filled in here, before the first Step
        // can run either setter.
        before->engine = after->engine = engine;
        engine->StartGame("Start");
        host.Step(2);
        ASSERT_EQ(Int("r"), 0);
    }
};

// The engine steps after this setter in the same frame, so r is 1 at once. The step also reaches
// the second WaitCustom, and the trigger must be used up by then, or r would go on to 2.
TEST_F(TriggerTest, SetBeforeTheStepIsSeenInTheSameFrame) {
    before->inUpdate = true;
    host.Step();
    EXPECT_EQ(Int("r"), 1) << "one trigger ends one wait";
    host.Step(3);
    EXPECT_EQ(Int("r"), 1);
    EXPECT_FALSE(engine->IsCustomInputTrigger());
}

// By the end of the frame the engine has already stepped, so the trigger has to stay set across
// the frame boundary until the next step uses it.
TEST_F(TriggerTest, SetAtTheEndOfTheFrameIsSeenInTheNext) {
    before->ArmEndOfFrame();
    host.Step();
    EXPECT_EQ(Int("r"), 0);
    EXPECT_TRUE(engine->IsCustomInputTrigger());
    host.Step();
    EXPECT_EQ(Int("r"), 1);
}

// The engine's Update is over when this setter runs. Clearing the trigger at the end of the frame
// in which it was set would therefore lose it before any step had seen it.
TEST_F(TriggerTest, SetAfterTheEnginesUpdateIsKeptForTheNextFrame) {
    after->inUpdate = true;
    host.Step();
    EXPECT_EQ(Int("r"), 0);
    host.Step();
    EXPECT_EQ(Int("r"), 1);
}

TEST_F(EngineTest, AnUnusedTriggerIsGoneAfterItsFrame) {
    Boot({{"*Start"}, Line("待って"), {"WaitCustom"}, {"Param", "r = 1"}},
         test::Params({DeclareInt("r")}));
    engine->StartGame("Start");
    host.Step();
    engine->SetCustomInputTrigger();  // nothing waits for it yet
    // This step finds the page open and no wait, and drops the trigger. Were it kept, the
    // WaitCustom reached by the tap would end immediately and r would become 1.
    host.Step();
    Tap();  // the page goes on to the wait
    host.Step(5);
    EXPECT_EQ(Int("r"), 0);
}

// A command that sets the trigger and then jumps (a dialog's give-up) leaves no trigger for
// the branch: its first wait holds.
TEST_F(EngineTest, AJumpDropsTheTriggerWithTheWait) {
    Boot({{"*Start"},
          {"WaitCustom"},
          {"Param", "r = 1"},
          {"*B"},
          {"WaitCustom"},
          {"Param", "r = 2"}},
         test::Params({DeclareInt("r")}));
    engine->StartGame("Start");
    host.Step();
    engine->SetCustomInputTrigger();
    ASSERT_TRUE(engine->JumpToLabel("B"));
    // Checked before any Step: the jump itself clears the trigger rather than leaving it to the
    // next step. Afterwards r stays 0, as neither the wait that was left nor the one at *B has
    // been ended.
    EXPECT_FALSE(engine->IsCustomInputTrigger());
    host.Step(3);
    EXPECT_EQ(Int("r"), 0);
}

// A ticket taken at a wait works while the story is there and does nothing once it has left,
// however it left, even when it came back to the same row.
TEST_F(EngineTest, AWaitTicketBelongsToTheWaitItWasTakenAt) {
    // Every section sets r to a value of its own, so r tells which row ran. The value 9 at *C
    // would show that a ticket's refused jump had been carried out after all.
    Boot({{"*Start"},
          {"WaitCustom"},
          {"Param", "r = 1"},
          {"WaitCustom"},
          {"Param", "r = 2"},
          {"EndScenario"},
          {"*B"},
          {"WaitCustom"},
          {"Param", "r = 3"},
          {"EndScenario"},
          {"*C"},
          {"Param", "r = 9"},
          {"EndScenario"}},
         test::Params({DeclareInt("r")}));
    struct Case {
        const char* how;
        std::function<void()> leave;
        // Where leaving alone brings r. Ending the first wait gives 1 and stops at the second
        // WaitCustom, so a stale ticket that still worked there would give 2. A new game and a
        // load return to the very same row, with r at 0.
        int r;
    };
    // Captured by reference and filled in each round before leave() runs, so the load case resumes
    // at the place of the current round.
    ScenarioPlace place;
    const std::vector<Case> cases = {
        {"the wait ends", [&] { engine->SetCustomInputTrigger(); }, 1},
        {"a jump", [&] { engine->JumpToLabel("B"); }, 0},
        {"a new game", [&] { engine->StartGame("Start"); }, 0},
        {"a load", [&] { engine->ResumeAt(place); }, 0},
        {"the end", [&] { engine->EndScenario(); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        engine->StartGame("Start");
        host.Step();
        place = engine->CurrentPlace();
        const WaitTicket ticket(*engine);
        ASSERT_TRUE(ticket.IsCurrent());
        c.leave();
        // Lets the story settle where it went before the old ticket is tried. Except after the end
        // of the scenario, it then stands at a live wait that the ticket must not touch.
        host.Step();
        EXPECT_FALSE(ticket.EndWait());
        EXPECT_FALSE(ticket.Jump("C"));
        host.Step(3);
        EXPECT_EQ(Int("r"), c.r);
    }
    // At the wait: one ends it, another jumps from it.
    engine->StartGame("Start");
    host.Step();
    // A ticket made on the spot belongs to the wait the story stands at now, so it is accepted.
    // The row after the wait runs in the next step, not inside the call.
    EXPECT_TRUE(WaitTicket(*engine).EndWait());
    host.Step();
    EXPECT_EQ(Int("r"), 1);
    EXPECT_TRUE(WaitTicket(*engine).Jump("C"));
    host.Step();
    EXPECT_EQ(Int("r"), 9);
    // A label the script does not have ends the scenario rather than go on past the wait.
    engine->StartGame("Start");
    host.Step();
    // The refused jump returns false like a stale ticket does, but it also ends the scenario, so r
    // = 1 below the wait never runs.
    EXPECT_FALSE(WaitTicket(*engine).Jump("Nowhere"));
    host.Step(3);
    EXPECT_TRUE(engine->IsEnded());
    EXPECT_EQ(Int("r"), 0);
    // The log covers the whole test, so an exact match also shows that the stale tickets refused
    // above reported no error.
    EXPECT_EQ(log.Errors(),
              (std::vector<std::string>{"sheets/story.csv:3: unknown label 'Nowhere'",
                                        "sheets/story.csv:3: no label to go to; the scenario "
                                        "ends here"}));
}

// A message target that can hold the scenario.
class Door : public engine::Component, public SendMessageTarget {
public:
    std::vector<std::string> calls;
    CommandSendMessageByName* held = nullptr;
    void OnSendMessage(std::string_view method, CommandSendMessageByName& command) override {
        // Column 0 is the command, 1 the object and 2 the method, so column 3 is the first
        // argument. A row without it reads as empty, which is why the test expects "Hold()".
        calls.push_back(std::string(method) + "(" + std::string(command.Row().Arg(3)) + ")");
        if (method == "Hold") {
            command.SetWaiting(true);
            // Kept past this call so that the test can release the hold later; it relies on the
            // waiting command staying alive until then.
            held = &command;
        }
    }
};

// A message to a missing object is logged with its row and the story goes on to the next one. The
// Hold message then stops it: three frames later r is still 0, and it moves only once the command
// is told to stop waiting.
TEST_F(EngineTest, SendMessageByNameReachesTargetsAndMayHoldTheScenario) {
    Door& door = host.GetWorld().CreateObject("Door").AddComponent<Door>();
    Boot({{"*Start"},
          {"SendMessageByName", "Door", "Open", "wide"},
          {"SendMessageByName", "Nobody", "Open"},
          {"SendMessageByName", "Door", "Hold"},
          {"Param", "r = 1"}},
         test::Params({DeclareInt("r")}));
    engine->StartGame("Start");
    host.Step(3);
    EXPECT_EQ(door.calls, (std::vector<std::string>{"Open(wide)", "Hold()"}));
    EXPECT_EQ(
        log.Errors(),
        (std::vector<std::string>{"sheets/story.csv:4: no object 'Nobody' in the loaded scenes"}));
    EXPECT_EQ(Int("r"), 0);
    ASSERT_NE(door.held, nullptr);
    door.held->SetWaiting(false);
    host.Step();
    EXPECT_EQ(Int("r"), 1);
}

TEST_F(EngineTest, PageSendsAtItsSpeedAndATapCompletesThenAdvances) {
    std::vector<std::string> charSettingErrors;
    // Gives the label Akari a display name of its own. The window and the backlog must show that
    // name, while the page keeps reporting the label.
    SettingSheets settings;
    settings.ReadCharacters(
        Sheet("Character", "sheets/Character.csv", {"Label", "Pattern", "FileName", "DisplayName"},
              {SheetRow{2, {"Akari", "", "", "あかり"}}}),
        charSettingErrors);
    Boot({{"*Start"}, Says("Akari", "あいうえお"), {"Param", "r = 1"}},
         test::Params({DeclareInt("r")}), std::move(settings));
    engine->Page().SetTextSpeed(10.0f);
    std::vector<std::string> events;
    auto b = engine->Page().OnBeginText().Subscribe([&](auto) { events.push_back("begin"); });
    auto t = engine->Page().OnEndText().Subscribe([&](auto) { events.push_back("endText"); });
    auto p = engine->Page().OnEndPage().Subscribe([&](auto) { events.push_back("endPage"); });
    engine->StartGame("Start");
    host.Step();    // the page begins
    host.Step(21);  // 0.35 s at 10 per second
    const MessageWindow& window = engine->MessageWindows().Current();
    EXPECT_EQ(window.Name(), "MessageWindow");
    EXPECT_EQ(window.NameText(), "あかり");
    // 0.35 s at 10 characters per second is 3.5, and only whole characters are shown, so three of
    // the five are out.
    EXPECT_EQ(window.Text(), "あいう");
    EXPECT_TRUE(engine->Page().IsSending());
    EXPECT_EQ(engine->Page().CharacterLabel(), "Akari");

    Tap();
    EXPECT_FALSE(engine->Page().IsSending());
    EXPECT_EQ(window.Text(), "あいうえお");
    EXPECT_EQ(Int("r"), 0) << "the tap that completes the page must not also advance it";
    Tap();
    EXPECT_EQ(Int("r"), 1);
    EXPECT_EQ(events, (std::vector<std::string>{"begin", "endText", "endPage"}));
    // The page makes one entry, holding its whole text and the shown name, although the text came
    // out in pieces and took two taps.
    ASSERT_EQ(engine->Backlog().Size(), 1u);
    EXPECT_EQ(engine->Backlog().Newest()->nameText, "あかり");
    EXPECT_EQ(engine->Backlog().Newest()->text, "あいうえお");
}

TEST_F(EngineTest, ATapOnAButtonDoesNotAdvanceThePage) {
    engine::SceneObject& menu = host.GetWorld().CreateObject("MenuButton");
    menu.SetLocalPosition({300, 500});
    menu.SetSize({100, 60});
    menu.AddComponent<engine::Image>();
    menu.AddComponent<engine::Button>();
    Boot({{"*Start"}, Line("一"), {"Param", "r = 1"}}, test::Params({DeclareInt("r")}));
    engine->StartGame("Start");
    host.Step();
    // The centre of the button. The later tap at (0, -400) lies outside it, and that one turns the
    // page, so the first was held back by the button and not by the page.
    host.GetWorld().GetInput().FeedTap({300, 500});
    host.Step(2);
    EXPECT_EQ(Int("r"), 0);
    host.GetWorld().GetInput().FeedTap({0, -400});
    host.Step(2);
    EXPECT_EQ(Int("r"), 1);
}

TEST_F(EngineTest, NoTapReachesThePageWhileAModalPanelIsUp) {
    // A dialog as the game builds one: a full-screen shade, a box, a button in the box.
    engine::World& world = host.GetWorld();
    engine::SceneObject& dialog = world.CreateObject("Dialog");
    dialog.SetSize({750, 1334});
    engine::SceneObject& shade = dialog.CreateChild("Shade");
    shade.SetSize({750, 1334});
    shade.AddComponent<engine::Image>();
    engine::SceneObject& box = dialog.CreateChild("Box");
    box.SetSize({620, 520});
    box.AddComponent<engine::Image>();
    engine::SceneObject& ok = box.CreateChild("BtnOk");
    ok.SetLocalPosition({0, -180});
    ok.SetSize({260, 100});
    ok.AddComponent<engine::Image>();
    int presses = 0;
    auto pressed =
        ok.AddComponent<engine::Button>().OnClick().Subscribe([&](rx::Unit) { ++presses; });
    // Makes the dialog modal as a whole; what follows must hold wherever the tap lands, not just
    // on its images.
    engine::ModalPanel::On(dialog);

    Boot({{"*Start"}, Line("あいうえおかきくけこ"), {"Param", "r = 1"}},
         test::Params({DeclareInt("r")}));
    engine->Page().SetTextSpeed(10.0f);
    engine->StartGame("Start");
    // Ten characters at 10 per second take a full second, and the four taps below use only eight
    // frames. The page can therefore stop sending in that time only if a tap got through to it.
    host.Step(2);
    // Positions count from the centre. The shade is 1334 high and reaches 667 up, so a tap at 720
    // misses every image of the dialog and must be held back all the same.
    const engine::Vec2 onBox{0, 0}, onShade{0, 500}, beside{0, 720}, onButton{0, -180};
    for (engine::Vec2 at : {onBox, onShade, beside, onButton}) {
        SCOPED_TRACE(testing::Message() << "a tap at (" << at.x << ", " << at.y << ")");
        world.GetInput().FeedTap(at);
        host.Step(2);
        EXPECT_TRUE(engine->Page().IsSending());
    }
    EXPECT_EQ(presses, 1) << "the dialog's own button still takes its press";
    // More than the second the text needs, so the page completes by itself and the next taps test
    // turning it rather than completing it.
    host.RunSeconds(1.5);
    ASSERT_FALSE(engine->Page().IsSending());
    for (engine::Vec2 at : {onBox, onShade, beside}) {
        world.GetInput().FeedTap(at);
        host.Step(2);
    }
    EXPECT_TRUE(engine->Page().IsOpen()) << "a complete page must not turn either";
    EXPECT_EQ(Int("r"), 0);

    world.Destroy(dialog);
    // The frame lets the destruction take effect before the tap is fed.
    host.Step();
    world.GetInput().FeedTap(onShade);
    host.Step(2);
    EXPECT_EQ(Int("r"), 1) << "with the dialog gone the same tap turns the page";
}

TEST_F(EngineTest, AutoModeAndSkipGoOnByThemselves) {
    Boot({{"*Start"}, Line("一"), Line("二"), {"Param", "r = 1"}}, test::Params({DeclareInt("r")}));
    engine->SetAutoMode(true);
    engine->SetAutoPageDelay(0.5);
    engine->StartGame("Start");
    host.Step();
    // The delay is 0.5 s: after about 0.4 s the first page must still be up, and 0.2 s later the
    // second one has replaced it.
    host.RunSeconds(0.4);
    EXPECT_EQ(engine->Page().Text(), "一");
    host.RunSeconds(0.2);
    EXPECT_EQ(engine->Page().Text(), "二");
    engine->SetAutoMode(false);
    // Skip by itself would stop at a page not read before, so the test allows unread ones too.
    engine->SetSkipUnread(true);  // 二 was never read before
    engine->SetSkip(true);
    host.Step(2);
    EXPECT_EQ(Int("r"), 1);
}

// A menu over the story (or the window hidden) stops the story's clock with its step: the
// page types on from the character it had reached, and auto mode waits out the rest of its
// delay, however long the story was held.
TEST_F(EngineTest, ASuspensionStopsTheStorysClockToo) {
    Boot({{"*Start"}, Line("一二三四五六七八九十"), Line("二"), {"Param", "r = 1"}},
         test::Params({DeclareInt("r")}));
    engine->Page().SetTextSpeed(10.0f);
    engine->SetAutoPageDelay(0.5);
    engine->StartGame("Start");
    host.Step();
    host.RunSeconds(0.35);
    // Counts bytes of UTF-8, and each of these characters takes three, so the limit of typed + 3
    // below is one character. Had the clock run on through the 5 s, all ten would be out.
    const size_t typed = engine->Page().ShownText().size();
    ASSERT_GT(typed, 0u);
    ASSERT_TRUE(engine->Page().IsSending());
    engine->SetSuspended(true);
    host.RunSeconds(5.0);
    engine->SetSuspended(false);
    host.Step();
    EXPECT_TRUE(engine->Page().IsSending());
    EXPECT_LE(engine->Page().ShownText().size(), typed + 3) << "at most one more character";

    // Typing had about 0.37 s behind it, so 0.7 s more passes the one second that ten characters
    // take.
    host.RunSeconds(0.7);  // whole just now
    ASSERT_FALSE(engine->Page().IsSending());
    engine->SetAutoMode(true);
    host.RunSeconds(0.2);
    engine->SetSuspended(true);
    host.RunSeconds(3.0);
    engine->SetSuspended(false);
    // Only about 0.2 s of auto mode has counted, short of the 0.5 s delay; the held 3 s would have
    // turned the page. The 0.4 s that follow use up the rest.
    host.Step();
    EXPECT_EQ(engine->Page().Text(), "一二三四五六七八九十") << "auto mode waits out its delay";
    host.RunSeconds(0.4);
    EXPECT_EQ(engine->Page().Text(), "二");
}

// A dialog over the story holds auto and skip as it holds taps: the pages the player has not
// answered past stay; with the dialog gone they go on.
TEST_F(EngineTest, AutoAndSkipWaitWhileADialogIsUp) {
    Boot({{"*Start"}, Line("一"), Line("二"), Line("三"), {"Param", "r = 1"}},
         test::Params({DeclareInt("r")}));
    engine->SetAutoPageDelay(0.5);
    engine->StartGame("Start");
    host.Step();
    auto& dialog = host.GetWorld().CreateObject("Dialog");
    // This dialog has neither size nor image, so what holds the story is the panel being up and
    // not anything a tap could hit.
    engine::ModalPanel::On(dialog);
    host.Step();
    for (bool skip : {false, true}) {
        SCOPED_TRACE(skip ? "skip" : "auto");
        engine->SetAutoMode(!skip);
        engine->SetSkipUnread(skip);
        engine->SetSkip(skip);
        // Four times the auto delay, and far more frames than skip needs for three pages.
        host.RunSeconds(2.0);
        EXPECT_EQ(engine->Page().Text(), "一");
    }
    EXPECT_EQ(Int("r"), 0);
    host.GetWorld().Destroy(dialog);
    // The last round left skip on and unread pages allowed, so the three pages pass without a tap.
    host.Step(3);
    EXPECT_EQ(Int("r"), 1) << "skip goes on once the dialog is gone";
}

TEST_F(EngineTest, JumpKeepsParamsAndStartResetsThePerSaveOnes) {
    Boot({{"*Start"}, {"Param", "Money = Money + 100; Cleared = Cleared + 1"}, {"EndScenario"}},
         test::Params({DeclareInt("Money"), DeclareInt("Cleared", 0, ParamFile::System)}));
    std::vector<std::string> jumps;
    auto sub = engine->OnJump().Subscribe([&](const std::string& l) { jumps.push_back(l); });
    engine->StartGame("Start");
    host.Step();
    // Works although the scenario has ended: the jump sets it playing again with the values it
    // had, so Money goes from 100 to 200.
    ASSERT_TRUE(engine->JumpToLabel("Start"));
    host.Step();
    EXPECT_EQ(Int("Money"), 200);
    EXPECT_EQ(Int("Cleared"), 2);
    ASSERT_TRUE(engine->StartGame("Start"));
    host.Step();
    EXPECT_EQ(Int("Money"), 100);
    EXPECT_EQ(Int("Cleared"), 3) << "system-wide parameters survive a new game";
    // StartGame announces its start label as a jump too, so two starts and one jump make three
    // entries.
    EXPECT_EQ(jumps, (std::vector<std::string>{"Start", "Start", "Start"}));
    EXPECT_FALSE(engine->JumpToLabel("Nowhere"));
    EXPECT_TRUE(log.Contains("unknown label 'Nowhere'"));
}

// The engine cuts such a step short, stays in play and goes on looping in the next frame. Both
// frames here hit the limit, yet only the first is logged.
TEST_F(EngineTest, AJumpLoopWithoutAWaitDoesNotFreezeTheFrame) {
    Boot({{"*Loop"}, {"Jump", "*Loop"}});
    engine->StartGame("Loop");
    host.Step(2);
    EXPECT_EQ(log.ErrorCount(), 1u) << "one line for the run of such frames";
    EXPECT_TRUE(log.Contains("sheets/story.csv:3: the story ran "));
    EXPECT_TRUE(engine->IsPlaying());
}

// Asks for an auto-save refresh, as the game's time-stamp command does.
struct Stamp : ScenarioCommand {
    using ScenarioCommand::ScenarioCommand;
    void DoCommand(ScenarioEngine& e) override { e.RefreshAutoSave(); }
};
using StampCommands = test::CommandManagerFor<Stamp>;

// The work of a frame is counted, not timed: sounds started and auto-saves written.
TEST_F(EngineTest, ALoopWithoutAWaitStartsEachEffectAndWritesTheAutoSaveOnceAFrame) {
    // Has to exist before Boot, because the rows are parsed there and Stamp is known only through
    // this manager.
    host.GetWorld().CreateObject("Commands").AddComponent<StampCommands>("Stamp");
    auto owned = std::make_unique<RecordingSoundPlayer>(host.GetWorld().Clock());
    // The sound manager takes ownership; this pointer is for looking at the history and is valid
    // as long as the Sound object is.
    RecordingSoundPlayer* player = owned.get();
    auto& sound =
        host.GetWorld().CreateObject("Sound").AddComponent<SoundManager>(std::move(owned));
    Boot({{"*Loop"}, {"Se", "Se/Coin"}, {"Stamp"}, {"Se", "Se/Bell"}, {"Jump", "*Loop"}});
    ScenarioServices::Attach(*engine, nullptr, &sound);
    int writes = 0;
    engine->SetAutoSaveRefresh([&] { ++writes; });
    ASSERT_TRUE(engine->StartGame("Loop"));
    for (size_t frame = 1; frame <= 90; ++frame) {
        host.Step();
        // The loop passes both Se rows many times in a frame, but each sound starts once, so frame
        // 90 ends with 180 starts and 90 writes.
        ASSERT_EQ(player->History().size(), 2 * frame) << "frame " << frame;
        ASSERT_EQ(writes, static_cast<int>(frame)) << "frame " << frame;
    }
    EXPECT_TRUE(engine->IsPlaying());
    EXPECT_EQ(log.ErrorCount(), 1u) << "one line for the run of such frames";
}

TEST_F(EngineTest, AStepStopsAtItsTimeBudgetOnlyAfterManyCommands) {
    struct Case {
        const char* what;
        // At 0 the budget never runs out and only the command limit stops the step. At 1.0 the
        // first reading is already past the 0.004 s budget, yet the step must still get through
        // its minimum number of commands.
        double tick;  // how far the budget's clock moves at each reading
        int commands;
    };
    const Case cases[] = {
        {"a clock that stands still", 0.0, ScenarioEngine::kMaxCommandsPerStep},
        {"a clock past the budget at once", 1.0, ScenarioEngine::kTimedCommandsPerStep},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Boot({{"*Loop"}, {"Param", "n = n + 1"}, {"Jump", "*Loop"}}, test::Params({{"n", 0}}));
        double now = 0.0;
        engine->SetStepBudget(0.004, [&] { return now += c.tick; });
        ASSERT_TRUE(engine->StartGame("Loop"));
        host.Step();
        // One round of the loop is two commands, Param and Jump, so n grows by half the commands
        // run. The second frame adds the same again, which makes n equal to the full count.
        EXPECT_EQ(Int("n"), c.commands / 2);
        host.Step();
        EXPECT_EQ(Int("n"), c.commands) << "the next frame goes on";
        engine->EndScenario();
        // The clock given to the engine refers to locals of this round, so the engine has to be
        // gone before they are. The Step after it completes the removal, and the next round boots
        // a new one.
        host.GetWorld().Destroy(engine->Owner());
        host.Step();
    }
}

TEST_F(EngineTest, RefreshesAskedForInAStepAreOneWriteOfWhereTheStepStopped) {
    struct Case {
        const char* what;
        std::vector<test::StoryRow> rows;
        // Counted from the label row as 0: in the first case two Stamps are rows 1 and 2 and the
        // page is 3. When the sheet simply ends, the offset is one past its last row, here 2.
        uint32_t rowOffset;  // of the place written
    };
    const Case cases[] = {
        {"twice, then a page", {{"*Start"}, {"Stamp"}, {"Stamp"}, Line("一")}, 3},
        {"then the story ends", {{"*Start"}, {"Stamp"}, {"EndScenario"}, Line("never")}, 2},
        {"then the sheet ends", {{"*Start"}, {"Stamp"}}, 2},
    };
    host.GetWorld().CreateObject("Commands").AddComponent<StampCommands>("Stamp");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Boot(c.rows);
        std::vector<ScenarioPlace> written;
        bool playing = false;  // at the first write: the saves refuse one off the story
        engine->SetAutoSaveRefresh([&] {
            // Taken inside the callback because two of the cases end the story in the same step;
            // the write has to come while it still counts as playing.
            if (written.empty()) playing = engine->IsPlaying();
            written.push_back(engine->CurrentPlace());
        });
        ASSERT_TRUE(engine->StartGame("Start"));
        host.Step();
        ASSERT_EQ(written.size(), 1u);
        EXPECT_TRUE(playing);
        EXPECT_EQ(written[0].label, "Start");
        EXPECT_EQ(written[0].rowOffset, c.rowOffset);
        engine->RefreshAutoSave();
        EXPECT_EQ(written.size(), 2u) << "asked for outside the step, it is written at once";
        // The callback refers to locals of this round, so it is removed before they go out of
        // scope.
        engine->SetAutoSaveRefresh({});
        host.GetWorld().Destroy(engine->Owner());
        host.Step();
    }
}

// Appends a factory at boot and counts the clear hook.
class HelloCommands : public CustomCommandManagerBase {
public:
    int clears = 0;
    bool parsedBeforeBoot = false;
    void OnBootInit() override {
        CommandParser::AppendCustomCommandFactory(
            *this, [](const std::string& name, const CommandRow& row, const SettingSheets&,
                      std::unique_ptr<ScenarioCommand>& command) {
                struct Hello : ScenarioCommand {
                    using ScenarioCommand::ScenarioCommand;
                    void DoCommand(ScenarioEngine& e) override { e.Params().SetInt("r", 7); }
                };
                // Only its own name is answered; for any other the command is left as it came.
                if (name == "Hello") command = std::make_unique<Hello>(row);
            });
    }
    void OnClear() override { ++clears; }
};

TEST_F(EngineTest, BootRunsTheManagersBootHookBeforeParsingAndClearRunsTheirClearHook) {
    auto& manager = host.GetWorld().CreateObject("Commands").AddComponent<HelloCommands>();
    // Built by hand instead of through Boot() so that the engine can be seen before it has booted.
    engine = &host.GetWorld().CreateObject("ScenarioEngine").AddComponent<ScenarioEngine>();
    EXPECT_TRUE(engine->IsBootLoading());
    engine->Boot({test::StorySheet({{"*Start"}, {"Hello"}})}, test::Params({DeclareInt("r")}),
                 SettingSheets());
    EXPECT_FALSE(engine->IsBootLoading());
    EXPECT_TRUE(engine->BootErrors().empty());
    int cleared = 0;
    auto sub = engine->OnClear().Subscribe([&](rx::Unit) { ++cleared; });
    engine->StartGame("Start");
    host.Step();
    // Hello is known only through the factory added in the boot hook, so r = 7 shows that the hook
    // ran before the rows were parsed.
    EXPECT_EQ(Int("r"), 7);
    // The manager has been counting since before Boot, so a total of 1 means that starting the
    // game clears once and booting adds nothing.
    EXPECT_EQ(manager.clears, 1);
    EXPECT_EQ(cleared, 1);
}

}  // namespace
