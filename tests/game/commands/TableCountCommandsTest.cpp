/*
 * Boots small stories on an in-memory parameter store and checks a command that counts the table
 * rows whose column reads a given text and writes the number to a parameter. Store builds the
 * tables, and CountGame puts the command factory and the engine into a world and boots the rows,
 * failing the test on any boot error. Running is a separate step, so a test can start capturing
 * the log after the boot or lint the script without running it. The last two tests check which
 * class the factory builds for each command name, and that without the factory the name is unknown
 * at boot.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/commands/ParamTblCountCommandManager.h"
#include "game/commands/ParamTblKeyCount2Command.h"
#include "platform/engine/Log.h"
#include "platform/engine/VirtualHost.h"
#include "platform/scenario/commands/CommandSetParamTblCount.h"
#include "platform/scenario/runtime/ScenarioEngine.h"
#include "scenario/ScenarioSheetBuilder.h"

using scenario::ParamFile;
using scenario::ParamRow;
using scenario::ParamTable;
using scenario::ParamValue;

namespace {

// "KindTbl{}" of three rows whose "Kind" holds A, B, A; "LooseTbl{}" whose third row lacks
// "Kind"; "LevelTbl{}" of integers 1, 2, 1; "EmptyTbl{}". "Count" starts at -1, so a write
// of nothing is told apart from a count of 0; "Title" is a string.
scenario::ScenarioParams Store() {
    scenario::ScenarioParams params =
        test::Params({{"Count", ParamValue(-1)}, {"Title", ParamValue(std::string("x"))}});
    // Turns a list of rows into a table with the keys r0, r1 and so on, and declares it in params.
    auto table = [&](const char* name, std::vector<ParamRow> rows) {
        ParamTable t(name);
        int key = 0;
        for (ParamRow& row : rows) EXPECT_TRUE(t.AddRow("r" + std::to_string(key++), row));
        std::string error;
        EXPECT_TRUE(params.DeclareTable(std::move(t), ParamFile::Default, error)) << error;
    };
    table("KindTbl{}",
          {{{"Kind", ParamValue("A")}}, {{"Kind", ParamValue("B")}}, {{"Kind", ParamValue("A")}}});
    // The fourth row matters: a count that merely skipped the third would give 3, so an unwritten
    // -1 shows that the command stops there.
    table("LooseTbl{}", {{{"Kind", ParamValue("A")}},
                         {{"Kind", ParamValue("A")}},
                         {{"Other", ParamValue("A")}},
                         {{"Kind", ParamValue("A")}}});
    table("LevelTbl{}",
          {{{"Level", ParamValue(1)}}, {{"Level", ParamValue(2)}}, {{"Level", ParamValue(1)}}});
    table("EmptyTbl{}", {});
    return params;
}

// An engine booted with the table-count factory and `rows` after "*Start".
struct CountGame {
    // Owns the world that the engine pointer below leads into.
    engine::VirtualHost host;
    scenario::ScenarioEngine* engine = nullptr;

    // The factory component is added before Boot, where command names are resolved.
    explicit CountGame(const std::vector<test::StoryRow>& rows) {
        host.GetWorld().CreateObject("Commands").AddComponent<ADV::ParamTblCountCommandManager>();
        engine = &host.GetWorld()
                      .CreateObject("ScenarioEngine")
                      .AddComponent<scenario::ScenarioEngine>();
        std::vector<test::StoryRow> sheet = {{"*Start"}};
        sheet.insert(sheet.end(), rows.begin(), rows.end());
        engine->Boot({test::StorySheet(sheet)}, Store(), scenario::SettingSheets());
        for (const std::string& e : engine->BootErrors()) ADD_FAILURE() << e;
    }
    // One frame is enough for the single counting row that the tests run.
    void Run() {
        engine->JumpToLabel("Start");
        host.Step();
    }
    // -99 marks a parameter that cannot be read, as distinct from -1, the starting value that
    // means nothing was written.
    int Count() const { return engine->Params().GetInt("Count").value_or(-99); }
};

TEST(SetParamTblCount2, CountsTheRowsWhoseColumnReadsTheTextAndStopsAtAMissingColumn) {
    struct Case {
        const char* what;
        test::StoryRow row;
        int count;          // -1: nothing written
        std::string error;  // the one error line, empty for none
    };
    // Integer cells are compared by their text, so the levels 1, 2, 1 give 2 for "1". No match, or
    // a table without rows, writes 0. The three faults write nothing, and Count keeps its -1.
    const std::vector<Case> cases = {
        {"A, B, A counted with A", {"SetParamTblCount2", "Count", "KindTbl{}", "Kind", "A"}, 2, ""},
        {"the table name without braces",
         {"SetParamTblCount2", "Count", "KindTbl", "Kind", "B"},
         1,
         ""},
        {"case-sensitive", {"SetParamTblCount2", "Count", "KindTbl{}", "Kind", "a"}, 0, ""},
        {"an empty table", {"SetParamTblCount2", "Count", "EmptyTbl{}", "Kind", "A"}, 0, ""},
        {"integers by their text",
         {"SetParamTblCount2", "Count", "LevelTbl{}", "Level", "1"},
         2,
         ""},
        {"the column missing in the third row",
         {"SetParamTblCount2", "Count", "LooseTbl{}", "Kind", "A"},
         -1,
         "Kind is not parameter name"},
        {"an unknown table",
         {"SetParamTblCount2", "Count", "NoTbl{}", "Kind", "A"},
         -1,
         "NoTbl{} is not ParamTbl name"},
        {"a parameter that cannot take the count",
         {"SetParamTblCount2", "Title", "KindTbl{}", "Kind", "A"},
         -1,
         "Title is not parameter name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CountGame game({c.row});
        // Created after the boot, so only messages from the run are captured.
        engine::LogCapture log;
        game.Run();
        EXPECT_EQ(game.Count(), c.count);
        std::vector<std::string> errors;
        // The three expected faults contain "is not"; other errors in the log are left out of the
        // comparison.
        for (const std::string& e : log.Errors())
            if (e.find("is not") != std::string::npos) errors.push_back(e);
        if (c.error.empty()) {
            // The streamed front() is evaluated only on failure, when the list is not empty.
            EXPECT_TRUE(errors.empty()) << errors.front();
        } else {
            ASSERT_EQ(errors.size(), 1u);
            // The bare text: the offending name first, nothing before it.
            EXPECT_EQ(errors.front().find(c.error), 0u) << errors.front();
        }
    }
}

TEST(SetParamTblCount2, LintNamesTheSheetAndRowOfEachFault) {
    CountGame game({{"SetParamTblCount2", "Count", "LooseTbl{}", "Kind", "A"},
                    {"SetParamTblCount2", "Count", "NoTbl", "Kind", "A"},
                    {"SetParamTblCount2", "Title", "KindTbl{}", "Kind", "A"},
                    {"SetParamTblCount2", "Count", "KindTbl{}", "Kind", "A"},
                    {"SetParamTblCount2", "Count", "LevelTbl{}", "Level", "one"},
                    {"SetParamTblCount2", "Count", "LevelTbl{}", "Level", "01"},
                    {"SetParamTblCount2", "Count", "LevelTbl{}", "Level", "2"}});
    const scenario::LintContext context{game.engine->Params(), scenario::SettingSheets()};
    std::vector<std::string> problems;
    for (const auto& command : game.engine->Script().Commands()) command->Lint(context, problems);
    // A text an integer cell can never produce is reported although the row would run: 1 reads
    // "1", so neither "one" nor "01" can match, and the count would stay 0.
    const std::vector<std::string> expected = {
        "story.csv:3: Kind is not parameter name",
        "story.csv:4: NoTbl is not ParamTbl name",
        "story.csv:5: Title is not parameter name",
        "story.csv:7: Arg4: the integer cells of Level never read 'one': the count is always 0",
        "story.csv:8: Arg4: the integer cells of Level never read '01' (they read '1'): the "
        "count is always 0",
    };
    // Fatal, since the loop indexes both lists by the same position; the problems must come in row
    // order.
    ASSERT_EQ(problems.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NE(problems[i].find(expected[i]), std::string::npos) << problems[i];
}

TEST(TableCountFactory, BuildsBothNamesAndLeavesOthersAlone) {
    CountGame game({{"SetParamTblCount2", "Count", "KindTbl{}", "Kind", "A"},
                    {"SetParamTblCount", "Count", "KindTbl"},
                    {"Wait", "0"}});
    // Finds the first command built for that name, or null. The pointer belongs to the script. A
    // null also fails the two casts below, because casting null gives null.
    auto built = [&](std::string_view name) -> const scenario::ScenarioCommand* {
        for (const auto& command : game.engine->Script().Commands())
            if (command->Row().Command() == name) return command.get();
        return nullptr;
    };
    EXPECT_NE(dynamic_cast<const ADV::ParamTblKeyCount2Command*>(built("SetParamTblCount2")),
              nullptr);
    EXPECT_NE(dynamic_cast<const scenario::CommandSetParamTblCount*>(built("SetParamTblCount")),
              nullptr);
    const scenario::ScenarioCommand* wait = built("Wait");
    // Needed before the casts: a null here would make both checks below pass without testing
    // anything.
    ASSERT_NE(wait, nullptr);
    EXPECT_EQ(dynamic_cast<const ADV::ParamTblKeyCount2Command*>(wait), nullptr);
    EXPECT_EQ(dynamic_cast<const scenario::CommandSetParamTblCount*>(wait), nullptr);
}

// Sets up the engine by hand, because CountGame would add the factory and treat the boot error as
// a failure. The unknown name is reported by Boot, before any row runs.
TEST(TableCountFactory, WithoutTheComponentTheRowIsAnUnknownCommand) {
    engine::VirtualHost host;
    auto& engine =
        host.GetWorld().CreateObject("ScenarioEngine").AddComponent<scenario::ScenarioEngine>();
    engine::LogCapture log;
    engine.Boot(
        {test::StorySheet({{"*Start"}, {"SetParamTblCount2", "Count", "KindTbl{}", "Kind", "A"}})},
        Store(), scenario::SettingSheets());
    ASSERT_EQ(engine.BootErrors().size(), 1u);
    EXPECT_NE(engine.BootErrors().front().find("unknown command 'SetParamTblCount2'"),
              std::string::npos);
}

}  // namespace
