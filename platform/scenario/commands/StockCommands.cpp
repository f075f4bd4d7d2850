#include "platform/scenario/commands/StockCommands.h"

#include <iterator>
#include <unordered_map>

#include "platform/scenario/commands/CommandBg.h"
#include "platform/scenario/commands/CommandBgEvent.h"
#include "platform/scenario/commands/CommandCharacter.h"
#include "platform/scenario/commands/CommandEndScenario.h"
#include "platform/scenario/commands/CommandGraphicOff.h"
#include "platform/scenario/commands/CommandIf.h"
#include "platform/scenario/commands/CommandJump.h"
#include "platform/scenario/commands/CommandParam.h"
#include "platform/scenario/commands/CommandParticle.h"
#include "platform/scenario/commands/CommandSelection.h"
#include "platform/scenario/commands/CommandSendMessageByName.h"
#include "platform/scenario/commands/CommandSetParamTblCount.h"
#include "platform/scenario/commands/CommandSound.h"
#include "platform/scenario/commands/CommandSprite.h"
#include "platform/scenario/commands/CommandText.h"
#include "platform/scenario/commands/CommandWait.h"
#include "platform/scenario/commands/CommandWaitCustom.h"

namespace scenario {

namespace {

using Builder = std::unique_ptr<ScenarioCommand> (*)(const CommandRow&, const SettingSheets&);

template <typename T>
std::unique_ptr<ScenarioCommand> Plain(const CommandRow& row, const SettingSheets&) {
    return std::make_unique<T>(row);
}

template <CommandIf::Kind K>
std::unique_ptr<ScenarioCommand> Branch(const CommandRow& row, const SettingSheets&) {
    return std::make_unique<CommandIf>(row, K);
}

template <typename T>
std::unique_ptr<ScenarioCommand> WithSettings(const CommandRow& row,
                                              const SettingSheets& settings) {
    return std::make_unique<T>(row, settings);
}

template <CommandGraphicOff::Kind K>
std::unique_ptr<ScenarioCommand> GraphicOff(const CommandRow& row, const SettingSheets&) {
    return std::make_unique<CommandGraphicOff>(row, K);
}

template <CommandSound::Kind K>
std::unique_ptr<ScenarioCommand> Sound(const CommandRow& row, const SettingSheets&) {
    return std::make_unique<CommandSound>(row, K);
}

std::unique_ptr<ScenarioCommand> Text(const CommandRow& row, const SettingSheets& settings) {
    return std::make_unique<CommandText>(row, settings);
}

struct StockCommand {
    CommandRegistration registration;
    Builder build;
};

using Block = CommandBlock;

// One line per command: its registration (name, block role, trigger wait) and its builder.
constexpr StockCommand kStock[] = {
    {{""}, &Text},
    {{"Jump"}, &Plain<CommandJump>},
    {{"Param"}, &Plain<CommandParam>},
    {{"If", Block::Opens}, &Branch<CommandIf::Kind::If>},
    {{"ElseIf", Block::Continues}, &Branch<CommandIf::Kind::ElseIf>},
    {{"Else", Block::Continues}, &Branch<CommandIf::Kind::Else>},
    {{"EndIf", Block::Closes}, &Branch<CommandIf::Kind::EndIf>},
    {{"Selection", Block::Choice}, &Plain<CommandSelection>},
    {{"Wait"}, &Plain<CommandWait>},
    {{CommandWaitCustom::kId}, &Plain<CommandWaitCustom>},
    {{"SendMessageByName"}, &Plain<CommandSendMessageByName>},
    {{"EndScenario"}, &Plain<CommandEndScenario>},
    {{"SetParamTblCount"}, &Plain<CommandSetParamTblCount>},
    {{"Bg"}, &WithSettings<CommandBg>},
    {{"BgEvent"}, &WithSettings<CommandBgEvent>},
    {{"Particle"}, &WithSettings<CommandParticle>},
    {{"Character"}, &WithSettings<CommandCharacter>},
    {{"CharacterOff"}, &GraphicOff<CommandGraphicOff::Kind::CharacterOff>},
    {{"Sprite"}, &WithSettings<CommandSprite>},
    {{"SpriteOff"}, &GraphicOff<CommandGraphicOff::Kind::SpriteOff>},
    {{"FadeOut"}, &GraphicOff<CommandGraphicOff::Kind::FadeOut>},
    {{"Se"}, &Sound<CommandSound::Kind::Se>},
    {{"Bgm"}, &Sound<CommandSound::Kind::Bgm>},
    {{"BgmStop"}, &Sound<CommandSound::Kind::BgmStop>},
    {{"Voice"}, &Sound<CommandSound::Kind::Voice>},
};

const std::unordered_map<std::string_view, const StockCommand*>& Table() {
    static const std::unordered_map<std::string_view, const StockCommand*> table = [] {
        std::unordered_map<std::string_view, const StockCommand*> made;
        made.reserve(std::size(kStock));
        for (const StockCommand& stock : kStock) made.emplace(stock.registration.name, &stock);
        return made;
    }();
    return table;
}

}  // namespace

std::unique_ptr<ScenarioCommand> StockCommands::Build(std::string_view name, const CommandRow& row,
                                                      const SettingSheets& settings) {
    const auto& table = Table();
    auto it = table.find(name);
    if (it == table.end()) return nullptr;
    std::unique_ptr<ScenarioCommand> command = it->second->build(row, settings);
    command->SetRegistration(it->second->registration);
    return command;
}

std::unique_ptr<ScenarioCommand> StockCommands::BuildStandIn(std::string_view name,
                                                             const CommandRow& row) {
    const auto& table = Table();
    auto it = table.find(name);
    if (it == table.end()) return nullptr;
    const CommandRegistration& registration = it->second->registration;
    if (registration.block != CommandBlock::Opens && registration.block != CommandBlock::Continues)
        return nullptr;
    // Of the branches only If and ElseIf read a cell, so only they fail to build.
    const CommandIf::Kind kind =
        registration.block == CommandBlock::Opens ? CommandIf::Kind::If : CommandIf::Kind::ElseIf;
    auto command = std::make_unique<CommandIf>(row, kind, CommandIf::Unreadable{});
    command->SetRegistration(registration);
    return command;
}

bool StockCommands::IsStock(std::string_view name) {
    return Table().contains(name);
}

std::vector<std::string_view> StockCommands::Names() {
    std::vector<std::string_view> names;
    for (const StockCommand& stock : kStock)
        if (!stock.registration.name.empty()) names.push_back(stock.registration.name);
    return names;
}

}  // namespace scenario
