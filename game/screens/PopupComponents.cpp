/*
 * Adds each pop-up component type to the given registry by calling that type's own RegisterType,
 * so the field lists stay with the types and a new pop-up needs one more call here.
 */
#include "game/screens/PopupComponents.h"

#include "game/screens/ByteSelectionItem.h"
#include "game/screens/CalendarButton.h"
#include "game/screens/CalendarPanel.h"
#include "game/screens/FavorabilityPanel.h"
#include "game/screens/FavorabilltyButton.h"
#include "platform/engine/ComponentRegistry.h"

namespace Scripts {

void RegisterPopupComponents(engine::ComponentRegistry& registry) {
    UI::FavorabilltyButton::RegisterType(registry);
    UI::FavorabilityPanel::RegisterType(registry);
    UI::CalendarButton::RegisterType(registry);
    UI::CalendarPanel::RegisterType(registry);
    UI::ByteSelectionItem::RegisterType(registry);
}

}  // namespace Scripts
