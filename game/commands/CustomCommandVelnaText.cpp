#include "game/commands/CustomCommandVelnaText.h"

#include "game/characters/VelnaCharacter.h"
#include "platform/engine/World.h"
#include "platform/scenario/runtime/ScenarioEngine.h"

namespace ADV {

CustomCommandVelnaText::CustomCommandVelnaText(const scenario::CommandRow& row,
                                               const scenario::SettingSheets& dataManager)
    : CommandCharacter(row, dataManager), _dataManager(&dataManager), _page(row, dataManager) {}

void CustomCommandVelnaText::DoCommand(scenario::ScenarioEngine& engine) {
    CommandCharacter::DoCommand(engine);
    _page.DoCommand(engine);
    _velnaCharacter = engine.GetWorld().FindObjectOfType<VelnaCharacter>();
    if (VelnaCharacter* character = _velnaCharacter.Get()) character->UpdateAvatar();
}

void CustomCommandVelnaText::Lint(const scenario::LintContext& context,
                                  std::vector<std::string>& problems) const {
    const size_t before = problems.size();
    CommandCharacter::Lint(context, problems);
    std::vector<std::string> page;
    _page.Lint(context, page);
    // The page checks the label and pattern again; once the character's checks found a fault
    // in them, only the page's own (its PageCtrl) are new.
    const std::string label = "character '" + std::string(Row().Arg(1)) + "'";
    for (std::string& problem : page)
        if (problems.size() == before || problem.find(label) == std::string::npos)
            problems.push_back(std::move(problem));
}

}  // namespace ADV
