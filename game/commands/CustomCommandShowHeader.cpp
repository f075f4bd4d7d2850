/*
 * Reads one true-or-false cell each time its row runs and sets the header object active to match,
 * while the lint pass makes the same parse and the same handle test without touching the scene.
 */
#include "game/commands/CustomCommandShowHeader.h"

#include "platform/engine/Log.h"

namespace ADV {

CustomCommandShowHeader::CustomCommandShowHeader(const scenario::CommandRow& row,
                                                 engine::Handle<engine::SceneObject> header)
    : ScenarioCommand(row), _header(std::move(header)) {}

void CustomCommandShowHeader::Lint(const scenario::LintContext& /*context*/,
                                   std::vector<std::string>& problems) const {
    try {
        (void)Row().ParseCellOptional<bool>("Arg1", true);
    } catch (const scenario::CommandRowError& e) {
        problems.emplace_back(e.what());
    }
    // Tested apart from the cell, so a row with a bad value and no header gives two problems.
    if (!_header)
        problems.push_back(ToErrorString(
            "ShowHeader: no header object in the scene (CustomCommandManager._header)"));
}

void CustomCommandShowHeader::DoCommand(scenario::ScenarioEngine& /*engine*/) {
    try {
        // A throw here comes before the assignment, and the return below skips SetActive, so
        // neither the member nor the header changes.
        _isShown = Row().ParseCellOptional<bool>("Arg1", true);
    } catch (const scenario::CommandRowError& e) {
        engine::Log::Error(e.what());
        return;
    }
    if (engine::SceneObject* header = _header.Get())
        header->SetActive(_isShown);
    else
        engine::Log::Error(ToErrorString("ShowHeader: no header object in the scene"));
}

}  // namespace ADV
