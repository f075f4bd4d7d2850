/*
 * Shows the login dialog from a cached template in one of two looks. Both ShowAsObservable
 * overloads end in ShowWith, which takes the label and locking choices as a Presentation and a
 * callback that switches the two object groups. RegisterType binds the handles that the callback
 * reads to their field names.
 */
#include "game/dialogs/LoginDialog.h"

#include "platform/engine/ComponentRegistry.h"

namespace Scripts::UI {

namespace {

DialogTemplateCache& LoginCache() {
    // Built on the first call and then kept, so later shows reuse the same cache.
    static DialogTemplateCache cache =
        DialogTemplateCache::Of<LoginDialog>(LoginDialog::TemplatePath, "LoginDialog");
    return cache;
}

}  // namespace

rx::Observable<LoginDialog*> LoginDialog::ShowAsObservable(engine::SceneObject& parent,
                                                           Setting::Type type) {
    return ShowAsObservable(parent, Setting(type), false);
}

rx::Observable<LoginDialog*> LoginDialog::ShowAsObservable(engine::SceneObject& parent,
                                                           const Setting& setting, bool isFirst) {
    Presentation how;
    how.labels = isFirst ? Labels::None : Labels::NonEmptyMessage;
    how.lockBothOnPress = true;
    return ShowWith<LoginDialog>(LoginCache(), parent, setting, how,
                                 [isFirst](LoginDialog& dialog) {
                                     // Each handle is checked on its own, so a template lacking
                                     // one group still gets the other switched.
                                     if (engine::SceneObject* first = dialog._firstObjects.Get())
                                         first->SetActive(isFirst);
                                     if (engine::SceneObject* normal = dialog._normalObjects.Get())
                                         normal->SetActive(!isFirst);
                                 });
}

void LoginDialog::RegisterType(engine::ComponentRegistry& registry) {
    registry.Register<LoginDialog>("LoginDialog")
        .Base<Dialog>()
        .Field("_firstObjects", &LoginDialog::_firstObjects)
        .Field("_normalObjects", &LoginDialog::_normalObjects);
}

}  // namespace Scripts::UI
