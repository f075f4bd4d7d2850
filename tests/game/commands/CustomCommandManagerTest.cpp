/*
 * Checks the factory that turns sheet rows into game commands at three levels: the bare name
 * lookup, direct factory calls on a hand-made row, and engines booted from a small sheet. The
 * fixture puts the registry component into the world before a test boots an engine, since it is
 * the boot that appends the registry's factory to the list held by CommandParser. That list is
 * shared static state, so the counting test compares with a number taken beforehand. The lint
 * tests make hosts of their own and compare the full list of messages, so an extra message fails
 * them as much as a missing one.
 */
#include "game/commands/CustomCommandManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/commands/CustomCommandAvatarUpdate.h"
#include "game/commands/CustomCommandCheckStamina.h"
#include "game/commands/CustomCommandSelectionReset.h"
#include "game/commands/CustomCommandShowAnimation.h"
#include "game/commands/CustomCommandShowAnimationBg.h"
#include "game/commands/CustomCommandShowAnimationBgOff.h"
#include "game/commands/CustomCommandShowDialog.h"
#include "game/commands/CustomCommandShowHeader.h"
#include "game/commands/CustomCommandShowInterstitial.h"
#include "game/commands/CustomCommandShowLoading.h"
#include "game/commands/CustomCommandShowResultLoading.h"
#include "game/commands/CustomCommandShowRewardVideo.h"
#include "game/commands/CustomCommandShowSelection.h"
#include "game/commands/CustomCommandTimeStamp.h"
#include "game/commands/CustomCommandTodayTimeStamped.h"
#include "game/commands/CustomCommandVelnaText.h"
#include "platform/engine/Log.h"
#include "platform/engine/VirtualHost.h"
#include "platform/scenario/commands/CommandParser.h"
#include "platform/scenario/commands/CommandWaitCustom.h"
#include "platform/scenario/lint/Lint.h"
#include "platform/scenario/runtime/ScenarioEngine.h"
#include "platform/scenario/screens/ScenarioUi.h"
#include "scenario/ScenarioSheetBuilder.h"

using ADV::CustomCommandManager;
using scenario::CommandRow;
using scenario::ScenarioCommand;

namespace {

// What an earlier factory of the chain builds, to see whether the registry replaced it.
struct Earlier : ScenarioCommand {
    using ScenarioCommand::ScenarioCommand;
    // Empty because the tests look at the class of the built command, and none of them starts the
    // story.
    void DoCommand(scenario::ScenarioEngine&) override {}
};

// An owner to hand to AppendCustomCommandFactory, so that the earlier factory is registered under
// a component other than the registry.
struct EarlierOwner : engine::Component {};

// The outcome of one factory call as a value that can stand in a table. Untouched covers two
// outcomes: a null command that stayed null and an earlier command that was kept. The values are
// compared for equality alone, so their order carries no meaning.
enum class Built {
    TimeStamp,
    TodayTimeStamped,
    CheckStamina,
    ShowRewardVideo,
    ShowInterstitial,
    SelectionReset,
    ShowHeader,
    ShowLoading,
    ShowSelection,
    ShowResultLoading,
    ShowAnimation,
    ShowAnimationBg,
    ShowAnimationBgOff,
    VelnaText,
    AvatarUpdate,
    ShowDialog,
    Untouched
};

// Tells the outcome by trying one cast after another; the first that succeeds decides. `before` is
// what the command pointer held ahead of the factory call. A null command needs no check of its
// own: dynamic_cast of null gives null, so it falls through to the end.
Built KindOfBuilt(const ScenarioCommand* command, const ScenarioCommand* before) {
    if (dynamic_cast<const ADV::CustomCommandTimeStamp*>(command)) return Built::TimeStamp;
    if (dynamic_cast<const ADV::CustomCommandTodayTimeStamped*>(command))
        return Built::TodayTimeStamped;
    if (dynamic_cast<const ADV::CustomCommandCheckStamina*>(command)) return Built::CheckStamina;
    if (dynamic_cast<const ADV::CustomCommandShowRewardVideo*>(command))
        return Built::ShowRewardVideo;
    if (dynamic_cast<const ADV::CustomCommandShowInterstitial*>(command))
        return Built::ShowInterstitial;
    if (dynamic_cast<const ADV::CustomCommandSelectionReset*>(command))
        return Built::SelectionReset;
    if (dynamic_cast<const ADV::CustomCommandShowHeader*>(command)) return Built::ShowHeader;
    if (dynamic_cast<const ADV::CustomCommandShowLoading*>(command)) return Built::ShowLoading;
    if (dynamic_cast<const ADV::CustomCommandShowSelection*>(command)) return Built::ShowSelection;
    if (dynamic_cast<const ADV::CustomCommandShowResultLoading*>(command))
        return Built::ShowResultLoading;
    if (dynamic_cast<const ADV::CustomCommandShowAnimation*>(command)) return Built::ShowAnimation;
    if (dynamic_cast<const ADV::CustomCommandShowAnimationBg*>(command))
        return Built::ShowAnimationBg;
    if (dynamic_cast<const ADV::CustomCommandShowAnimationBgOff*>(command))
        return Built::ShowAnimationBgOff;
    if (dynamic_cast<const ADV::CustomCommandVelnaText*>(command)) return Built::VelnaText;
    if (dynamic_cast<const ADV::CustomCommandAvatarUpdate*>(command)) return Built::AvatarUpdate;
    if (dynamic_cast<const ADV::CustomCommandShowDialog*>(command)) return Built::ShowDialog;
    // Reached by a null, by an Earlier and by a class the casts above do not list. Comparing
    // addresses tells them apart: null against null and the same Earlier pass, a new object fails.
    // `before` is not dereferenced, so it may point to a command the factory has already freed.
    EXPECT_EQ(command, before) << "the factory replaced the command with one of another class";
    return Built::Untouched;
}

// Members are initialised in the order they are declared, so `host` has to stay ahead of
// `manager`, whose initialiser creates the component in the host's world.
struct CustomCommandManagerTest : ::testing::Test {
    engine::VirtualHost host;
    engine::LogCapture log;
    // A reference to a component that lives in the world, not a copy. Once a test destroys its
    // object and steps the host, `manager` must not be used again.
    CustomCommandManager& manager =
        host.GetWorld().CreateObject("CustomCommandManager").AddComponent<CustomCommandManager>();

    // Adds a new engine object on each call and boots it with one sheet, no parameters and no
    // settings. A test that wants to boot the same engine twice calls Boot on the returned
    // reference instead.
    scenario::ScenarioEngine& Boot(const std::vector<test::StoryRow>& rows) {
        auto& engine =
            host.GetWorld().CreateObject("ScenarioEngine").AddComponent<scenario::ScenarioEngine>();
        engine.Boot({test::StorySheet(rows)}, scenario::ScenarioParams(),
                    scenario::SettingSheets());
        return engine;
    }
};

// The numbers 0 to 15 are pinned along with the names, so reordering the kinds fails here even if
// each name is still found. The other rows are near misses: changed case, a space before, after or
// inside, one letter too many, and "ShowAnimationB", which lies between two real names and would
// slip through a prefix match.
TEST(CustomCommandManagerNames, TheSixteenNamesMatchWholeExactAndCaseSensitive) {
    const std::vector<std::pair<std::string, std::optional<int>>> cases = {
        {"VelnaText", 0},
        {"SelectionReset", 1},
        {"ShowHeader", 2},
        {"ShowLoading", 3},
        {"ShowSelection", 4},
        {"ShowResultLoading", 5},
        {"ShowDialog", 6},
        {"ShowRewardVideo", 7},
        {"ShowInterstitial", 8},
        {"ShowAnimation", 9},
        {"ShowAnimationBg", 10},
        {"ShowAnimationBgOff", 11},
        {"TimeStamp", 12},
        {"TodayTimeStamped", 13},
        {"AvatarUpdate", 14},
        {"CheckStamina", 15},
        {"checkstamina", std::nullopt},
        {"CHECKSTAMINA", std::nullopt},
        {" CheckStamina", std::nullopt},
        {"CheckStamina ", std::nullopt},
        {"Check Stamina", std::nullopt},
        {"TimeStamps", std::nullopt},
        {"ShowAnimationB", std::nullopt},
        {"Jump", std::nullopt},
        {"", std::nullopt},
    };
    // 0 is a real kind (VelnaText), so an unknown name has to give an empty optional rather than a
    // zero. The quotes in the message make a leading or trailing space visible.
    for (const auto& [name, kind] : cases)
        EXPECT_EQ(CustomCommandManager::CommandKindOf(name), kind) << "'" << name << "'";
}

// Calls the factory directly, without an engine, once for each name with an empty command pointer
// and once with a command already in it.
TEST_F(CustomCommandManagerTest, BuildsTheCommandsThatExistAndLeavesEveryOtherNameUntouched) {
    // Not const, because the names the registry reports as not built are appended below.
    std::vector<std::pair<std::string, Built>> cases = {
        {"TimeStamp", Built::TimeStamp},
        {"TodayTimeStamped", Built::TodayTimeStamped},
        {"CheckStamina", Built::CheckStamina},
        {"ShowRewardVideo", Built::ShowRewardVideo},
        {"ShowInterstitial", Built::ShowInterstitial},
        {"SelectionReset", Built::SelectionReset},
        {"ShowHeader", Built::ShowHeader},
        {"ShowLoading", Built::ShowLoading},
        {"ShowSelection", Built::ShowSelection},
        {"ShowResultLoading", Built::ShowResultLoading},
        {"ShowAnimation", Built::ShowAnimation},
        {"ShowAnimationBg", Built::ShowAnimationBg},
        {"ShowAnimationBgOff", Built::ShowAnimationBgOff},
        {"VelnaText", Built::VelnaText},
        {"AvatarUpdate", Built::AvatarUpdate},
        {"ShowDialog", Built::ShowDialog},
        {"timestamp", Built::Untouched},
        {"TodayTimeStamped ", Built::Untouched},
        {"Dance", Built::Untouched},
        {"", Built::Untouched},
    };
    // The commands not built yet leave what the chain built so far.
    for (const std::string& name : CustomCommandManager::NotBuiltCommandNames())
        cases.emplace_back(name, Built::Untouched);
    // The table above has 16 built names and 4 foreign ones, which is 20 already. The check
    // therefore also pins NotBuiltCommandNames() as empty: one name in it would make 21 and stop
    // the test here.
    ASSERT_EQ(cases.size(), 20u);

    for (const auto& [name, expected] : cases) {
        SCOPED_TRACE("'" + name + "'");
        // The same three arguments serve for each name, since just the class of the result is
        // checked. The sheet is declared ahead of the row and the command, so it outlives both.
        scenario::Sheet sheet = test::StorySheet({{name, "2", "*Yes", "*No"}});
        CommandRow row(sheet, sheet.Rows()[0]);
        // Starting empty shows that a foreign name leaves null in place. Starting with an Earlier
        // shows that an own name replaces what is there and that a foreign name keeps that very
        // object.
        for (bool startEmpty : {true, false}) {
            std::unique_ptr<ScenarioCommand> command;
            if (!startEmpty) command = std::make_unique<Earlier>(row);
            // Taken before the call, because the call may put another object into `command` and
            // free this one.
            const ScenarioCommand* before = command.get();
            manager.CreateCustomCommand(name, row, scenario::SettingSheets(), command);
            EXPECT_EQ(KindOfBuilt(command.get(), before), expected);
        }
    }
}

TEST_F(CustomCommandManagerTest, OverridesEarlierFactoriesOnlyForItsOwnNames) {
    // Appended before the engine boots, so it runs ahead of the registry.
    auto& earlierOwner = host.GetWorld().CreateObject("Earlier").AddComponent<EarlierOwner>();
    // Ignores the name and fills `out` for each row it is given, so the registry finds a command
    // already there. A row that ends up as anything but Earlier was therefore changed after this
    // factory ran.
    scenario::CommandParser::AppendCustomCommandFactory(
        earlierOwner,
        [](const std::string& /*name*/, const CommandRow& row, const scenario::SettingSheets&,
           std::unique_ptr<ScenarioCommand>& out) { out = std::make_unique<Earlier>(row); });
    // Three names of the registry and two foreign ones, of which "timestamp" differs from a real
    // name by case alone. The two label rows give TodayTimeStamped targets that exist, so the boot
    // has no errors.
    scenario::ScenarioEngine& engine = Boot({{"*Yes"},
                                             {"TimeStamp", "Stamp"},
                                             {"TodayTimeStamped", "Stamp", "*Yes", "*No"},
                                             {"ShowHeader", "true"},
                                             {"Dance"},
                                             {"timestamp"},
                                             {"*No"}});
    // The streamed part is evaluated only when the expectation fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(engine.BootErrors().empty()) << engine.BootErrors().front();

    std::vector<std::pair<std::string, std::string>> built;
    for (const auto& command : engine.Script().Commands()) {
        if (command->Row().Command().empty()) continue;  // the sheet's end
        const ScenarioCommand* c = command.get();
        // Names the class each command really has, to set beside the name in its row. "other"
        // catches a class this sheet should not produce, so it shows up in the comparison below.
        std::string kind = dynamic_cast<const ADV::CustomCommandTimeStamp*>(c) ? "TimeStamp"
                           : dynamic_cast<const ADV::CustomCommandTodayTimeStamped*>(c)
                               ? "TodayTimeStamped"
                           : dynamic_cast<const ADV::CustomCommandShowHeader*>(c) ? "ShowHeader"
                           : dynamic_cast<const Earlier*>(c)                      ? "Earlier"
                                                                                  : "other";
        built.emplace_back(std::string(command->Row().Command()), kind);
    }
    // The pairs stand in sheet order. The label rows have no entry, as they do not become
    // commands.
    EXPECT_EQ(built, (std::vector<std::pair<std::string, std::string>>{
                         {"TimeStamp", "TimeStamp"},
                         {"TodayTimeStamped", "TodayTimeStamped"},
                         {"ShowHeader", "ShowHeader"},
                         {"Dance", "Earlier"},
                         {"timestamp", "Earlier"},
                     }));
}

// The first six command rows hold the story and each gets a wait step behind it; the seven after
// them do not. With the end of the sheet that makes 6 * 2 + 7 + 1 = 20 entries.
TEST_F(CustomCommandManagerTest, TheCommandsThatHoldTheStoryAreFollowedByTheWaitStep) {
    scenario::ScenarioEngine& engine = Boot({{"*E"},
                                             {"CheckStamina", "2", "", "*E"},
                                             {"ShowRewardVideo", "Gacha", "*E", "*E"},
                                             {"ShowInterstitial", "Gacha"},
                                             {"ShowLoading"},
                                             {"ShowResultLoading"},
                                             {"ShowAnimation", "Burst"},
                                             {"ShowHeader"},
                                             {"ShowSelection"},
                                             {"SelectionReset"},
                                             {"ShowAnimationBg", "Petals"},
                                             {"ShowAnimationBgOff", "Petals"},
                                             {"TimeStamp", "Stamp"},
                                             {"TodayTimeStamped", "Stamp", "*E", "*E"}});
    std::vector<std::string> built;
    // The class is asked first: a wait step is known by its type, any other command by the name in
    // its row. The sheet's end has no name and gives the empty string that closes the expected
    // list.
    for (const auto& command : engine.Script().Commands())
        built.push_back(dynamic_cast<const scenario::CommandWaitCustom*>(command.get())
                            ? "wait"
                            : std::string(command->Row().Command()));
    EXPECT_EQ(built,
              (std::vector<std::string>{
                  "CheckStamina",       "wait",          "ShowRewardVideo",  "wait",
                  "ShowInterstitial",   "wait",          "ShowLoading",      "wait",
                  "ShowResultLoading",  "wait",          "ShowAnimation",    "wait",
                  "ShowHeader",         "ShowSelection", "SelectionReset",   "ShowAnimationBg",
                  "ShowAnimationBgOff", "TimeStamp",     "TodayTimeStamped", ""}));
}

TEST_F(CustomCommandManagerTest, BootAppendsTheFactoryOnceAndItLeavesWithTheRegistry) {
    // Taken while the fixture's registry is already in the world, so the increase by one below is
    // the work of the boot and not of adding the component.
    const size_t before = scenario::CommandParser::CustomCommandFactoryCount();
    scenario::ScenarioEngine& engine = Boot({{"TimeStamp", "Stamp"}});
    EXPECT_EQ(scenario::CommandParser::CustomCommandFactoryCount(), before + 1);
    // Booting the same engine again must neither append the factory a second time nor add to the
    // script of the first boot.
    engine.Boot({test::StorySheet({{"TimeStamp", "Stamp"}})}, scenario::ScenarioParams(),
                scenario::SettingSheets());
    EXPECT_EQ(scenario::CommandParser::CustomCommandFactoryCount(), before + 1);
    EXPECT_EQ(engine.Script().Size(), 2u);  // the command and the sheet's end, built once

    // The count is read after a further frame, so that the destruction has taken effect by then.
    // It has to return to exactly `before`: the registry takes its own factory along and no other.
    host.GetWorld().Destroy(manager.Owner());
    host.Step();
    EXPECT_EQ(scenario::CommandParser::CustomCommandFactoryCount(), before);
}

TEST_F(CustomCommandManagerTest, SystemUiIsFoundInTheSceneWhenUnsetAndKeptWhenSet) {
    // With no ScenarioUi in the scene the result is null. That failed search is not remembered, as
    // the next call finds the one created in between.
    EXPECT_EQ(manager.SystemUi(), nullptr);
    auto& found = host.GetWorld().CreateObject("ScenarioUi").AddComponent<scenario::ScenarioUi>();
    EXPECT_EQ(manager.SystemUi(), &found);
    EXPECT_EQ(manager._systemUi.Get(), &found);  // stored for the next use

    auto& other = host.GetWorld().CreateObject("OtherUi").AddComponent<scenario::ScenarioUi>();
    // Two ScenarioUi components are in the scene now, so the answer shows that the stored
    // reference decides and not another search.
    manager._systemUi = other;
    EXPECT_EQ(manager.SystemUi(), &other);
}

// The game's sixteen names are known only where the registry is: with it, its rows are built
// and checked; without it, lint names them unknown like any other.
TEST(CustomCommandManagerLint, TheGamesNamesAreKnownOnlyWithTheRegistry) {
    const std::vector<test::StoryRow> rows = {
        {"Wait", "1"},
        {"checkstamina"},
        {"TimeStamp", "Day"},
        {"Dance"},
        {"CheckStamina", "2", "", "*Nowhere"},
    };
    // Each call has its own host, which is gone when the lambda returns. The registry takes its
    // factory out of the shared list with it, so the run without a registry is not affected by the
    // one before.
    auto lint = [&](bool withRegistry) {
        engine::VirtualHost host;
        engine::LogCapture log;
        if (withRegistry)
            host.GetWorld().CreateObject("Commands").AddComponent<CustomCommandManager>();
        auto& engine =
            host.GetWorld().CreateObject("ScenarioEngine").AddComponent<scenario::ScenarioEngine>();
        engine.Boot({test::StorySheet(rows)}, scenario::ScenarioParams(),
                    scenario::SettingSheets());
        return scenario::Lint::CheckEngine(engine);
    };
    EXPECT_EQ(lint(true), (std::vector<std::string>{
                              "sheets/story.csv:3: unknown command 'checkstamina'; did you "
                              "mean 'CheckStamina'?",
                              "sheets/story.csv:5: unknown command 'Dance'",
                              "sheets/story.csv:6: CheckStamina: the label 'Nowhere' (Arg3, "
                              "where the player gives up) does not exist",
                          }));
    EXPECT_EQ(lint(false), (std::vector<std::string>{
                               "sheets/story.csv:3: unknown command 'checkstamina'",
                               "sheets/story.csv:4: unknown command 'TimeStamp'",
                               "sheets/story.csv:5: unknown command 'Dance'",
                               "sheets/story.csv:6: unknown command 'CheckStamina'",
                           }));
}

// Every label a game command reads and the type of the parameter a stamp goes to are named
// with the row; the boot's own "required label is empty" line never reaches the lint.
TEST(CustomCommandManagerLint, MissingLabelsAndAStampOnAnotherTypeAreNamedWithTheirRow) {
    engine::VirtualHost host;
    engine::LogCapture log;
    host.GetWorld().CreateObject("Commands").AddComponent<CustomCommandManager>();
    auto& engine =
        host.GetWorld().CreateObject("ScenarioEngine").AddComponent<scenario::ScenarioEngine>();
    engine.Boot({test::StorySheet({
                    {"*Yes"},
                    {"CheckStamina", "2"},
                    {"CheckStamina", "2", "", "*Yes"},
                    {"ShowRewardVideo", "Gacha", "", ""},
                    {"ShowRewardVideo", "Gacha", "*Yes", "*Yes"},
                    {"TimeStamp", "Day"},
                    {"TimeStamp", "Stamp"},
                })},
                test::Params({{"Day", scenario::ParamValue(1), scenario::ParamFile::Default},
                              {"Stamp", scenario::ParamValue(""), scenario::ParamFile::Default}}),
                scenario::SettingSheets());
    EXPECT_EQ(scenario::Lint::CheckEngine(engine),
              (std::vector<std::string>{
                  "sheets/story.csv:3: CheckStamina: no label in Arg3 (where the player gives up "
                  "when stamina is short)",
                  "sheets/story.csv:5: ShowRewardVideo: no label in Arg2 (where the story goes "
                  "after the reward)",
                  "sheets/story.csv:5: ShowRewardVideo: no label in Arg3 (where the story goes "
                  "when the video fails)",
                  "sheets/story.csv:7: TimeStamp: 'Day' is declared as integer, not a string; no "
                  "stamp is written",
              }));
}

}  // namespace
