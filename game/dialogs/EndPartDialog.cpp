/*
 * Shows the end-of-part dialog by handing its own template cache to the shared fading show.
 */
#include "game/dialogs/EndPartDialog.h"

namespace Scripts::UI {

namespace {

DialogTemplateCache& EndPartCache() {
    // One static object serves every show, because loaded templates are looked up by the cache's
    // address; a new object per call would not reliably find them.
    static DialogTemplateCache cache =
        DialogTemplateCache::Of<EndPartDialog>(EndPartDialog::TemplatePath, "EndPartDialog");
    return cache;
}

}  // namespace

rx::Observable<EndPartDialog*> EndPartDialog::ShowAsObservable(engine::SceneObject& parent,
                                                               Setting::Type type) {
    // Builds the type's texts, then takes the same path as a custom setting.
    return ShowAsObservable(parent, Setting(type));
}

rx::Observable<EndPartDialog*> EndPartDialog::ShowAsObservable(engine::SceneObject& parent,
                                                               const Setting& setting) {
    return ShowFading<EndPartDialog>(EndPartCache(), parent, setting);
}

void EndPartDialog::RegisterType(engine::ComponentRegistry& registry) {
    RegisterFading<EndPartDialog>(registry, "EndPartDialog");
}

}  // namespace Scripts::UI
