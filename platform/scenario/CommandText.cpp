/*
 * Resolves the name box text once, at construction, then shows the row's text as a page and holds
 * the scenario while that page is open.
 */
#include "platform/scenario/CommandText.h"

#include "platform/scenario/ScenarioEngine.h"
#include "platform/scenario/SettingSheets.h"

namespace scenario {

CommandText::CommandText(const CommandRow& row, const SettingSheets& settings)
    : ScenarioCommand(row) {
    std::string_view label = row.Arg(1);
    if (!label.empty()) {
        std::string_view shown = settings.DisplayName(label);
        // A label without a display name is shown as it stands, so the box is not left blank.
        nameText_ = shown.empty() ? label : shown;
    }
}

void CommandText::DoCommand(ScenarioEngine& engine) {
    if (Row().Text().empty()) return;
    engine.ShowText(CharacterLabel(), nameText_, Row().Text());
}

bool CommandText::Wait(ScenarioEngine& engine) {
    // Same test as in DoCommand: without it a textless row could wait on a page it never showed.
    if (Row().Text().empty()) return false;
    ScenarioPage& page = engine.Page();
    if (engine.IsSkip()) {
        page.ShowAll(engine.Now());
        page.End();
    }
    return page.IsOpen();
}

void CommandText::Lint(const LintContext& context, std::vector<std::string>& problems) const {
    std::string label(CharacterLabel());
    std::string pattern(Row().Arg(2));
    if (label.empty()) return;
    // The pattern is checked only for a known character, so a row adds at most one problem.
    if (!context.settings.HasCharacter(label)) {
        problems.push_back(
            ToErrorString("character '" + label + "' is not in the character setting"));
    } else if (!pattern.empty() && !context.settings.Character(label, pattern)) {
        problems.push_back(
            ToErrorString("character '" + label + "' has no pattern '" + pattern + "'"));
    }
}

}  // namespace scenario
