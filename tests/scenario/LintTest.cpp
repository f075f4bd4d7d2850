/*
 * Checks the story lint at two entrances: CheckFolder, which reads a data folder from disk, and
 * CheckEngine, which goes over an engine already booted in memory. Both return a list of messages,
 * and an empty list means nothing was found. The folder tests compare a broken sample and the
 * bundled data, while the last test adds a command through a factory to show that its own Lint
 * override is called.
 */
#include "platform/scenario/Lint.h"

#include <gtest/gtest.h>

#include "game/GameComponents.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/VirtualHost.h"
#include "platform/scenario/CommandParser.h"
#include "platform/scenario/CustomCommandManagerBase.h"
#include "platform/scenario/ScenarioEngine.h"
#include "scenario/ScenarioSheetBuilder.h"

using namespace scenario;

namespace {

// The build must define NOVEL_SOURCE_DIR as the source root, since both data folders are looked up
// below it.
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
    // The streamed part is evaluated only when the check fails, so front() is never called on an
    // empty list.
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
                    // A row is a problem when its Arg1 names no declared parameter; ToErrorString
                    // puts the sheet path and line in front.
                    void Lint(const LintContext& context,
                              std::vector<std::string>& problems) const override {
                        if (!context.params.Has(Row().Arg(1)))
                            problems.push_back(
                                ToErrorString("no stamp '" + std::string(Row().Arg(1)) + "'"));
                    }
                };
                // For other names the pointer is left untouched, so this factory claims Stamp rows
                // only.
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

}  // namespace
