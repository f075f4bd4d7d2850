// The dialog command in a booted scenario with the shipped templates, a dialog table and a
// scripted ad client: where each kind's answers take the story, what they cost or store,
// that a dialog answers once, and that bad rows neither hold the story nor go unreported.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/GameTypes.h"
#include "game/commands/CustomCommandManager.h"
#include "game/commands/CustomCommandShowDialog.h"
#include "game/commands/DialogHeaderSwitch.h"
#include "game/core/AdManager.h"
#include "game/dialogs/Dialog.h"
#include "game/dialogs/InputDialog.h"
#include "game/dialogs/ReviewDialog.h"
#include "game/social/ReviewButton.h"
#include "platform/engine/Database.h"
#include "platform/engine/Log.h"
#include "platform/engine/PreferenceStore.h"
#include "platform/engine/Resources.h"
#include "platform/engine/VirtualHost.h"
#include "platform/scenario/runtime/ScenarioEngine.h"
#include "platform/scenario/screens/ScenarioUi.h"
#include "platform/services/ScriptedAdClient.h"
#include "platform/services/ScriptedAdOutcomes.h"
#include "platform/services/ScriptedAnalytics.h"
#include "platform/services/Services.h"
#include "scenario/ScenarioSheetBuilder.h"

namespace {

using scenario::ParamFile;
using scenario::ParamValue;
using services::AdKind;
using services::AdOutcome;
using Strings = std::vector<std::string>;

// One row of the dialog table: kind becomes the row key, the other fields its cells. An empty ok
// or no stands for a button the row does not offer.
struct TableRow {
    std::string kind, title, message, ok, okSub, no, noSub;
};

// Order matters here: the last lint test edits StaminaMax by its index, 3, so a row inserted above
// it would change what that test checks. Review, ResetToday, EndPart and CharaEvent have no row,
// and their dialogs still open.
const std::vector<TableRow> kTable = {
    {"InputName", "名前を入力してください。", "20文字以内", "OK", "決定", "", ""},
    {"RewardSelection", "動画再生", "この選択肢を選びますか？", "Yes", "視聴する", "No",
     "視聴しない"},
    {"RewardByteSelection", "動画再生", "このバイトを選びますか？", "Yes", "視聴する", "No",
     "視聴しない"},
    {"StaminaMax", "スタミナＭＡＸ", "ＭＡＸです", "", "", "Close", "閉じる"},
    {"CoinEmpty", "コインが足りません", "足りません", "", "", "Close", "閉じる"},
    {"Photo", "記念写真", "撮りますか？", "はい", "撮る", "いいえ", "やめておく"},
    // A row that cannot be answered.
    {"Mute", "無言", "ボタンなし", "", "", "", ""},
};

// Builds the table from rows. Empty texts are stored as empty string cells rather than left out,
// so each row has all six columns.
scenario::ParamTable DialogTbl(const std::vector<TableRow>& rows) {
    scenario::ParamTable table("DialogTbl{}");
    for (const TableRow& r : rows) {
        scenario::ParamRow row{{"Title", ParamValue(r.title)}, {"Message", ParamValue(r.message)},
                               {"OK", ParamValue(r.ok)},       {"OK_Sub", ParamValue(r.okSub)},
                               {"NO", ParamValue(r.no)},       {"NO_Sub", ParamValue(r.noSub)}};
        // EXPECT rather than ASSERT, because a fatal assertion needs a function returning void. A
        // refused row fails the test, but the table is still returned.
        EXPECT_TRUE(table.AddRow(r.kind, std::move(row)));
    }
    return table;
}

class ShowDialogCommandTest : public ::testing::Test {
protected:
    // Puts the UI root, the command factory, the ad manager and the engine into the world before
    // any Play boots a story. The world owns these objects; the fixture keeps plain pointers to
    // them.
    ShowDialogCommandTest() {
        engine::World& world = host.GetWorld();
        ui = &world.CreateObject("ScenarioUi").AddComponent<scenario::ScenarioUi>();
        manager = &world.CreateObject("Commands").AddComponent<ADV::CustomCommandManager>();
        auto& ads = world.CreateObject("AdManager").AddComponent<Scripts::AdManager>();
        ads.SetClient(std::make_unique<services::ScriptedAdClient>());
        engine = &world.CreateObject("ScenarioEngine").AddComponent<scenario::ScenarioEngine>();
        // Records the labels jumped to, in order, so a test can tell a single jump from a repeated
        // one even when both would end at the same value of r.
        engine->OnJump()
            .Subscribe([this](const std::string& label) { jumps.push_back(label); })
            .AddTo(*engine);
    }

    // The command under *Start, then 'r' = 1 (the story went on past it); *Yes sets 2, *No 3.
    void Play(const test::StoryRow& command, int money = 0, std::vector<TableRow> table = kTable) {
        std::vector<test::StoryRow> rows = {{"*Start"},      command,  {"Param", "r = 1"},
                                            {"EndScenario"}, {"*Yes"}, {"Param", "r = 2"},
                                            {"EndScenario"}, {"*No"},  {"Param", "r = 3"},
                                            {"EndScenario"}};
        // r starts at 0, a value no branch writes, so 0 means the command still holds the story.
        // The three names are filled in so that the name dialog can be confirmed without typing.
        scenario::ScenarioParams params = test::Params({
            {"Money", ParamValue(money), ParamFile::Default},
            {"last_name", ParamValue(std::string("春野")), ParamFile::Default},
            {"first_name", ParamValue(std::string("遥")), ParamFile::Default},
            {"player_name", ParamValue(std::string("春野 遥")), ParamFile::Default},
            {"r", ParamValue(0), ParamFile::Default},
        });
        std::string error;
        // The table is declared even when it has no rows, so a test can have a row that is absent
        // from a table that exists.
        EXPECT_TRUE(params.DeclareTable(DialogTbl(table), ParamFile::System, error)) << error;
        engine->Boot({test::StorySheet(rows)}, std::move(params), scenario::SettingSheets());
        // A fatal assertion here leaves only Play, not the calling test, which runs on and may
        // report further failures. The streamed front() is evaluated only on failure, when the
        // list has an entry.
        ASSERT_TRUE(engine->BootErrors().empty()) << engine->BootErrors().front();
        jumps.clear();
        ASSERT_TRUE(engine->StartGame("Start"));
        // Drops whatever the start at "Start" recorded, so that jumps holds only the labels taken
        // afterwards.
        jumps.clear();
        // Three frames let the story reach the command. The dialog's template may take longer,
        // which is why Shown waits again.
        host.Step(3);
    }
    // 0 while the command holds, 1 past it, 2 at *Yes, 3 at *No; -1 if r cannot be read as an
    // integer.
    int Where() const { return engine->Params().GetInt("r").value_or(-1); }
    int Money() const { return engine->Params().GetInt("Money").value_or(-1); }
    std::string Param(const char* name) const {
        return engine->Params().GetString(name).value_or("(none)");
    }

    // The newest dialog that can still be answered (a fading one has both buttons locked).
    engine::SceneObject* OpenObject() const {
        // Each match overwrites the one before, so the last fitting child wins. A child with
        // neither dialog class leaves the button list empty and is passed over.
        engine::SceneObject* found = nullptr;
        for (const auto& child : ui->Transform().Children()) {
            // An object on its way out can still be among the children.
            if (child->IsDestroying()) continue;
            std::vector<DialogButton*> buttons;
            if (auto* d = child->GetComponent<Dialog>())
                buttons = {d->_btnYes.Get(), d->_btnNo.Get()};
            else if (auto* r = child->GetComponent<Scripts::UI::ReviewDialog>())
                buttons = {r->_btnYes.Get(), r->_btnNo.Get()};
            // One usable button is enough, since the notice kinds and the name dialog show just
            // one. Looking at Interactable as well is what skips a dialog that was answered and is
            // still fading.
            for (DialogButton* b : buttons)
                if (b && b->Owner().ActiveInHierarchy() && b->Button()->Interactable())
                    found = child.get();
        }
        return found;
    }
    // The open dialog's class and title, after waiting for its template; "" for none.
    std::string Shown() {
        // The wait may run out without a dialog, so the lookup is repeated and checked below.
        test::StepUntil(host, [this] { return OpenObject() != nullptr; });
        engine::SceneObject* open = OpenObject();
        if (!open) return "";
        if (open->GetComponent<Scripts::UI::ReviewDialog>()) return "ReviewDialog";
        const Dialog* d = open->GetComponent<Dialog>();
        std::string type = d->TypeName();
        // Keeps what follows the last colon: a name such as "Scripts::UI::InputDialog" becomes
        // "InputDialog". Without a colon the whole name stays.
        type = type.substr(type.rfind(':') == std::string::npos ? 0 : type.rfind(':') + 1);
        return type + ":" + d->ShownSetting().Title.value_or("(none)");
    }
    // The Yes or No button of the open dialog, or null when none opens. The review dialog needs
    // its own branch because its buttons are not reached through Dialog.
    DialogButton* Button(bool yes) {
        // Called for its wait; the text is not needed.
        Shown();
        engine::SceneObject* open = OpenObject();
        if (!open) return nullptr;
        if (auto* review = open->GetComponent<Scripts::UI::ReviewDialog>())
            return yes ? review->_btnYes.Get() : review->_btnNo.Get();
        Dialog* d = open->GetComponent<Dialog>();
        return yes ? d->_btnYes.Get() : d->_btnNo.Get();
    }
    // Tests whether the button is shown, not whether it can be pressed. With no dialog open it is
    // false for both buttons.
    bool Visible(bool yes) {
        DialogButton* b = Button(yes);
        return b && b->Owner().ActiveInHierarchy();
    }
    // Answers the open dialog, then runs three frames so the story can take the branch and write
    // r. That is too short for the fade, so the old dialog may still be a child afterwards.
    void Press(bool yes) {
        DialogButton* button = Button(yes);
        ASSERT_TRUE(button && button->Button()->Press()) << (yes ? "Yes" : "No");
        host.Step(3);
    }
    // Flattens each event to "name:video", for example "Ad:EndPart". An event without a
    // RewardVideo parameter ends in the bare colon, so an unexpected event shows up in the
    // comparison too.
    Strings Events() const {
        Strings out;
        for (const auto& e : events.Events()) {
            auto it = e.parameters.find("RewardVideo");
            out.push_back(e.name + ":" + (it == e.parameters.end() ? "" : it->second));
        }
        return out;
    }
    // Lint's lines for the story's command row.
    Strings LintLines() const {
        Strings problems;
        scenario::LintContext context{engine->Params(), engine->Settings(), &engine->Script()};
        // Goes over the whole script, not just the command under test, so a problem in the
        // surrounding rows would also break the checks for exactly one line.
        for (const auto& command : engine->Script().Commands()) command->Lint(context, problems);
        return problems;
    }

    // Members are built in this order and destroyed in reverse. The host therefore comes first,
    // and each service stands above the Installed entry that registers it with the world.
    engine::VirtualHost host{engine::DateTime::FromParts(2026, 12, 23, 12, 0, 0)};
    engine::LogCapture log;
    test::GameTypes types;
    // Loads the real template files from the source tree, so a change to those files can fail
    // these tests.
    engine::Resources resources{std::filesystem::path(NOVEL_SOURCE_DIR) / "data/templates",
                                host.GetWorld(), types.registry};
    engine::Database db;  // in memory
    engine::PreferenceStore prefs{db};
    engine::Installed<engine::PreferenceStore> prefsInstalled{host.GetWorld(), prefs};
    services::ScriptedAnalytics events;
    services::ScriptedAdOutcomes outcomes;
    engine::Installed<services::Analytics> eventsInstalled{host.GetWorld(), events};
    engine::Installed<services::ScriptedAdOutcomes> outcomesInstalled{host.GetWorld(), outcomes};
    // Set in the constructor and pointing into host's world; not owned here.
    scenario::ScenarioUi* ui = nullptr;
    ADV::CustomCommandManager* manager = nullptr;
    scenario::ScenarioEngine* engine = nullptr;
    Strings jumps;
};

// All cases share one world and boot a fresh story each. A rewarded video leads to the Yes label
// and logs "Ad:" plus the kind; a video closed early leads to the No label and logs nothing.
TEST_F(ShowDialogCommandTest, EachKindOpensItsDialogAndItsAnswerTakesTheStoryOn) {
    struct Case {
        std::string kind;
        std::string dialog;  // class:title of what opens
        bool yes;
        std::optional<AdOutcome> video;  // the advert after Yes, when the kind plays one
        int where;
        Strings events;
        int money = 5000;  // after the answer (5000 before)
    };
    // CharaEvent is the one kind that costs money: 5000 less 4000 leaves 1000. StaminaMax and
    // CoinEmpty are answered with No and InputName with Yes, the only button each of them shows.
    const std::vector<Case> cases = {
        {"Photo", "Dialog:記念写真", true, {}, 2, {}},
        {"Photo", "Dialog:記念写真", false, {}, 3, {}},
        {"Review", "ReviewDialog", true, {}, 2, {}},
        {"Review", "ReviewDialog", false, {}, 3, {}},
        {"ResetToday", "ResetDialog:(none)", true, AdOutcome::Reward, 2, {"Ad:ResetToday"}},
        {"ResetToday", "ResetDialog:(none)", false, {}, 3, {}},
        {"EndPart", "EndPartDialog:(none)", true, AdOutcome::Reward, 2, {"Ad:EndPart"}},
        {"EndPart", "EndPartDialog:(none)", true, AdOutcome::EarlyClose, 3, {}},
        {"EndPart", "EndPartDialog:(none)", false, {}, 3, {}},
        {"CharaEvent", "CharaEventDialog:(none)", true, {}, 2, {}, 1000},
        {"CharaEvent", "CharaEventDialog:(none)", false, {}, 3, {}},
        {"RewardSelection", "Dialog:動画再生", true, AdOutcome::Reward, 2, {"Ad:RewardSelection"}},
        {"RewardSelection", "Dialog:動画再生", true, AdOutcome::EarlyClose, 3, {}},
        {"RewardSelection", "Dialog:動画再生", false, {}, 3, {}},
        {"RewardByteSelection",
         "Dialog:動画再生",
         true,
         AdOutcome::Reward,
         2,
         {"Ad:RewardByteSelection"}},
        {"StaminaMax", "Dialog:スタミナＭＡＸ", false, {}, 3, {}},
        {"CoinEmpty", "Dialog:コインが足りません", false, {}, 3, {}},
        {"InputName", "InputDialog:名前を入力してください。", true, {}, 2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind + (c.yes ? " Yes" : " No"));
        // Assigned in place, so the record is emptied while the object installed in the world
        // stays the same.
        events = services::ScriptedAnalytics();
        SNS::ReviewButton::SetIsReviewed(false);  // the review dialog's Yes sets it
        // Queued before the answer, since Yes starts the advert. Cases without a video queue
        // nothing, so no outcome is left over for a later case.
        if (c.video) outcomes.Queue(AdKind::Rewarded, *c.video);
        Play({"ShowDialog", c.kind, "*Yes", "*No"}, 5000);
        EXPECT_EQ(Shown(), c.dialog);
        EXPECT_EQ(Where(), 0) << "held until the answer";
        Press(c.yes);
        host.RunSeconds(1.5);  // a fading dialog takes its second
        EXPECT_EQ(Where(), c.where);
        EXPECT_EQ(Events(), c.events);
        EXPECT_EQ(Money(), c.money);
        EXPECT_EQ(OpenObject(), nullptr);
    }
}

// A row of the table gives the dialog its six texts under "!"; the two notice kinds show only
// their No button, and the name dialog only its Yes, starting from the names stored so far.
TEST_F(ShowDialogCommandTest, TableKindsShowTheirRowsButtons) {
    Play({"ShowDialog", "Photo", "*Yes", "*No"});
    ASSERT_EQ(Shown(), "Dialog:記念写真");
    // Compared as a whole, so a text landing in the wrong one of the six fields fails as well.
    Dialog::Setting expected;
    expected.Title = "記念写真";
    expected.Message = "撮りますか？";
    expected.YesButtonTitle = "はい";
    expected.YesButtonSubTitle = "撮る";
    expected.NoButtonTitle = "いいえ";
    expected.NoButtonSubTitle = "やめておく";
    EXPECT_TRUE(OpenObject()->GetComponent<Dialog>()->ShownSetting() == expected);
    // Answers the dialog so it cannot be taken for the next one. It may still be fading when the
    // next story starts, but its locked buttons keep OpenObject from finding it.
    Press(false);

    struct Case {
        std::string kind;
        bool yes, no;
    };
    for (const Case& c : std::vector<Case>{
             {"StaminaMax", false, true}, {"CoinEmpty", false, true}, {"InputName", true, false}}) {
        SCOPED_TRACE(c.kind);
        Play({"ShowDialog", c.kind, "*Yes", "*No"});
        EXPECT_EQ(Visible(true), c.yes);
        EXPECT_EQ(Visible(false), c.no);
        if (c.yes) {
            EXPECT_TRUE(Button(true)->Button()->Interactable()) << "the stored names fill it";
            Press(true);
        } else {
            Press(false);
        }
    }
}

// Builds the command from a single row without an engine, so the labels depend on the row alone.
TEST_F(ShowDialogCommandTest, JumpLabelsArePerKind) {
    struct Case {
        std::string kind;
        Strings labels;
    };
    // One-button kinds report just the label that button can reach. The two selection kinds report
    // only No, because their Yes label is reached after the video. Kind names are matched by case:
    // "staminamax" is not the notice kind and reports both labels.
    const std::vector<Case> cases = {
        {"StaminaMax", {"No"}},        {"CoinEmpty", {"No"}},
        {"RewardSelection", {"No"}},   {"RewardByteSelection", {"No"}},
        {"InputName", {"Yes"}},        {"Review", {"Yes", "No"}},
        {"ResetToday", {"Yes", "No"}}, {"EndPart", {"Yes", "No"}},
        {"CharaEvent", {"Yes", "No"}}, {"Photo", {"Yes", "No"}},
        {"staminamax", {"Yes", "No"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const scenario::Sheet sheet = test::StorySheet({{"ShowDialog", c.kind, "*Yes", "*No"}});
        const ADV::CustomCommandShowDialog command(scenario::CommandRow(sheet, sheet.Rows()[0]),
                                                   {});
        EXPECT_EQ(command.JumpLabels(), c.labels);
    }
}

// Exactly 4000 pays and leaves nothing; one short tells so, asks again and writes nothing.
TEST_F(ShowDialogCommandTest, CharaEventPaysFourThousandOrAsksAgainWhenShort) {
    // The boundary: 4000 less 4000 leaves 0 and still counts as enough.
    Play({"ShowDialog", "CharaEvent", "*Yes", "*No"}, 4000);
    Press(true);
    EXPECT_EQ(Where(), 2);
    EXPECT_EQ(Money(), 0);

    // Booting again replaces the parameters, so money and r start afresh in the same world.
    Play({"ShowDialog", "CharaEvent", "*Yes", "*No"}, 3999);
    Press(true);
    EXPECT_EQ(Shown(), "Dialog:コインが足りません");
    // No on the shortage notice leads back to the question instead of to the No label; r stays 0
    // until the question itself is answered.
    Press(false);
    EXPECT_EQ(Shown(), "CharaEventDialog:(none)");
    EXPECT_EQ(Money(), 3999);
    EXPECT_EQ(Where(), 0);
    Press(false);
    EXPECT_EQ(Where(), 3);
    EXPECT_EQ(Money(), 3999);
}

// A second press before the dialog has gone neither stores nor jumps again. With a label the
// first answer leaves the wait at once; with none (a cell that did not parse) the story stays
// in it until the next frame, so only the dialog's own guard keeps the second press out.
TEST_F(ShowDialogCommandTest, ADialogAnswersOnce) {
    struct Case {
        const char* what;
        test::StoryRow command;
        bool secondIsYes;  // else No
        int where;
        Strings jumps;
    };
    // A command without a usable label goes on at the next row, so r is 1 and no jump is recorded.
    const std::vector<Case> cases = {
        {"name, Yes twice", {"ShowDialog", "InputName", "*Yes"}, true, 2, {"Yes"}},
        {"name without a label, Yes twice", {"ShowDialog", "InputName", ""}, true, 1, {}},
        {"review, Yes then No", {"ShowDialog", "Review", "*Yes", "*No"}, false, 2, {"Yes"}},
        {"review without a Yes label, Yes then No",
         {"ShowDialog", "Review", "", "*No"},
         false,
         1,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SNS::ReviewButton::SetIsReviewed(false);
        Play(c.command);
        // Waits for the template; OpenObject alone would look just once.
        Shown();
        engine::SceneObject* open = OpenObject();
        ASSERT_NE(open, nullptr);
        // The buttons are fetched before the first press, because Button would no longer find the
        // dialog once it has been answered.
        engine::Button* first = nullptr;
        engine::Button* second = nullptr;
        auto* input = open->GetComponent<Scripts::UI::InputDialog>();
        if (input) {
            // Names other than the stored ones, so the check on player_name proves that the typed
            // text was saved.
            input->_inputField1->SetText("桜井");
            input->_inputField2->SetText("ひかり");
            first = second = input->_btnYes->Button();
        } else {
            auto* review = open->GetComponent<Scripts::UI::ReviewDialog>();
            ASSERT_NE(review, nullptr);
            first = review->_btnYes->Button();
            second = c.secondIsYes ? first : review->_btnNo->Button();
        }
        Strings writes;
        // Hooked up after Play, so writes made while booting are not recorded.
        engine->Params().OnWrite(
            [&](std::string_view name, const ParamValue&) { writes.emplace_back(name); });
        // Both presses fall in the same frame, with no step between them, so the dialog has had no
        // time to go away.
        ASSERT_TRUE(first->Press());
        EXPECT_TRUE(second->Press()) << "still pressable: only the command can refuse it";
        host.Step(3);
        // The callback refers to the local list, which ends with this pass of the loop, so it must
        // be taken off first.
        engine->Params().OnWrite(nullptr);
        EXPECT_EQ(Where(), c.where);
        EXPECT_EQ(jumps, c.jumps);
        if (input) {
            EXPECT_EQ(Param("player_name"), "桜井 ひかり");
            // Each name is written once, then r by the row the story lands on. A second answer
            // getting through would repeat the three names.
            EXPECT_EQ(writes, (Strings{"last_name", "first_name", "player_name", "r"}));
        }
    }
}

// Hidden while the reset dialog is up, back with whichever way it ends: the header found
// through the command manager's reference, and the one of a registered Header component.
TEST_F(ShowDialogCommandTest, ResetTodayHidesTheHeaderUntilItIsAnswered) {
    // A stand-alone component type in its own registry, used only by the direct lookups at the
    // end; the stories in the loop find the header through the manager's reference.
    struct Header : engine::Component {};
    engine::ComponentRegistry headers;
    headers.Register<Header>("Header");
    engine::SceneObject& plain = host.GetWorld().CreateObject("HeaderBar");
    manager->_header = engine::Handle<engine::SceneObject>(&plain);

    struct Case {
        const char* what;
        bool yes;
        std::optional<AdOutcome> video;
        int where;
    };
    // In the offline case the story waits for a second dialog, the advert error, whose No ends the
    // wait and brings the header back.
    for (const Case& c : std::vector<Case>{{"No", false, {}, 3},
                                           {"a video rewarded", true, AdOutcome::Reward, 2},
                                           {"offline, Close", true, AdOutcome::Offline, 3},
                                           {"closed early", true, AdOutcome::EarlyClose, 3}}) {
        SCOPED_TRACE(c.what);
        if (c.video) outcomes.Queue(AdKind::Rewarded, *c.video);
        Play({"ShowDialog", "ResetToday", "*Yes", "*No"});
        ASSERT_EQ(Shown(), "ResetDialog:(none)");
        EXPECT_FALSE(plain.ActiveSelf());
        Press(c.yes);
        if (c.video == AdOutcome::Offline) {
            EXPECT_FALSE(plain.ActiveSelf()) << "still hidden under the error dialog";
            // Gives the reset dialog time to fade before the error dialog is looked for.
            host.RunSeconds(1.5);
            EXPECT_EQ(Shown(), "Dialog:広告エラー");
            Press(false);
        }
        EXPECT_EQ(Where(), c.where);
        // Checked before the fade has run out: the header returns with the end of the command, not
        // with the end of the animation.
        EXPECT_TRUE(plain.ActiveSelf());
        host.RunSeconds(1.5);
    }

    // The Header component's object wins over the reference; a header hidden already stays so.
    engine::SceneObject& bar = host.GetWorld().CreateObject("Header");
    bar.AddComponent<Header>();
    EXPECT_EQ(ADV::DialogHeaderSwitch::FindShown(host.GetWorld(), headers), &bar);
    bar.SetActive(false);
    // Both candidates are hidden, so the null result does not depend on which of them is looked at
    // first. Hide then has nothing to do and returns false.
    plain.SetActive(false);
    EXPECT_EQ(ADV::DialogHeaderSwitch::FindShown(host.GetWorld(), headers), nullptr);
    EXPECT_FALSE(ADV::DialogHeaderSwitch::Hide(host.GetWorld(), headers));
}

// Already reviewed: nothing is asked and the story takes the No label at once.
TEST_F(ShowDialogCommandTest, ReviewOnceReviewedTakesNoWithoutADialog) {
    // Set before Play, because the command consults the flag when its row runs.
    SNS::ReviewButton::SetIsReviewed(true);
    Play({"ShowDialog", "Review", "*Yes", "*No"});
    // Extra frames in which a dialog could still turn up. OpenObject is used below rather than
    // Shown, which would wait for a dialog that is not expected.
    host.Step(3);
    EXPECT_EQ(OpenObject(), nullptr);
    EXPECT_EQ(Where(), 3);
}

// Bad rows: one line naming the row from lint and one at run time, and the story goes on at
// the next row (at once when nothing can be asked, after the answer whose label is none).
TEST_F(ShowDialogCommandTest, BadRowsAreNamedOnceAndTheStoryGoesOn) {
    struct Case {
        const char* what;
        test::StoryRow command;
        std::vector<TableRow> table;
        std::string lint;    // what lint's one line says
        std::string dialog;  // what opens; "" for nothing
        bool yes = false;    // the answer given
    };
    // The first four rows open nothing and need no answer. The last two still open their dialog,
    // and the answer given is the one whose label is unusable, so the story falls through to r =
    // 1.
    const std::vector<Case> cases = {
        {"a missing row",
         {"ShowDialog", "StaminaMax", "", "*No"},
         {},
         "has no row 'StaminaMax'",
         ""},
        {"a kind nobody knows",
         {"ShowDialog", "Nope", "*Yes", "*No"},
         kTable,
         "'Nope' is no dialog kind",
         ""},
        {"no kind", {"ShowDialog", "", "*Yes", "*No"}, kTable, "no dialog kind in Arg1", ""},
        {"a row without a button",
         {"ShowDialog", "Mute", "*Yes", "*No"},
         kTable,
         "gives no OK or NO text",
         ""},
        {"a label that does not parse",
         {"ShowDialog", "Photo", "*Yes", "* No"},
         kTable,
         "Arg3: '* No' is not a label",
         "Dialog:記念写真"},
        {"an empty label",
         {"ShowDialog", "Photo", "", "*No"},
         kTable,
         "Arg2: required label is empty",
         "Dialog:記念写真",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The capture is shared by all cases; clearing it makes the count of one error below
        // belong to this case alone.
        log.Clear();
        Play(c.command, 0, c.table);
        const Strings lint = LintLines();
        // Fatal, because the lines below read lint[0].
        ASSERT_EQ(lint.size(), 1u) << testing::PrintToString(lint);
        EXPECT_TRUE(lint[0].starts_with("sheets/story.csv:3: ")) << lint[0];
        EXPECT_NE(lint[0].find(c.lint), std::string::npos) << lint[0];
        if (!c.dialog.empty()) {
            EXPECT_EQ(Shown(), c.dialog);
            Press(c.yes);
        }
        host.Step(2);
        EXPECT_EQ(Where(), 1) << "went on past the row";
        ASSERT_EQ(log.Errors().size(), 1u) << testing::PrintToString(log.Errors());
        EXPECT_TRUE(log.Errors()[0].starts_with("sheets/story.csv:3: ")) << log.Errors()[0];
    }
}

// What lint finds beyond a bad row: a video's way on that does not exist, and a button text
// of a kind whose button does not answer (not shown at run time).
TEST_F(ShowDialogCommandTest, LintNamesLabelsItDoesNotReportAndButtonsThatWouldNotAnswer) {
    // The script still boots with this label, since the command reports only No among its jump
    // labels. The command's own lint has to look up the Yes label.
    Play({"ShowDialog", "RewardSelection", "*Nowhere", "*No"});
    Strings lint = LintLines();
    ASSERT_EQ(lint.size(), 1u) << testing::PrintToString(lint);
    EXPECT_NE(lint[0].find("the label 'Nowhere' (Arg2, after the video) does not exist"),
              std::string::npos)
        << lint[0];

    std::vector<TableRow> table = kTable;
    // Gives the notice an OK text its kind has no use for. Lint reports the cell, while at run
    // time the Yes button stays hidden and No still answers.
    table[3].ok = "OK";  // StaminaMax
    Play({"ShowDialog", "StaminaMax", "", "*No"}, 0, table);
    lint = LintLines();
    ASSERT_EQ(lint.size(), 1u) << testing::PrintToString(lint);
    EXPECT_NE(lint[0].find("DialogTbl[StaminaMax].OK is not shown"), std::string::npos) << lint[0];
    EXPECT_FALSE(Visible(true));
    Press(false);
    EXPECT_EQ(Where(), 3);
}

}  // namespace
