#pragma once
// The name entry: a Dialog with two text fields whose Yes press hands over both texts.
//
//   Scripts::UI::InputDialog::ShowAsObservable(ui, Dialog::Setting::Type::InputName)
//       .Subscribe([this](Scripts::UI::InputDialog* dialog) {
//           dialog->OnClickYesAsObservable()
//               .Subscribe([this](const std::array<std::string, 2>& name) { Store(name); })
//               .AddTo(*this);
//       })
//       .AddTo(*this);
//
// Yes is interactable exactly while both fields hold at least one character, so an empty
// name never comes through. A press leaves the buttons as they are and closes the dialog
// 0.01 seconds later. A field without a character limit in the template gets 20 code points.
// Not supported: checking the names' characters (anything the font lacks shows as a
// placeholder glyph).
#include <array>
#include <string>

#include "game/dialogs/Dialog.h"
#include "platform/engine/InputField.h"

namespace Scripts::UI {

class InputDialog : public Dialog {
public:
    static constexpr const char* TemplatePath = "Prefabs/InputDialog";
    static constexpr size_t DefaultCharacterLimit = 20;

    static rx::Observable<InputDialog*> ShowAsObservable(engine::SceneObject& parent,
                                                         Setting::Type type);
    static rx::Observable<InputDialog*> ShowAsObservable(engine::SceneObject& parent,
                                                         const Setting& setting);

    // One event per Yes press: the texts of _inputField1 and _inputField2.
    rx::Observable<std::array<std::string, 2>> OnClickYesAsObservable() const;

    // "InputDialog": Dialog's fields, _inputField1, _inputField2.
    static void RegisterType(engine::ComponentRegistry& registry);

    engine::Handle<engine::InputField> _inputField1;
    engine::Handle<engine::InputField> _inputField2;

    void ButtonReset() override;

private:
    void WatchFields();
    void RefreshYes();
};

}  // namespace Scripts::UI
