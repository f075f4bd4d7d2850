#include "game/commands/CustomCommandManager.h"

#include <unordered_map>

#include "game/commands/CustomCommandCheckStamina.h"
#include "game/commands/CustomCommandShowInterstitial.h"
#include "game/commands/CustomCommandShowRewardVideo.h"
#include "game/commands/CustomCommandTimeStamp.h"
#include "game/commands/CustomCommandTodayTimeStamped.h"
#include "platform/engine/World.h"
#include "platform/scenario/commands/CommandParser.h"

namespace ADV {

namespace {

enum Kind {
    VelnaText,
    SelectionReset,
    ShowHeader,
    ShowLoading,
    ShowSelection,
    ShowResultLoading,
    ShowDialog,
    ShowRewardVideo,
    ShowInterstitial,
    ShowAnimation,
    ShowAnimationBg,
    ShowAnimationBgOff,
    TimeStamp,
    TodayTimeStamped,
    AvatarUpdate,
    CheckStamina,
};

// Built on first use and kept for the process; the keys view the constant names.
const std::unordered_map<std::string_view, int>& Lookup() {
    static const std::unordered_map<std::string_view, int> lookup = [] {
        std::unordered_map<std::string_view, int> map;
        map.reserve(CustomCommandManager::CommandCount);
        for (int kind = 0; kind < CustomCommandManager::CommandCount; ++kind)
            map.emplace(CustomCommandManager::CommandNames[kind], kind);
        return map;
    }();
    return lookup;
}

}  // namespace

std::optional<int> CustomCommandManager::CommandKindOf(std::string_view name) {
    const auto& lookup = Lookup();
    auto it = lookup.find(name);
    if (it == lookup.end()) return std::nullopt;
    return it->second;
}

bool CustomCommandManager::IsBuilt(int kind) {
    return kind == TimeStamp || kind == TodayTimeStamped || kind == CheckStamina ||
           kind == ShowRewardVideo || kind == ShowInterstitial;
}

std::vector<std::string> CustomCommandManager::NotBuiltCommandNames() {
    std::vector<std::string> names;
    for (int kind = 0; kind < CommandCount; ++kind)
        if (!IsBuilt(kind)) names.emplace_back(CommandNames[kind]);
    return names;
}

void CustomCommandManager::OnBootInit() {
    if (appended_) return;
    appended_ = true;
    engine::Handle<CustomCommandManager> self(*this);
    scenario::CommandParser::AppendCustomCommandFactory(
        *this, [self](const std::string& id, const scenario::CommandRow& row,
                      const scenario::SettingSheets& dataManager,
                      std::unique_ptr<scenario::ScenarioCommand>& command) {
            if (CustomCommandManager* manager = self.Get())
                manager->CreateCustomCommand(id, row, dataManager, command);
        });
    scenario::CommandParser::ReserveCommandNames(*this, NotBuiltCommandNames());
}

scenario::ScenarioUi* CustomCommandManager::SystemUi() {
    if (!_systemUi) _systemUi = scenario::ScenarioUi::Find(GetWorld());
    return _systemUi.Get();
}

void CustomCommandManager::CreateCustomCommand(
    const std::string& id, const scenario::CommandRow& row,
    const scenario::SettingSheets& /*dataManager*/,
    std::unique_ptr<scenario::ScenarioCommand>& command) {
    if (id.empty()) return;
    const std::optional<int> kind = CommandKindOf(id);
    if (!kind) return;
    switch (*kind) {
        case TimeStamp:
            command = std::make_unique<CustomCommandTimeStamp>(row);
            break;
        case TodayTimeStamped:
            command = std::make_unique<CustomCommandTodayTimeStamped>(row);
            break;
        case CheckStamina:
            command = std::make_unique<CustomCommandCheckStamina>(row);
            break;
        case ShowRewardVideo:
            command = std::make_unique<CustomCommandShowRewardVideo>(row);
            break;
        case ShowInterstitial:
            command = std::make_unique<CustomCommandShowInterstitial>(row);
            break;
        default:
            // Not built yet: left to what the chain built so far (lint names the row).
            break;
    }
}

}  // namespace ADV
