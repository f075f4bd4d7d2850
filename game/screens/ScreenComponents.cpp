#include "game/screens/ScreenComponents.h"

#include "game/screens/SimpleGamePanel.h"
#include "game/screens/StartSelectPanel.h"
#include "game/screens/TitleView.h"
#include "platform/scenario/runtime/ScenarioComponents.h"

namespace Scripts {

void RegisterScreenComponents(engine::ComponentRegistry& registry) {
    // The screens derive from the scenario engine's ScreenView, whose fields they take on.
    scenario::RegisterScenarioComponents(registry);
    TitleView::RegisterType(registry);
    StartSelectPanel::RegisterType(registry);
    SimpleGamePanel::RegisterType(registry);
}

}  // namespace Scripts
