#pragma once
// "ShowHeader", Arg1 whether the header bar shows (true when empty). Read each time the row
// runs; a cell that is not true or false leaves the header as it is, with one "sheet:row"
// line, in play and in `novel lint`, which also names a row with no header in the scene.
#include <string>
#include <vector>

#include "platform/engine/Handle.h"
#include "platform/engine/SceneObject.h"
#include "platform/scenario/commands/CommandRow.h"
#include "platform/scenario/commands/ScenarioCommand.h"

namespace ADV {

class CustomCommandShowHeader : public scenario::ScenarioCommand {
public:
    CustomCommandShowHeader(const scenario::CommandRow& row,
                            engine::Handle<engine::SceneObject> header);

    void DoCommand(scenario::ScenarioEngine& engine) override;
    void Lint(const scenario::LintContext& context,
              std::vector<std::string>& problems) const override;

private:
    engine::Handle<engine::SceneObject> _header;
    bool _isShown = true;
};

}  // namespace ADV
