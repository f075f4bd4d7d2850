/*
 * Adds one choice to the engine's selection set and, on the row that shows the set, holds the
 * scenario for as long as it is showing.
 */
#include "platform/scenario/commands/CommandSelection.h"

#include "platform/scenario/runtime/ScenarioEngine.h"

namespace scenario {

CommandSelection::CommandSelection(const CommandRow& row)
    : ScenarioCommand(row), label_(row.ParseLabel("Arg1")) {
    // The parsed value is dropped: DoCommand reads Text() from the row again.
    row.ParseCell<std::string>("Text");
}

void CommandSelection::DoCommand(ScenarioEngine& engine) {
    engine.Selections().Add(SelectionChoice{label_, std::string(Row().Text())});
    if (showsChoices_) engine.Selections().Show();
}

bool CommandSelection::Wait(ScenarioEngine& engine) {
    return showsChoices_ && engine.Selections().IsShowing();
}

}  // namespace scenario
