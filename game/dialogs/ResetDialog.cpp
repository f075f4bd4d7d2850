/*
 * Shows the reset dialog by handing its own template cache to the shared ShowFading helper. The
 * Type overload only wraps the type in a Setting, and registration goes through RegisterFading in
 * the same way.
 */
#include "game/dialogs/ResetDialog.h"

namespace Scripts::UI {

namespace {

DialogTemplateCache& ResetCache() {
    // Built on the first call; later shows share it.
    static DialogTemplateCache cache =
        DialogTemplateCache::Of<ResetDialog>(ResetDialog::TemplatePath, "ResetDialog");
    return cache;
}

}  // namespace

rx::Observable<ResetDialog*> ResetDialog::ShowAsObservable(engine::SceneObject& parent,
                                                           Setting::Type type) {
    return ShowAsObservable(parent, Setting(type));
}

rx::Observable<ResetDialog*> ResetDialog::ShowAsObservable(engine::SceneObject& parent,
                                                           const Setting& setting) {
    return ShowFading<ResetDialog>(ResetCache(), parent, setting);
}

void ResetDialog::RegisterType(engine::ComponentRegistry& registry) {
    RegisterFading<ResetDialog>(registry, "ResetDialog");
}

}  // namespace Scripts::UI
