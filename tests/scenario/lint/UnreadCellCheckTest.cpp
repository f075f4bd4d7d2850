/*
 * Checks that a filled cell which the row's command does not read is reported with its line, its
 * column, its content and the columns the command does read. Most cases go through UnreadCells,
 * which parses one sheet and runs the check alone, with no engine. The last test boots an engine
 * and goes through Lint::CheckEngine, to show that the check is part of the full lint.
 */
#include "platform/scenario/lint/UnreadCellCheck.h"

#include <gtest/gtest.h>

#include "platform/engine/Log.h"
#include "platform/engine/VirtualHost.h"
#include "platform/scenario/commands/CommandParser.h"
#include "platform/scenario/lint/Lint.h"
#include "platform/scenario/runtime/ScenarioEngine.h"
#include "scenario/CommandManagerFor.h"
#include "scenario/ScenarioSheetBuilder.h"

using namespace scenario;

namespace {

std::vector<std::string> UnreadCells(const std::vector<test::StoryRow>& rows) {
    engine::LogCapture log;  // the rows' other faults (unknown pictures) are not this check's
    std::vector<std::string> problems;
    // The sheet is a named local because the parser is given its address; it has to stay alive
    // until Run has gone through the parsed commands.
    const Sheet sheet = test::StorySheet(rows);
    SettingSheets settings;
    UnreadCellCheck::Run(CommandParser(settings).Parse({&sheet}), problems);
    return problems;
}

TEST(UnreadCellCheck, NamesTheRowTheColumnAndTheCellsTheCommandReads) {
    struct Case {
        const char* what;
        test::StoryRow row;  // at line 2
        std::vector<std::string> problems;
    };
    // Cells follow the order command, Arg1 to Arg6, Text, Voice, PageCtrl. In the Wait case the
    // "2" is at index 6, so it is Arg6, and "Voice/a" at index 8 is Voice, which gives two
    // problems in that order. A cell holding only spaces counts as empty.
    const Case cases[] = {
        {"a background with a pattern it has no cell for",
         {"Bg", "BgRooftop", "Evening"},
         {"sheets/story.csv:2: Arg2: Bg does not read this cell ('Evening'); it reads Arg1, "
          "Arg3, Arg4, Arg5, Arg6"}},
        {"text on a command row",
         {"Jump", "*Next", "", "", "", "", "", "行こう"},
         {"sheets/story.csv:2: Text: Jump does not read this cell ('行こう'); it reads Arg1"}},
        {"a command that reads nothing",
         {"BgmStop", "Bgm/Morning"},
         {"sheets/story.csv:2: Arg1: BgmStop does not read this cell ('Bgm/Morning'); it reads "
          "none"}},
        {"a character line with a layer",
         {"", "Akari", "Smile", "Front", "", "", "", "「おはよう」"},
         {"sheets/story.csv:2: Arg3: a text row does not read this cell ('Front'); it reads "
          "Arg1, Arg2, Text, Voice, PageCtrl"}},
        {"two stray cells, in column order",
         {"Wait", "1", "", "", "", "", "2", "", "Voice/a"},
         {"sheets/story.csv:2: Arg6: Wait does not read this cell ('2'); it reads Arg1",
          "sheets/story.csv:2: Voice: Wait does not read this cell ('Voice/a'); it reads Arg1"}},
        {"every cell a sprite has",
         {"Sprite", "Letter", "ItemLetter", "Sprite", "0", "1", "0.5"},
         {}},
        {"a character line with voice and page control",
         {"", "Akari", "Smile", "", "", "", "", "「おはよう」", "Voice/a", "NoWait"},
         {}},
        {"a cell of spaces", {"Se", "Se/Coin", "  "}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(UnreadCells({c.row, {"*Next"}}), c.problems);
    }
}

// A command of a factory that gives no registration: nothing says which cells it reads.
struct Unregistered : ScenarioCommand {
    using ScenarioCommand::ScenarioCommand;
    void DoCommand(ScenarioEngine&) override {}
};

TEST(UnreadCellCheck, JoinsTheLintAndLeavesCommandsWithoutARegistrationAlone) {
    engine::VirtualHost host;
    host.GetWorld()
        .CreateObject("Commands")
        .AddComponent<test::CommandManagerFor<Unregistered>>("Shake");
    auto& engine = host.GetWorld().CreateObject("Engine").AddComponent<ScenarioEngine>();
    {
        engine::LogCapture log;
        engine.Boot({test::StorySheet({{"Shake", "1", "2", "3"}, {"Wait", "1", "fast"}})},
                    test::Params({}), SettingSheets());
    }
    EXPECT_EQ(Lint::CheckEngine(engine),
              (std::vector<std::string>{"sheets/story.csv:3: Arg2: Wait does not read this cell "
                                        "('fast'); it reads Arg1"}));
}

}  // namespace
