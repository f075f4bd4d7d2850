/*
 * Gives the shared fading-dialog code this dialog's type, template path and cache. The overload
 * taking a Type wraps it in a Setting and calls the other, so both take one path.
 */
#include "game/dialogs/CharaEventDialog.h"

namespace Scripts::UI {

namespace {

// A function-local static is built on the first call and reused afterwards, so it does not depend
// on the initialization order of other globals.
DialogTemplateCache& CharaEventCache() {
    static DialogTemplateCache cache = DialogTemplateCache::Of<CharaEventDialog>(
        CharaEventDialog::TemplatePath, "CharaEventDialog");
    return cache;
}

}  // namespace

rx::Observable<CharaEventDialog*> CharaEventDialog::ShowAsObservable(engine::SceneObject& parent,
                                                                     Setting::Type type) {
    return ShowAsObservable(parent, Setting(type));
}

rx::Observable<CharaEventDialog*> CharaEventDialog::ShowAsObservable(engine::SceneObject& parent,
                                                                     const Setting& setting) {
    return ShowFading<CharaEventDialog>(CharaEventCache(), parent, setting);
}

void CharaEventDialog::RegisterType(engine::ComponentRegistry& registry) {
    RegisterFading<CharaEventDialog>(registry, "CharaEventDialog");
}

}  // namespace Scripts::UI
