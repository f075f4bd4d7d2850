/*
 * Runs the lint over scenario data and compares the whole list of problems, so an extra, missing
 * or reordered message fails a test as much as a wrong one. Lint::CheckFolder is given folders of
 * the source tree, while Lint::CheckEngine is given an engine booted on sheets built in memory.
 * The second way has a fixed order: the object with the command manager goes into the world first,
 * then the engine, then Boot with sheets and parameters, and last the lint.
 */
#include "platform/scenario/lint/Lint.h"

#include <gtest/gtest.h>

#include "game/GameComponents.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/VirtualHost.h"
#include "platform/scenario/commands/CommandParser.h"
#include "platform/scenario/commands/CustomCommandManagerBase.h"
#include "platform/scenario/runtime/ScenarioEngine.h"
#include "scenario/CommandManagerFor.h"
#include "scenario/ScenarioSheetBuilder.h"

using namespace scenario;

namespace {

const std::filesystem::path kSource = NOVEL_SOURCE_DIR;

TEST(Lint, ReportsEveryProblemOfABrokenDataFolderInSheetOrder) {
    std::vector<std::string> problems =
        Lint::CheckFolder(kSource / "tests/scenario/LintData/broken");
    EXPECT_EQ(problems, (std::vector<std::string>{
                            "sheets/story.csv:5: character 'Akari' has no pattern 'Smile'",
                            "sheets/story.csv:6: character 'Hana' is not in the character setting",
                            "sheets/story.csv:7: parameter 'Bonus' is not declared",
                            "sheets/story.csv:8: parameter 'Luck' is not declared",
                            "sheets/story.csv:10: unknown command 'Dance'",
                            "sheets/story.csv:11: unknown label 'Nowhere'",
                            "sheets/story.csv:12: Arg1: 'soon' is not a number",
                            "sheets/story.csv:14: parameter 'Tips' is not declared",
                            "sheets/story.csv:14: table 'NoTbl{}' is not declared",
                            "manifest.json: startLabel: unknown label 'Opening'",
                        }));
}

TEST(Lint, TheBundledDataIsClean) {
    // The bundled data is the game's: its start scene places the game's components.
    Scripts::RegisterGameComponents(engine::ComponentRegistry::Global());
    std::vector<std::string> problems = Lint::CheckFolder(kSource / "data");
    // The message is evaluated only when the expectation fails, that is when the list has an
    // entry, so front() is not called on an empty vector.
    EXPECT_TRUE(problems.empty()) << problems.front();
}

// A game command with a lint of its own, registered at boot like the game's commands.
class CheckedCommands : public CustomCommandManagerBase {
public:
    void OnBootInit() override {
        CommandParser::AppendCustomCommandFactory(
            *this, [](const std::string& name, const CommandRow& row, const SettingSheets&,
                      std::unique_ptr<ScenarioCommand>& command) {
                struct Stamp : ScenarioCommand {
                    using ScenarioCommand::ScenarioCommand;
                    void DoCommand(ScenarioEngine&) override {}
                    void Lint(const LintContext& context,
                              std::vector<std::string>& problems) const override {
                        if (!context.params.Has(Row().Arg(1)))
                            problems.push_back(
                                ToErrorString("no stamp '" + std::string(Row().Arg(1)) + "'"));
                    }
                };
                // For other names `command` is left as it came, so this factory claims Stamp rows
                // and nothing else.
                if (name == "Stamp") command = std::make_unique<Stamp>(row);
            });
    }
};

TEST(Lint, CommandsOfRegisteredFactoriesJoinTheLint) {
    engine::VirtualHost host;
    host.GetWorld().CreateObject("Commands").AddComponent<CheckedCommands>();
    auto& engine = host.GetWorld().CreateObject("Engine").AddComponent<ScenarioEngine>();
    engine.Boot({test::StorySheet({{"Stamp", "Day"}, {"Stamp", "Never"}})},
                test::Params({ParamDeclaration{"Day", ParamValue(1), ParamFile::Default}}),
                SettingSheets());
    EXPECT_EQ(Lint::CheckEngine(engine),
              (std::vector<std::string>{"sheets/story.csv:3: no stamp 'Never'"}));
}

// Waits through the stock wait step, then jumps to Arg1 (as the advert commands do).
struct Ask : ScenarioCommand {
    using ScenarioCommand::ScenarioCommand;
    void DoCommand(ScenarioEngine&) override {}
    // This tells the lint that the command waits: the Ask case below goes straight back to its
    // label with no other waiting row and still expects no problem.
    std::vector<std::string> ExtraCommandIds() const override { return {"WaitCustom"}; }
    // Gives the lint the target of the jump. Without it the Ask case would hold no loop to judge
    // and would pass for the wrong reason.
    std::vector<std::string> JumpLabels() const override { return {Row().ParseLabel("Arg1")}; }
};

TEST(Lint, ReportsEachLoopThatCanRunWithoutAWait) {
    using test::Line;
    const std::string never =
        " on a path where no row waits (a page, a choice, Wait or WaitCustom): the story can "
        "loop there without end";
    struct Case {
        const char* what;
        std::vector<test::StoryRow> rows;  // from line 2
        std::vector<std::string> problems;
    };
    const Case cases[] = {
        {"a jump back to its own label",
         {{"*Loop"}, {"Se", "Se/Coin"}, {"Jump", "*Loop"}},
         {"sheets/story.csv:4: goes back to label 'Loop' (sheets/story.csv:2)" + never}},
        {"two labels jumping to each other",
         {{"*A"}, {"Jump", "*B"}, {"*B"}, {"Param", "n = 1"}, {"Jump", "*A"}},
         {"sheets/story.csv:6: goes back to label 'A' (sheets/story.csv:2)" + never}},
        {"a branch that skips the page",
         {{"*Loop"}, {"If", "n < 3"}, Line("一"), {"EndIf"}, {"Jump", "*Loop"}},
         {"sheets/story.csv:6: goes back to label 'Loop' (sheets/story.csv:2)" + never}},
        {"a wait of no time",
         {{"*Loop"}, {"Wait", "0"}, {"Jump", "*Loop"}},
         {"sheets/story.csv:4: goes back to label 'Loop' (sheets/story.csv:2)" + never}},
        {"a page", {{"*Loop"}, Line("一"), {"Jump", "*Loop"}}, {}},
        {"a page on every branch",
         {{"*Loop"},
          {"If", "n < 3"},
          Line("一"),
          {"Else"},
          Line("二"),
          {"EndIf"},
          {"Jump", "*Loop"}},
         {}},
        {"a choice",
         {{"*Loop"},
          {"Selection", "*Loop", "", "", "", "", "", "もう一度"},
          {"Selection", "*Out", "", "", "", "", "", "やめる"},
          {"*Out"}},
         {}},
        {"a wait", {{"*Loop"}, {"Wait", "1"}, {"Jump", "*Loop"}}, {}},
        {"a WaitCustom row", {{"*Loop"}, {"WaitCustom"}, {"Jump", "*Loop"}}, {}},
        {"a command that waits before it jumps", {{"*Again"}, {"Ask", "*Again"}}, {}},
        {"a loop that leaves forward",
         {{"*A"}, {"Jump", "*B"}, {"*B"}, {"Jump", "*C"}, {"*C"}},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::VirtualHost host;
        host.GetWorld().CreateObject("Commands").AddComponent<test::CommandManagerFor<Ask>>("Ask");
        auto& engine = host.GetWorld().CreateObject("Engine").AddComponent<ScenarioEngine>();
        // n is declared because the If and Param rows use it; undeclared, it would add problems of
        // its own to the list.
        engine.Boot({test::StorySheet(c.rows)},
                    test::Params({ParamDeclaration{"n", ParamValue(0), ParamFile::Default}}),
                    SettingSheets());
        EXPECT_EQ(Lint::CheckEngine(engine), c.problems);
    }
}

}  // namespace
