#include "game/commands/CustomCommandManager.h"

#include <array>
#include <unordered_map>

#include "game/commands/CustomCommandAvatarUpdate.h"
#include "game/commands/CustomCommandCheckStamina.h"
#include "game/commands/CustomCommandSelectionReset.h"
#include "game/commands/CustomCommandShowAnimation.h"
#include "game/commands/CustomCommandShowAnimationBg.h"
#include "game/commands/CustomCommandShowAnimationBgOff.h"
#include "game/commands/CustomCommandShowDialog.h"
#include "game/commands/CustomCommandShowHeader.h"
#include "game/commands/CustomCommandShowInterstitial.h"
#include "game/commands/CustomCommandShowLoading.h"
#include "game/commands/CustomCommandShowResultLoading.h"
#include "game/commands/CustomCommandShowRewardVideo.h"
#include "game/commands/CustomCommandShowSelection.h"
#include "game/commands/CustomCommandTimeStamp.h"
#include "game/commands/CustomCommandTodayTimeStamped.h"
#include "game/commands/CustomCommandVelnaText.h"
#include "platform/engine/World.h"
#include "platform/scenario/commands/CommandParser.h"

namespace ADV {

namespace {

using Builder = std::unique_ptr<scenario::ScenarioCommand> (*)(const scenario::CommandRow&,
                                                               const scenario::SettingSheets&,
                                                               CustomCommandManager&);

template <typename T>
std::unique_ptr<scenario::ScenarioCommand> FromRow(const scenario::CommandRow& row,
                                                   const scenario::SettingSheets&,
                                                   CustomCommandManager&) {
    return std::make_unique<T>(row);
}

// Built with the scene object the registry holds for it, fixed when the row is parsed.
template <typename T, engine::Handle<engine::SceneObject> CustomCommandManager::*Reference>
std::unique_ptr<scenario::ScenarioCommand> WithReference(const scenario::CommandRow& row,
                                                         const scenario::SettingSheets&,
                                                         CustomCommandManager& manager) {
    return std::make_unique<T>(row, manager.*Reference);
}

template <typename T>
std::unique_ptr<scenario::ScenarioCommand> FromRowAndSettings(
    const scenario::CommandRow& row, const scenario::SettingSheets& dataManager,
    CustomCommandManager&) {
    return std::make_unique<T>(row, dataManager);
}

// The dialog command opens its dialogs under the ScenarioUi root.
std::unique_ptr<scenario::ScenarioCommand> ShowDialogFromRow(const scenario::CommandRow& row,
                                                             const scenario::SettingSheets&,
                                                             CustomCommandManager& manager) {
    scenario::ScenarioUi* ui = manager.SystemUi();
    return std::make_unique<CustomCommandShowDialog>(
        row, ui ? engine::Handle<engine::SceneObject>(&ui->Transform())
                : engine::Handle<engine::SceneObject>());
}

struct GameCommand {
    scenario::CommandRegistration registration;
    Builder build = nullptr;  // null: not built yet
};

constexpr scenario::CommandRegistration HoldsForTrigger(const char* name) {
    return {.name = name, .waitsForTrigger = true};
}

using M = CustomCommandManager;

// One line per command, in the order of its kind (0 to 15).
constexpr std::array<GameCommand, M::CommandCount> kCommands = {{
    {{M::CommandVelnaText}, &FromRowAndSettings<CustomCommandVelnaText>},
    {{M::CommandSelectionReset}, &FromRow<CustomCommandSelectionReset>},
    {{M::CommandShowHeader}, &WithReference<CustomCommandShowHeader, &M::_header>},
    {HoldsForTrigger(M::CommandShowLoading),
     &WithReference<CustomCommandShowLoading, &M::_loading>},
    {{M::CommandShowSelection}, &WithReference<CustomCommandShowSelection, &M::_selection>},
    {HoldsForTrigger(M::CommandShowResultLoading),
     &WithReference<CustomCommandShowResultLoading, &M::_resultLoading>},
    {HoldsForTrigger(M::CommandShowDialog), &ShowDialogFromRow},
    {HoldsForTrigger(M::CommandShowRewardVideo), &FromRow<CustomCommandShowRewardVideo>},
    {HoldsForTrigger(M::CommandShowInterstitial), &FromRow<CustomCommandShowInterstitial>},
    {HoldsForTrigger(M::CommandShowAnimation),
     &WithReference<CustomCommandShowAnimation, &M::_animationParent>},
    {{M::CommandShowAnimationBg},
     &WithReference<CustomCommandShowAnimationBg, &M::_animationBgParent>},
    {{M::CommandShowAnimationBgOff},
     &WithReference<CustomCommandShowAnimationBgOff, &M::_animationBgParent>},
    {{M::CommandTimeStamp}, &FromRow<CustomCommandTimeStamp>},
    {{M::CommandTodayTimeStamped}, &FromRow<CustomCommandTodayTimeStamped>},
    {{M::CommandAvatarUpdate}, &FromRow<CustomCommandAvatarUpdate>},
    {HoldsForTrigger(M::CommandCheckStamina), &FromRow<CustomCommandCheckStamina>},
}};

// Built on first use and kept for the process; the keys view the constant names.
const std::unordered_map<std::string_view, int>& Lookup() {
    static const std::unordered_map<std::string_view, int> lookup = [] {
        std::unordered_map<std::string_view, int> map;
        map.reserve(CustomCommandManager::CommandCount);
        for (int kind = 0; kind < CustomCommandManager::CommandCount; ++kind)
            map.emplace(kCommands[kind].registration.name, kind);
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
    return kind >= 0 && kind < CommandCount && kCommands[kind].build != nullptr;
}

std::vector<std::string> CustomCommandManager::NotBuiltCommandNames() {
    std::vector<std::string> names;
    for (int kind = 0; kind < CommandCount; ++kind)
        if (!IsBuilt(kind)) names.emplace_back(kCommands[kind].registration.name);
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
    std::vector<std::string> built;
    for (int kind = 0; kind < CommandCount; ++kind)
        if (IsBuilt(kind)) built.emplace_back(kCommands[kind].registration.name);
    scenario::CommandParser::AnnounceCommandNames(*this, std::move(built));
}

scenario::ScenarioUi* CustomCommandManager::SystemUi() {
    if (!_systemUi) _systemUi = scenario::ScenarioUi::Find(GetWorld());
    return _systemUi.Get();
}

void CustomCommandManager::CreateCustomCommand(
    const std::string& id, const scenario::CommandRow& row,
    const scenario::SettingSheets& dataManager,
    std::unique_ptr<scenario::ScenarioCommand>& command) {
    if (id.empty()) return;
    const std::optional<int> kind = CommandKindOf(id);
    // Not built yet: left to what the chain built so far (lint names the row).
    if (!kind || !IsBuilt(*kind)) return;
    const GameCommand& game = kCommands[*kind];
    command = game.build(row, dataManager, *this);
    command->SetRegistration(game.registration);
}

}  // namespace ADV
