#include "game/commands/ParamTblCountCommandManager.h"

#include "game/commands/ParamTblKeyCount2Command.h"
#include "platform/scenario/commands/CommandParser.h"
#include "platform/scenario/commands/CommandSetParamTblCount.h"

namespace ADV {

namespace {

constexpr scenario::CommandRegistration kSetParamTblCount{
    .name = ParamTblCountCommandManager::CommandSetParamTblCount};
constexpr scenario::CommandRegistration kSetParamTblCount2{
    .name = ParamTblCountCommandManager::CommandSetParamTblCount2};

}  // namespace

void ParamTblCountCommandManager::OnBootInit() {
    if (appended_) return;
    appended_ = true;
    scenario::CommandParser::AppendCustomCommandFactory(
        *this,
        [](const std::string& id, const scenario::CommandRow& row, const scenario::SettingSheets&,
           std::unique_ptr<scenario::ScenarioCommand>& command) {
            CreateCustomCommand(id, row, command);
        });
    scenario::CommandParser::AnnounceCommandNames(
        *this, {std::string(kSetParamTblCount.name), std::string(kSetParamTblCount2.name)});
}

void ParamTblCountCommandManager::CreateCustomCommand(
    const std::string& id, const scenario::CommandRow& row,
    std::unique_ptr<scenario::ScenarioCommand>& command) {
    if (id == CommandSetParamTblCount2) {
        command = std::make_unique<ParamTblKeyCount2Command>(row);
        command->SetRegistration(kSetParamTblCount2);
    } else if (id == CommandSetParamTblCount) {
        command = std::make_unique<scenario::CommandSetParamTblCount>(row);
        command->SetRegistration(kSetParamTblCount);
    }
}

}  // namespace ADV
