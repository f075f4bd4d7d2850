/*
 * Plays short scenario sheets that use the TimeStamp and TodayTimeStamped rows and checks which
 * label is taken and what text ends up stored. Most tests build a StampGame, whose constructor
 * boots an engine at a given clock time, then call Run, which jumps to the start label, steps one
 * frame and returns the labels taken. The stored stamp is then read from the engine's parameters
 * if the name was declared, or from the preference store if not. Logged errors and auto-save
 * refreshes are counted alongside. The last test boots its engine directly, because it expects
 * boot errors and StampGame turns those into failures.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/TempFolder.h"
#include "game/commands/CustomCommandManager.h"
#include "platform/engine/Database.h"
#include "platform/engine/DateTime.h"
#include "platform/engine/Log.h"
#include "platform/engine/PreferenceStore.h"
#include "platform/engine/VirtualHost.h"
#include "platform/rx/Subscription.h"
#include "platform/scenario/runtime/ScenarioEngine.h"
#include "scenario/ScenarioSheetBuilder.h"

using engine::DateTime;
using scenario::ParamDeclaration;
using scenario::ParamFile;
using scenario::ParamValue;

namespace {

// A game at `now` with the registry, a preference store in a temp folder and an engine
// booted from `rows` after "*Start"; the labels "*Yes" and "*No" close the sheet. Records
// the labels jumped to after the start and the auto-save refreshes.
struct StampGame {
    // Members are built in this order and destroyed in reverse: the database lives in the folder,
    // the store uses the database, and the installation needs both the host's world and the store.
    test::TempFolder folder;
    engine::Database db{folder / "game.db"};
    engine::PreferenceStore prefs{db};
    engine::VirtualHost host;
    engine::Installed<engine::PreferenceStore> prefsInstalled{host.GetWorld(), prefs};
    engine::LogCapture log;
    scenario::ScenarioEngine* engine = nullptr;
    std::vector<std::string> jumps;
    int refreshes = 0;
    rx::Subscription jumpSub;

    StampGame(DateTime now, const std::vector<test::StoryRow>& rows,
              std::vector<ParamDeclaration> params = {})
        : host(now) {
        // The command registry is in the world before Boot, because the sheet's custom rows are
        // checked while it is built.
        host.GetWorld().CreateObject("Commands").AddComponent<ADV::CustomCommandManager>();
        engine = &host.GetWorld()
                      .CreateObject("ScenarioEngine")
                      .AddComponent<scenario::ScenarioEngine>();
        // Messages number the first sheet row 2, so with "*Start" in front the first of `rows` is
        // reported as story.csv:3.
        std::vector<test::StoryRow> sheet = {{"*Start"}};
        sheet.insert(sheet.end(), rows.begin(), rows.end());
        sheet.push_back({"*Yes"});
        sheet.push_back({"*No"});
        scenario::ScenarioParams store;
        for (ParamDeclaration& d : params) {
            std::string error;
            EXPECT_TRUE(store.Declare(std::move(d), error)) << error;
        }
        // The parameters move into the engine here; from now on they are read through
        // engine->Params().
        engine->Boot({test::StorySheet(sheet)}, std::move(store), scenario::SettingSheets());
        for (const std::string& e : engine->BootErrors()) ADD_FAILURE() << e;
        engine->SetAutoSaveRefresh([this] { ++refreshes; });
        // Subscribed after Boot, so a jump made during booting is not recorded. The callback
        // captures `this`, which ties it to this object's address.
        jumpSub = engine->OnJump().Subscribe([this](const std::string& l) { jumps.push_back(l); });
    }

    // Plays from "*Start" (keeping the parameters) through one frame; the labels it took.
    std::vector<std::string> Run() {
        jumps.clear();
        engine->JumpToLabel("Start");
        host.Step();
        // The jump to "Start" is the test's own and would hide the branch under test. Only a
        // leading one is dropped, so a sheet that went back to "Start" later would still show it.
        if (!jumps.empty() && jumps.front() == "Start") jumps.erase(jumps.begin());
        return jumps;
    }
    // A missing parameter or one of another type gives a marker text, so a comparison fails with a
    // readable message instead of reading an empty optional.
    std::string Text(std::string_view name) {
        return engine->Params().GetString(name).value_or("<not a string>");
    }
};

ParamDeclaration Stamp(std::string name, std::string value) {
    return ParamDeclaration{std::move(name), ParamValue(std::move(value)), ParamFile::System};
}

// The earliest date falls on the first day of a month, so this stamp counts as "today" whenever
// the clock is on a 1st; the table below has a case for it.
const std::string kNever = DateTime::MinValue().ToString();
// The arguments are the parameter's name, the label for a stamp of today and the label for any
// other.
const std::vector<test::StoryRow> kToday = {{"TodayTimeStamped", "Stamp", "*Yes", "*No"}};

TEST(TodayTimeStamped, ComparesOnlyTheDayOfTheMonthAndStampsTodayOnTheNoBranch) {
    struct Case {
        const char* what;
        DateTime now;
        std::string stamp;
        std::string branch;
    };
    const DateTime apr15 = DateTime::FromParts(2026, 4, 15, 10, 30, 0);
    const std::vector<Case> cases = {
        {"earlier today", apr15, DateTime::FromParts(2026, 4, 15, 0, 0, 1).ToString(), "Yes"},
        {"later today", apr15, DateTime::FromParts(2026, 4, 15, 23, 59, 59).ToString(), "Yes"},
        {"15 March on 15 April", apr15, DateTime::FromParts(2026, 3, 15, 8, 0, 0).ToString(),
         "Yes"},
        {"same day a year ago", apr15, DateTime::FromParts(2025, 4, 15).ToString(), "Yes"},
        {"a hand-typed stamp", apr15, "2026/4/15 9:05:07", "Yes"},
        {"yesterday", apr15, DateTime::FromParts(2026, 4, 14, 23, 59, 59).ToString(), "No"},
        {"tomorrow's day number", apr15, DateTime::FromParts(2026, 3, 16).ToString(), "No"},
        {"never, on the 15th", apr15, kNever, "No"},
        {"never, on the 1st", DateTime::FromParts(2026, 5, 1, 7, 0, 0), kNever, "Yes"},
        {"text that does not parse", apr15, "きのう", "No"},
        {"empty text", apr15, "", "No"},
    };
    // Each case gets its own game, because the No branch rewrites the stamp and would change the
    // next case's input.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StampGame game(c.now, kToday, {Stamp("Stamp", c.stamp)});
        EXPECT_EQ(game.Run(), std::vector<std::string>{c.branch});
        // Yes leaves the stamp as it was, even a hand-typed one. No replaces it with today's
        // midnight: 2026/04/14 23:59:59 becomes 2026/04/15 0:00:00. Neither branch refreshes the
        // auto-save.
        EXPECT_EQ(game.Text("Stamp"), c.branch == "Yes" ? c.stamp : c.now.Date().ToString());
        EXPECT_EQ(game.log.ErrorCount(), 0u);
        EXPECT_EQ(game.refreshes, 0);
    }
}

TEST(TodayTimeStamped, TheNoBranchRunsOnceADay) {
    StampGame game(DateTime::FromParts(2026, 4, 15, 10, 30, 0), kToday, {Stamp("Stamp", kNever)});
    EXPECT_EQ(game.Run(), std::vector<std::string>{"No"});
    EXPECT_EQ(game.Text("Stamp"), "2026/04/15 0:00:00");
    // The first run stored midnight of the 15th, so the second finds day 15 on both sides and
    // takes Yes.
    EXPECT_EQ(game.Run(), std::vector<std::string>{"Yes"});
    game.host.Wall().Advance(engine::TimeSpan::FromHours(14));  // 00:30 the next day
    // The clock now says day 16 while the stored text still says 15, so the No branch runs again
    // and moves the stamp on.
    EXPECT_EQ(game.Run(), std::vector<std::string>{"No"});
    EXPECT_EQ(game.Text("Stamp"), "2026/04/16 0:00:00");
}

// The integer is 15 on the 15th on purpose: a number equal to today's day must still not pass for
// a stamp. The No branch then tries to write its text, which leaves the integer in place and logs
// the single error.
TEST(TodayTimeStamped, AParameterOfAnotherTypeCountsAsNoTextAndIsNotOverwritten) {
    StampGame game(DateTime::FromParts(2026, 4, 15, 10, 30, 0), kToday,
                   {ParamDeclaration{"Stamp", ParamValue(15), ParamFile::Default}});
    EXPECT_EQ(game.Run(), std::vector<std::string>{"No"});
    EXPECT_EQ(game.engine->Params().GetInt("Stamp"), 15);
    EXPECT_EQ(game.log.ErrorCount(), 1u);  // the store refuses the text and says so
}

TEST(TimeStamp, StampsADeclaredParameterAndRefreshesTheAutoSave) {
    StampGame game(DateTime::FromParts(2026, 4, 15, 10, 30, 0),
                   {{"TimeStamp", "Stamp"}, {"TodayTimeStamped", "Stamp", "*Yes", "*No"}},
                   {Stamp("Stamp", kNever)});
    // Both rows play in one frame, so the second already reads the text the first has written and
    // finds today's day in it.
    EXPECT_EQ(game.Run(), std::vector<std::string>{"Yes"});
    // The time of day survives: TimeStamp writes the full time, and the Yes branch does not cut it
    // back to midnight.
    EXPECT_EQ(game.Text("Stamp"), "2026/04/15 10:30:00");
    // This one refresh comes from the TimeStamp row; TodayTimeStamped asks for none.
    EXPECT_EQ(game.refreshes, 1);
    EXPECT_FALSE(game.prefs.HasKey("TesselParam.Stamp"));
    EXPECT_EQ(game.log.ErrorCount(), 0u);
}

// The store would refuse the text: the row says so once, with its place, and the auto-save
// is not refreshed for a write that did not happen.
TEST(TimeStamp, AParameterOfAnotherTypeIsLeftAloneWithOneLineNamingTheRow) {
    StampGame game(DateTime::FromParts(2026, 4, 15, 10, 30, 0), {{"TimeStamp", "Stamp"}},
                   {ParamDeclaration{"Stamp", ParamValue(15), ParamFile::Default}});
    game.Run();
    EXPECT_EQ(game.engine->Params().GetInt("Stamp"), 15);
    EXPECT_EQ(game.refreshes, 0);
    EXPECT_FALSE(game.prefs.HasKey("TesselParam.Stamp"));
    EXPECT_EQ(game.log.Errors(),
              std::vector<std::string>{"sheets/story.csv:3: TimeStamp: 'Stamp' is declared as "
                                       "integer, not a string; no stamp is written"});
}

// The two rows use different keys for an undeclared name: TimeStamp writes under "TesselParam.",
// while TodayTimeStamped looks under "Param.". The stamp just written is therefore not seen and
// the No branch is taken.
TEST(TimeStamp, AnUndeclaredNameGoesToThePreferenceStoreWhichTodayTimeStampedDoesNotRead) {
    for (const std::string name : {"Free", ""}) {
        SCOPED_TRACE("'" + name + "'");
        StampGame game(DateTime::FromParts(2026, 4, 15, 10, 30, 0),
                       {{"TimeStamp", name}, {"TodayTimeStamped", name, "*Yes", "*No"}});
        EXPECT_EQ(game.Run(), std::vector<std::string>{"No"});
        EXPECT_EQ(game.prefs.GetString("TesselParam." + name), "2026/04/15 10:30:00");
        EXPECT_FALSE(game.prefs.HasKey("Param." + name));  // the write of today is refused
        EXPECT_EQ(game.refreshes, 0);
        EXPECT_EQ(game.log.ErrorCount(), 1u);

        // What the other key holds decides.
        game.prefs.SetString("Param." + name, "2026/01/15 21:00:00");
        // 15 January shares day 15 with the clock's 15 April, so the text under the other key is
        // enough for Yes.
        EXPECT_EQ(game.Run(), std::vector<std::string>{"Yes"});
    }
}

TEST(TodayTimeStamped, ItsLabelsAreCheckedWhenTheSheetIsBuilt) {
    engine::VirtualHost host;
    engine::LogCapture log;
    host.GetWorld().CreateObject("Commands").AddComponent<ADV::CustomCommandManager>();
    auto& engine =
        host.GetWorld().CreateObject("ScenarioEngine").AddComponent<scenario::ScenarioEngine>();
    // Row 3 lacks its third argument. Row 4 gives its first label without the asterisk, which is
    // accepted, so only its second label is reported.
    engine.Boot({test::StorySheet({{"*Yes"},
                                   {"TodayTimeStamped", "Stamp", "*Yes"},
                                   {"TodayTimeStamped", "Stamp", "Yes", "*Nowhere"}})},
                scenario::ScenarioParams(), scenario::SettingSheets());
    // An ASSERT, because the lines below index the list and must not run if it is shorter.
    ASSERT_EQ(engine.BootErrors().size(), 2u);
    EXPECT_NE(engine.BootErrors()[0].find("sheets/story.csv:3: Arg3"), std::string::npos)
        << engine.BootErrors()[0];
    EXPECT_EQ(engine.BootErrors()[1], "sheets/story.csv:4: unknown label 'Nowhere'");
}

}  // namespace
