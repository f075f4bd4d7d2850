/*
 * Registers the two row-counting commands with the command parser and builds them on demand. The
 * constants describe each command's cells, example and purpose; OnBootInit puts the factory in the
 * parser's chain and announces both names, and CreateCustomCommand later makes the command that
 * matches a row's name. The same registration objects are attached to the built commands and
 * returned by Registrations.
 */
#include "game/commands/ParamTblCountCommandManager.h"

#include "game/commands/ParamTblKeyCount2Command.h"
#include "platform/scenario/commands/CommandParser.h"
#include "platform/scenario/commands/CommandSetParamTblCount.h"

namespace ADV {

namespace {

using Kind = scenario::CellKind;

constexpr scenario::CellSpec kCountParam{.column = "Arg1",
                                         .kind = Kind::Parameter,
                                         .required = true,
                                         .meaning = "the integer parameter that gets the count"};
constexpr scenario::CellSpec kCountTable{.column = "Arg2",
                                         .kind = Kind::Table,
                                         .required = true,
                                         .meaning = "the table (TipsTbl{} or TipsTbl)"};
// Both commands share the specs of Arg1 and Arg2, so a change to either one alters the description
// of both.
constexpr scenario::CellSpec kCountCells[] = {kCountParam, kCountTable};
constexpr scenario::CellSpec kCount2Cells[] = {
    kCountParam,
    kCountTable,
    {.column = "Arg3", .kind = Kind::Column, .required = true, .meaning = "the column read"},
    {.column = "Arg4",
     .kind = Kind::Text,
     .required = true,
     .meaning = "the text it must read exactly (numbers and booleans by their text)"},
};

// Registrations hands out pointers to these objects, which stay valid because namespace-scope
// constants live as long as the program.
constexpr scenario::CommandRegistration kSetParamTblCount{
    .name = ParamTblCountCommandManager::CommandSetParamTblCount,
    .cells = kCountCells,
    .example = "SetParamTblCount,TipsCount,TipsTbl,,,,,,,",
    .purpose = "Writes the number of rows of a table to an integer parameter."};
constexpr scenario::CommandRegistration kSetParamTblCount2{
    .name = ParamTblCountCommandManager::CommandSetParamTblCount2,
    .cells = kCount2Cells,
    .example = "SetParamTblCount2,CostumeLocked,CostumeTbl{},IsReleased,false,,,,,",
    .purpose =
        "Writes the number of rows of a table whose column holds a given text to an "
        "integer parameter."};

}  // namespace

void ParamTblCountCommandManager::OnBootInit() {
    // A repeated boot leaves here, so neither the factory nor the names are added a second time.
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

std::vector<const scenario::CommandRegistration*> ParamTblCountCommandManager::Registrations()
    const {
    return {&kSetParamTblCount, &kSetParamTblCount2};
}

void ParamTblCountCommandManager::CreateCustomCommand(
    const std::string& id, const scenario::CommandRow& row,
    std::unique_ptr<scenario::ScenarioCommand>& command) {
    // The whole name is compared, so "SetParamTblCount" does not match "SetParamTblCount2" and the
    // order of the two tests is free. For other names the command pointer is left exactly as it
    // came in.
    if (id == CommandSetParamTblCount2) {
        command = std::make_unique<ParamTblKeyCount2Command>(row);
        command->SetRegistration(kSetParamTblCount2);
    } else if (id == CommandSetParamTblCount) {
        command = std::make_unique<scenario::CommandSetParamTblCount>(row);
        command->SetRegistration(kSetParamTblCount);
    }
}

}  // namespace ADV
