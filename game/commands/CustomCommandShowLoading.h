#pragma once
// "ShowLoading", Arg1 the tip ("Random" when empty: any row of "TipsTbl{}"), Arg6 the
// seconds the loading screen stays (1 when empty). The story waits at the row; when the time
// is up the loading screen hides and the story goes on. Both cells are read each time the
// row runs. A bad number in Arg6 is one "sheet:row" line and the screen stays the default
// second; `novel lint` names it, a tip the table does not hold, a missing table and a scene
// without a loading screen. Without one the story still waits the time and goes on.
#include <string>
#include <vector>

#include "game/commands/LoadingPanel.h"
#include "platform/engine/Handle.h"
#include "platform/engine/SceneObject.h"
#include "platform/scenario/commands/CommandRow.h"
#include "platform/scenario/commands/ScenarioCommand.h"

namespace ADV {

class CustomCommandShowLoading : public scenario::ScenarioCommand {
public:
    static constexpr float DefaultWaitTime = 1.0f;

    CustomCommandShowLoading(const scenario::CommandRow& row,
                             engine::Handle<engine::SceneObject> loading);

    void DoCommand(scenario::ScenarioEngine& engine) override;
    void Lint(const scenario::LintContext& context,
              std::vector<std::string>& problems) const override;

private:
    std::string TipsNameOf() const;

    engine::Handle<engine::SceneObject> _loading;
    std::string _tipsName;
    float _waitTime = DefaultWaitTime;
    engine::Handle<LoadingPanel> _loadingPanel;
};

}  // namespace ADV
