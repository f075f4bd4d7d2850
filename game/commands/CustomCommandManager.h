#pragma once
// The registry of the game's sixteen scenario commands. Placed next to the scenario engine,
// it appends its factory to the parser's chain when the engine boots; from then on a row
// whose command name is one of the sixteen (exact, case-sensitive) is built into the game's
// command, replacing whatever an earlier factory built for that name.
//
//   "TimeStamp", "LoginDay"                       -> CustomCommandTimeStamp
//   "TodayTimeStamped", "LoginDay", "*Yes", "*No" -> CustomCommandTodayTimeStamped
//
// Only the commands that exist are built; for the other names the factory leaves the
// command as it was, and the parser (in play and in lint) reports such a row as not built yet. The
// scene references are handed to the commands that work on them; `_systemUi` is found in the loaded
// scenes when unset.
//
// Each command is one line of the table in CustomCommandManager.cpp: its registration (name,
// whether the story waits for the trigger after it) and its builder, given the row, the
// setting data and this registry for the scene references; a line without a builder is a name
// reserved for a command not built yet. The command's class does the rest: parse, lint,
// execute, the labels it may jump to.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Handle.h"
#include "platform/engine/SceneObject.h"
#include "platform/scenario/commands/CommandRow.h"
#include "platform/scenario/commands/CustomCommandManagerBase.h"
#include "platform/scenario/commands/ScenarioCommand.h"
#include "platform/scenario/screens/ScenarioUi.h"
#include "platform/scenario/sheets/SettingSheets.h"

namespace ADV {

class CustomCommandManager : public scenario::CustomCommandManagerBase {
public:
    static constexpr const char* CommandVelnaText = "VelnaText";
    static constexpr const char* CommandSelectionReset = "SelectionReset";
    static constexpr const char* CommandShowHeader = "ShowHeader";
    static constexpr const char* CommandShowLoading = "ShowLoading";
    static constexpr const char* CommandShowSelection = "ShowSelection";
    static constexpr const char* CommandShowResultLoading = "ShowResultLoading";
    static constexpr const char* CommandShowDialog = "ShowDialog";
    static constexpr const char* CommandShowRewardVideo = "ShowRewardVideo";
    static constexpr const char* CommandShowInterstitial = "ShowInterstitial";
    static constexpr const char* CommandShowAnimation = "ShowAnimation";
    static constexpr const char* CommandShowAnimationBg = "ShowAnimationBg";
    static constexpr const char* CommandShowAnimationBgOff = "ShowAnimationBgOff";
    static constexpr const char* CommandTimeStamp = "TimeStamp";
    static constexpr const char* CommandTodayTimeStamped = "TodayTimeStamped";
    static constexpr const char* CommandAvatarUpdate = "AvatarUpdate";
    static constexpr const char* CommandCheckStamina = "CheckStamina";

    static constexpr int CommandCount = 16;

    // The kind (0 to 15) of one of the sixteen names, or std::nullopt.
    static std::optional<int> CommandKindOf(std::string_view name);
    // Whether the factory builds the command of this kind yet.
    static bool IsBuilt(int kind);
    // The names whose commands are not built yet.
    static std::vector<std::string> NotBuiltCommandNames();

    void OnBootInit() override;
    // The commands the factory builds, in the order of their kind.
    std::vector<const scenario::CommandRegistration*> Registrations() const override;
    void OnClear() override {}

    scenario::ScenarioUi* SystemUi();

    void CreateCustomCommand(const std::string& id, const scenario::CommandRow& row,
                             const scenario::SettingSheets& dataManager,
                             std::unique_ptr<scenario::ScenarioCommand>& command);

    engine::Handle<engine::SceneObject> _header;
    engine::Handle<engine::SceneObject> _selection;
    engine::Handle<engine::SceneObject> _loading;
    engine::Handle<engine::SceneObject> _resultLoading;
    engine::Handle<engine::SceneObject> _animationParent;
    engine::Handle<engine::SceneObject> _animationBgParent;
    engine::Handle<scenario::ScenarioUi> _systemUi;

private:
    // The engine calls the boot hook at every boot; the chain keeps one copy of ours.
    bool appended_ = false;
};

}  // namespace ADV
