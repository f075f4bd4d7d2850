/*
 * Shows the name entry and ties its Yes button to the two text fields. WatchFields runs as the
 * show's last preparation, before a caller receives the dialog, and from then on each text change
 * goes through RefreshYes. ButtonReset ends in RefreshYes too, so both follow the same rule.
 */
#include "game/dialogs/InputDialog.h"

#include "platform/engine/ComponentRegistry.h"

namespace Scripts::UI {

namespace {

DialogTemplateCache& InputCache() {
    static DialogTemplateCache cache =
        DialogTemplateCache::Of<InputDialog>(InputDialog::TemplatePath, "InputDialog");
    return cache;
}

// A missing field counts as empty, so a dialog lacking either one keeps Yes off.
bool Filled(const engine::Handle<engine::InputField>& field) {
    return field && !field->Text().empty();
}

}  // namespace

rx::Observable<InputDialog*> InputDialog::ShowAsObservable(engine::SceneObject& parent,
                                                           Setting::Type type) {
    return ShowAsObservable(parent, Setting(type));
}

rx::Observable<InputDialog*> InputDialog::ShowAsObservable(engine::SceneObject& parent,
                                                           const Setting& setting) {
    Presentation how;
    how.labels = Labels::All;
    return ShowWith<InputDialog>(InputCache(), parent, setting, how,
                                 [](InputDialog& dialog) { dialog.WatchFields(); });
}

// Hides the base method of the same name, which is not virtual: a call through a Dialog pointer
// gets the locking version without texts.
rx::Observable<std::array<std::string, 2>> InputDialog::OnClickYesAsObservable() const {
    DialogButton* yes = _btnYes.Get();
    engine::Button* widget = yes ? yes->Button() : nullptr;
    if (!widget) return {};
    // The handles are captured, not the texts, so each press reads what the fields hold at that
    // moment; a field that is gone gives an empty string.
    return widget->OnClick().Select([first = _inputField1, second = _inputField2](rx::Unit) {
        return std::array<std::string, 2>{first ? first->Text() : std::string(),
                                          second ? second->Text() : std::string()};
    });
}

void InputDialog::ButtonReset() {
    // The base goes first because it turns both buttons on; RefreshYes then switches Yes off again
    // if, say, only the first field is filled.
    Dialog::ButtonReset();
    RefreshYes();
}

void InputDialog::WatchFields() {
    for (engine::InputField* field : {_inputField1.Get(), _inputField2.Get()}) {
        if (!field) continue;
        // A limit of 0 is taken as unset; one set in the template is kept.
        if (field->CharacterLimit() == 0) field->SetCharacterLimit(DefaultCharacterLimit);
        field->OnValueChanged()
            .Subscribe([this](const std::string&) { RefreshYes(); })
            .AddTo(*this);
    }
    // Sets Yes for the texts already in the fields, before the first change.
    RefreshYes();
}

void InputDialog::RefreshYes() {
    DialogButton* yes = _btnYes.Get();
    engine::Button* widget = yes ? yes->Button() : nullptr;
    if (!widget) return;
    // Both fields count: "A" and "B" turn Yes on, "A" and nothing turn it off, even while closing.
    const bool filled = Filled(_inputField1) && Filled(_inputField2);
    // Once closing, No may have locked both buttons: typing must not bring Yes back.
    if (filled && Closing()) return;
    widget->SetInteractable(filled);
}

void InputDialog::RegisterType(engine::ComponentRegistry& registry) {
    registry.Register<InputDialog>("InputDialog")
        .Base<Dialog>()
        .Field("_inputField1", &InputDialog::_inputField1)
        .Field("_inputField2", &InputDialog::_inputField2);
}

}  // namespace Scripts::UI
