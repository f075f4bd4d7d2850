#pragma once
// The engine's own commands by name: each is one class (parse in its constructor, lint,
// execute, jump labels) and one line of the table in StockCommands.cpp (its registration,
// with the block role, the trigger wait and the cells it reads, and its builder). The parser asks here first,
// then the custom-command factories.
//
//   auto command = StockCommands::Build("Jump", row, settings);   // null for other names
//
// The empty name builds narration or a character line. Not here: the game's own commands
// (they come from the factories).
#include <memory>
#include <string_view>
#include <vector>

#include "platform/scenario/commands/CommandRow.h"
#include "platform/scenario/commands/ScenarioCommand.h"
#include "platform/scenario/sheets/SettingSheets.h"

namespace scenario {

class StockCommands {
public:
    // Throws CommandRowError for a row that does not parse.
    static std::unique_ptr<ScenarioCommand> Build(std::string_view name, const CommandRow& row,
                                                  const SettingSheets& settings);
    // For a row of `name` that failed to build: what keeps its place in a block, so the rest
    // of the block links (an If or ElseIf whose condition cannot be read: it never holds).
    // Null for every other name.
    static std::unique_ptr<ScenarioCommand> BuildStandIn(std::string_view name,
                                                         const CommandRow& row);
    static bool IsStock(std::string_view name);
    static std::vector<std::string_view> Names();
    // Every registration in table order, the text row's (empty name) first.
    static std::vector<const CommandRegistration*> Registrations();
};

}  // namespace scenario
