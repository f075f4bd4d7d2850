#pragma once
// The login-bonus notice: a Dialog with a first-login look and a normal one.
//
//   Scripts::UI::LoginDialog::ShowAsObservable(ui, setting, /*isFirst=*/true)
//       .Subscribe([this](Scripts::UI::LoginDialog* dialog) { ... })
//       .AddTo(*this);
//
// isFirst shows _firstObjects and hides _normalObjects (the other way round otherwise).
// Header and title always keep the template's texts; the message is the setting's when it
// is not empty and this is not the first login. A press locks both buttons and closes the
// dialog 0.01 seconds later.
// Not supported: switching the look of a dialog already shown.
#include "game/dialogs/Dialog.h"

namespace Scripts::UI {

class LoginDialog : public Dialog {
public:
    static constexpr const char* TemplatePath = "Prefabs/DialogLogin";

    // Not the first login.
    static rx::Observable<LoginDialog*> ShowAsObservable(engine::SceneObject& parent,
                                                         Setting::Type type);
    static rx::Observable<LoginDialog*> ShowAsObservable(engine::SceneObject& parent,
                                                         const Setting& setting, bool isFirst);

    // "LoginDialog": Dialog's fields, _firstObjects, _normalObjects.
    static void RegisterType(engine::ComponentRegistry& registry);

    engine::Handle<engine::SceneObject> _firstObjects;
    engine::Handle<engine::SceneObject> _normalObjects;
};

}  // namespace Scripts::UI
