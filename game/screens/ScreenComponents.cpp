#include "game/screens/ScreenComponents.h"

#include "game/screens/CollectionItem.h"
#include "game/screens/CollectionMenu.h"
#include "game/screens/CostumeItem.h"
#include "game/screens/CostumeItemTab.h"
#include "game/screens/CostumeMenuPanel.h"
#include "game/screens/CostumePanel.h"
#include "game/screens/DatabaseItem.h"
#include "game/screens/DatabaseMenuPanel.h"
#include "game/screens/DatabasePanel.h"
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
    // The collections: the shared item and menu first, since the twins take their fields.
    UI::CollectionItem::RegisterType(registry);
    UI::CollectionMenu::RegisterType(registry);
    UI::CostumeItem::RegisterType(registry);
    UI::CostumeItemTab::RegisterType(registry);
    UI::CostumeMenuPanel::RegisterType(registry);
    UI::CostumePanel::RegisterType(registry);
    UI::DatabaseItem::RegisterType(registry);
    UI::DatabaseMenuPanel::RegisterType(registry);
    UI::DatabasePanel::RegisterType(registry);
}

}  // namespace Scripts
