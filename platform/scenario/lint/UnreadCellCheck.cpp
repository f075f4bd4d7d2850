#include "platform/scenario/lint/UnreadCellCheck.h"

#include "platform/scenario/commands/CommandRegistration.h"
#include "platform/scenario/commands/CommandRow.h"
#include "platform/scenario/runtime/ScenarioScript.h"
#include "platform/scenario/sheets/TextUtil.h"

namespace scenario {

namespace {

std::string UnreadCellProblem(const ScenarioCommand& command,
                              const CommandRegistration& registration, std::string_view column,
                              std::string_view cell) {
    std::string message(column);
    message += ": ";
    message += registration.name.empty() ? std::string_view("a text row") : registration.name;
    message += " does not read this cell ('";
    message += cell;
    message += "'); ";
    if (registration.cells.empty()) {
        message += "it reads none";
    } else {
        message += "it reads ";
        for (size_t i = 0; i < registration.cells.size(); ++i) {
            if (i) message += ", ";
            message += registration.cells[i].column;
        }
    }
    return command.ToErrorString(message);
}

}  // namespace

void UnreadCellCheck::Run(const ScenarioScript& script, std::vector<std::string>& problems) {
    for (const auto& command : script.Commands()) {
        const CommandRegistration* registration = command->Registration();
        if (!registration) continue;
        const CommandRow& row = command->Row();
        // Looked at through a copy: the command's own row keeps the record of what the
        // command read.
        const CommandRow view = row;
        for (size_t slot = 1; slot < CommandRow::kSlots; ++slot) {
            const std::string_view column = CommandRow::SlotColumn(slot);
            const std::string_view cell = view.Cell(column);
            // Blank (spaces only) is what a spreadsheet leaves; not a mistake.
            if (TrimAsciiSpace(cell).empty() || registration->FindCell(column)) continue;
            problems.push_back(UnreadCellProblem(*command, *registration, column, cell));
        }
    }
}

}  // namespace scenario
