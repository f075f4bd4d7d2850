// The registrations' cells against what each command's class reads (CommandRow::ReadSlots):
// lint reports every filled cell outside them, so a cell a class reads but its registration
// leaves out would be reported on good rows, and a listed cell that nothing reads would let
// a mistake pass. Every stock and game command is built from its registration's example,
// then with junk in every cell it does not list, and the bundled story is checked as lint
// sees it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/TempFolder.h"
#include "game/commands/CustomCommandManager.h"
#include "game/commands/ParamTblCountCommandManager.h"
#include "platform/engine/Database.h"
#include "platform/engine/Log.h"
#include "platform/engine/VirtualHost.h"
#include "platform/scenario/commands/CommandParser.h"
#include "platform/scenario/commands/StockCommands.h"
#include "platform/scenario/lint/Lint.h"
#include "platform/scenario/lint/UnreadCellCheck.h"
#include "platform/scenario/params/ScenarioParams.h"
#include "platform/scenario/runtime/ScenarioEngine.h"
#include "scenario/ScenarioSheetBuilder.h"

using scenario::CellKind;
using scenario::CommandBlock;
using scenario::CommandRegistration;
using scenario::CommandRow;

namespace {

std::vector<std::string> SplitRow(std::string_view csv) {
    std::vector<std::string> cells(1);
    for (char c : csv) {
        if (c == ',')
            cells.emplace_back();
        else
            cells.back().push_back(c);
    }
    return cells;
}

size_t SlotOf(std::string_view column) {
    size_t slot = 1;
    while (slot < CommandRow::kSlots && CommandRow::SlotColumn(slot) != column) ++slot;
    return slot;
}

// Slots as "Arg1 Arg3 ...", for messages.
std::string Columns(uint16_t slots) {
    std::string out;
    for (size_t slot = 1; slot < CommandRow::kSlots; ++slot)
        if (slots & (1u << slot)) out += std::string(CommandRow::SlotColumn(slot)) + " ";
    return out;
}

// The slots a registration lists; `parsedOnly` leaves out those read only in play.
uint16_t Listed(const CommandRegistration& registration, bool parsedOnly) {
    uint16_t slots = 0;
    for (const scenario::CellSpec& cell : registration.cells)
        if (!(parsedOnly && cell.whenRun))
            slots |= static_cast<uint16_t>(1u << SlotOf(cell.column));
    return slots;
}

constexpr uint16_t kCommandSlot = 1;

class CommandRegistrations : public ::testing::Test {
protected:
    CommandRegistrations() {
        world.CreateObject("Commands").AddComponent<ADV::CustomCommandManager>().OnBootInit();
        auto& counts =
            world.CreateObject("Counts").AddComponent<ADV::ParamTblCountCommandManager>();
        counts.OnBootInit();
        all = scenario::StockCommands::Registrations();
        for (auto* manager : world.FindObjectsOfType<scenario::CustomCommandManagerBase>())
            for (const CommandRegistration* r : manager->Registrations()) all.push_back(r);
    }

    // The row as the parser builds it inside what its block role needs, with a label row for
    // every label it names; then what lint asks of it, which reads cells too.
    const scenario::ScenarioCommand* Build(const CommandRegistration& registration,
                                           const std::vector<std::string>& cells) {
        std::vector<test::StoryRow> rows;
        if (registration.block == CommandBlock::Continues ||
            registration.block == CommandBlock::Closes)
            rows.push_back({"If", "true"});
        rows.push_back(cells);
        if (registration.block == CommandBlock::Opens ||
            registration.block == CommandBlock::Continues)
            rows.push_back({"EndIf"});
        for (const scenario::CellSpec& cell : registration.cells) {
            const size_t slot = SlotOf(cell.column);
            if (cell.kind != CellKind::Label || slot >= cells.size()) continue;
            if (auto label = CommandRow::LabelText(cells[slot]))
                rows.push_back({"*" + std::string(*label)});
        }
        sheets.push_back(std::make_unique<scenario::Sheet>(test::StorySheet(rows)));
        scripts.push_back(std::make_unique<scenario::ScenarioScript>(
            scenario::CommandParser(settings).Parse({sheets.back().get()})));
        const scenario::ScenarioScript& script = *scripts.back();
        errors = script.Errors();
        for (size_t i = 0; i < script.Size(); ++i) {
            const scenario::ScenarioCommand& command = script.At(i);
            // By name: the game's table takes the place of the stock SetParamTblCount.
            if (!command.Registration() || command.Registration()->name != registration.name)
                continue;
            std::vector<std::string> problems;
            command.Lint({params, settings, &script}, problems);
            (void)command.MayWait();  // as lint's loop check asks
            std::vector<size_t> next;
            command.NextCommands(script, i, next);
            return &command;
        }
        return nullptr;
    }

    engine::VirtualHost host;
    engine::World& world = host.GetWorld();
    engine::LogCapture log;
    scenario::SettingSheets settings;
    scenario::ScenarioParams params;
    std::vector<const CommandRegistration*> all;
    std::vector<std::unique_ptr<scenario::Sheet>> sheets;
    std::vector<std::unique_ptr<scenario::ScenarioScript>> scripts;
    std::vector<std::string> errors;
};

TEST_F(CommandRegistrations, EveryCommandHasAPurposeAnExampleInTheSheetsColumnsAndCellsInOrder) {
    // Every one of the game's sixteen is built, so each has its registration.
    EXPECT_EQ(world.FindObjectOfType<ADV::CustomCommandManager>()->Registrations().size(),
              static_cast<size_t>(ADV::CustomCommandManager::CommandCount));
    for (const CommandRegistration* r : all) {
        SCOPED_TRACE(std::string(r->name));
        EXPECT_FALSE(r->purpose.empty());
        const std::vector<std::string> cells = SplitRow(r->example);
        ASSERT_EQ(cells.size(), CommandRow::kSlots) << r->example;
        EXPECT_EQ(cells[0], r->name);
        // The stock wait step follows a command registered to wait for the trigger, so that
        // is what the reference must say it waits for.
        if (r->waitsForTrigger) {
            EXPECT_EQ(r->waits, scenario::WaitsFor::Trigger);
        }
        size_t last = 0;
        for (const scenario::CellSpec& cell : r->cells) {
            const size_t slot = SlotOf(cell.column);
            EXPECT_LT(slot, CommandRow::kSlots) << cell.column << " is no column of a row";
            EXPECT_GT(slot, last) << cell.column << " out of column order";
            last = slot;
            EXPECT_FALSE(cell.meaning.empty()) << cell.column;
            if (cell.required) {
                EXPECT_TRUE(cell.fallback.empty()) << cell.column;
                EXPECT_FALSE(cells[slot].empty()) << "the example leaves out " << cell.column;
            }
        }
    }
}

TEST_F(CommandRegistrations, EachExampleBuildsAndReadsExactlyTheCellsItsRegistrationLists) {
    for (const CommandRegistration* r : all) {
        SCOPED_TRACE("'" + std::string(r->name) + "': " + std::string(r->example));
        const scenario::ScenarioCommand* command = Build(*r, SplitRow(r->example));
        ASSERT_NE(command, nullptr) << (errors.empty() ? "" : errors.front());
        EXPECT_TRUE(errors.empty()) << errors.front();
        const uint16_t read = command->Row().ReadSlots() & ~kCommandSlot;
        const uint16_t runOnly = Listed(*r, false) & ~Listed(*r, true);
        EXPECT_EQ(Columns(read & ~runOnly), Columns(Listed(*r, true)))
            << "read (left) and listed (right) differ";
    }
}

TEST_F(CommandRegistrations, NoCommandReadsACellItsRegistrationLeavesOut) {
    for (const CommandRegistration* r : all) {
        SCOPED_TRACE("'" + std::string(r->name) + "'");
        std::vector<std::string> cells = SplitRow(r->example);
        std::vector<std::string> junk;
        for (size_t slot = 1; slot < cells.size(); ++slot) {
            if (r->FindCell(CommandRow::SlotColumn(slot))) continue;
            cells[slot] = "x";
            junk.push_back(std::string(CommandRow::SlotColumn(slot)));
        }
        const scenario::ScenarioCommand* command = Build(*r, cells);
        ASSERT_NE(command, nullptr) << (errors.empty() ? "" : errors.front());
        const uint16_t read = command->Row().ReadSlots() & ~kCommandSlot;
        for (size_t slot = 1; slot < CommandRow::kSlots; ++slot)
            if (read & (1u << slot)) {
                EXPECT_NE(r->FindCell(CommandRow::SlotColumn(slot)), nullptr)
                    << "reads " << CommandRow::SlotColumn(slot) << " but does not list it";
            }
        std::vector<std::string> problems;
        scenario::UnreadCellCheck::Run(*scripts.back(), problems);
        EXPECT_EQ(problems.size(), junk.size()) << ::testing::PrintToString(problems);
    }
}

TEST_F(CommandRegistrations, ALabelInTheWrongCellOfAGameCommandIsNamed) {
    // Arg2 is where a label goes in most of the game's commands, but not in CheckStamina.
    const scenario::Sheet sheet = test::StorySheet({{"CheckStamina", "2", "*GiveUp"}, {"*GiveUp"}});
    std::vector<std::string> problems;
    scenario::UnreadCellCheck::Run(scenario::CommandParser(settings).Parse({&sheet}), problems);
    EXPECT_EQ(problems, (std::vector<std::string>{
                            "sheets/story.csv:2: Arg2: CheckStamina does not read this cell "
                            "('*GiveUp'); it reads Arg1, Arg3"}));
}

TEST(CommandRegistrationsInTheStory, TheBundledStoryReadsOnlyListedCells) {
    engine::VirtualHost host;
    engine::LogCapture log;
    test::TempFolder saves;
    engine::Database db{saves.Path() / "novel.db"};
    host.GetWorld().CreateObject("Commands").AddComponent<ADV::CustomCommandManager>();
    host.GetWorld().CreateObject("Counts").AddComponent<ADV::ParamTblCountCommandManager>();
    auto& engine = host.GetWorld().CreateObject("Engine").AddComponent<scenario::ScenarioEngine>();
    engine.SetDatabase(&db);
    engine.SetAssetHost("file:assets");
    ASSERT_TRUE(engine.BootFromFolder(std::filesystem::path(NOVEL_SOURCE_DIR) / "data"));
    (void)scenario::Lint::CheckEngine(engine);  // the commands' lints read cells too
    size_t checked = 0;
    for (const auto& command : engine.Script().Commands()) {
        const CommandRegistration* r = command->Registration();
        if (!r) continue;
        ++checked;
        const uint16_t read = command->Row().ReadSlots() & ~kCommandSlot;
        for (size_t slot = 1; slot < CommandRow::kSlots; ++slot)
            if (read & (1u << slot)) {
                EXPECT_NE(r->FindCell(CommandRow::SlotColumn(slot)), nullptr)
                    << command->ToErrorString("'" + std::string(r->name) + "' reads " +
                                              std::string(CommandRow::SlotColumn(slot)) +
                                              " but does not list it");
            }
    }
    EXPECT_GT(checked, 100u);
}

}  // namespace
