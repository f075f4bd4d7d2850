#include "game/dialogs/DialogComponents.h"

#include "game/dialogs/CharaEventDialog.h"
#include "game/dialogs/Dialog.h"
#include "game/dialogs/DialogButton.h"
#include "game/dialogs/EndPartDialog.h"
#include "game/dialogs/InputDialog.h"
#include "game/dialogs/LoginDialog.h"
#include "game/dialogs/ResetDialog.h"
#include "game/dialogs/ReviewDialog.h"
#include "platform/engine/ComponentRegistry.h"

namespace Scripts {

void RegisterDialogComponents(engine::ComponentRegistry& registry) {
    DialogButton::RegisterType(registry);
    // The base first: the dialogs built on it copy its fields as they are then.
    Dialog::RegisterType(registry);
    UI::InputDialog::RegisterType(registry);
    UI::LoginDialog::RegisterType(registry);
    UI::ResetDialog::RegisterType(registry);
    UI::EndPartDialog::RegisterType(registry);
    UI::CharaEventDialog::RegisterType(registry);
    UI::ReviewDialog::RegisterType(registry);
}

}  // namespace Scripts
