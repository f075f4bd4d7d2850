/*
 * Tells the component registry which classes of the command layer exist and which of their members
 * can be filled in by name. It only describes them and creates no component itself.
 */
#include "game/commands/CommandComponents.h"

#include "game/commands/CustomCommandManager.h"
#include "game/commands/LoadingPanel.h"
#include "game/commands/ParamTblCountCommandManager.h"
#include "game/core/FirebaseManager.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/scenario/runtime/ScenarioEngine.h"

namespace Scripts {

void RegisterCommandComponents(engine::ComponentRegistry& registry) {
    using ADV::CustomCommandManager;
    // The string and the member pointer are independent: renaming a C++ member leaves its
    // registered name as it was, while changing the string changes the name the field is found
    // under. The command builders later read the object handles set here, all but `_systemUi`,
    // which CustomCommandManager::SystemUi can also find by itself.
    registry.Register<CustomCommandManager>("CustomCommandManager")
        .Field("_header", &CustomCommandManager::_header)
        .Field("_selection", &CustomCommandManager::_selection)
        .Field("_loading", &CustomCommandManager::_loading)
        .Field("_resultLoading", &CustomCommandManager::_resultLoading)
        .Field("_animationParent", &CustomCommandManager::_animationParent)
        .Field("_animationBgParent", &CustomCommandManager::_animationBgParent)
        .Field("_systemUi", &CustomCommandManager::_systemUi);
    registry.Register<FirebaseManager>("FirebaseManager")
        .Field("_tokenEventName", &FirebaseManager::_tokenEventName);
    using ADV::LoadingPanel;
    registry.Register<LoadingPanel>("LoadingPanel")
        .Field("engine", &LoadingPanel::engine)
        .Field("_tipsFrame", &LoadingPanel::_tipsFrame)
        .Field("_textTipsTitle", &LoadingPanel::_textTipsTitle)
        .Field("_textTipsValue", &LoadingPanel::_textTipsValue)
        .Field("_imageTips", &LoadingPanel::_imageTips)
        .Field("_downloadFrame", &LoadingPanel::_downloadFrame)
        .Field("_loadingSlider", &LoadingPanel::_loadingSlider);
    // Registered by name alone, with no field to fill in.
    registry.Register<ADV::ParamTblCountCommandManager>("ParamTblCountCommandManager");
}

}  // namespace Scripts
