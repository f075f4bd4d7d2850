#include "game/dialogs/DialogComponents.h"

#include "platform/engine/ComponentRegistry.h"

namespace Scripts {

void RegisterDialogComponents(engine::ComponentRegistry& /*registry*/) {}

}  // namespace Scripts
