#pragma once
// The table-count commands' factory: placed next to the scenario engine, it appends its
// factory to the parser's chain when the engine boots and builds "SetParamTblCount2"
// (ParamTblKeyCount2Command) and the plain "SetParamTblCount" for rows of those names.
//
//   { "type": "ParamTblCountCommandManager" }   // in the main scene, beside the engine
//
// Other names are left to the rest of the chain.
#include <memory>
#include <string>
#include <vector>

#include "platform/scenario/commands/CommandRow.h"
#include "platform/scenario/commands/CustomCommandManagerBase.h"
#include "platform/scenario/commands/ScenarioCommand.h"

namespace ADV {

class ParamTblCountCommandManager : public scenario::CustomCommandManagerBase {
public:
    static constexpr const char* CommandSetParamTblCount = "SetParamTblCount";
    static constexpr const char* CommandSetParamTblCount2 = "SetParamTblCount2";

    void OnBootInit() override;
    std::vector<const scenario::CommandRegistration*> Registrations() const override;
    void OnClear() override {}

    static void CreateCustomCommand(const std::string& id, const scenario::CommandRow& row,
                                    std::unique_ptr<scenario::ScenarioCommand>& command);

private:
    // The engine calls the boot hook at every boot; the chain keeps one copy of ours.
    bool appended_ = false;
};

}  // namespace ADV
