/*
 * Passes one registry on to both types, which list their own fields, so a new field needs no
 * change here.
 */
#include "game/screens/HeaderComponents.h"

#include "game/screens/Header.h"
#include "game/screens/MenuPanel.h"
#include "platform/engine/ComponentRegistry.h"

namespace Scripts {

void RegisterHeaderComponents(engine::ComponentRegistry& registry) {
    Header::RegisterType(registry);
    MenuPanel::RegisterType(registry);
}

}  // namespace Scripts
