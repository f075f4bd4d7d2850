/*
 * Writes a dialog button's two texts to its labels and registers the button and both labels as
 * fields a template can fill.
 */
#include "game/dialogs/DialogButton.h"

#include "platform/engine/ComponentRegistry.h"

void DialogButton::TitleString(std::string_view text) {
    // The handle is read on each call, so a label that is gone is skipped.
    if (auto* label = _txtTitle.Get()) label->SetText(text);
}

void DialogButton::SubTitleString(std::string_view text) {
    if (auto* label = _txtSubTitle.Get()) label->SetText(text);
}

void DialogButton::RegisterType(engine::ComponentRegistry& registry) {
    registry.Register<DialogButton>("DialogButton")
        .Field("_button", &DialogButton::_button)
        .Field("_txtTitle", &DialogButton::_txtTitle)
        .Field("_txtSubTitle", &DialogButton::_txtSubTitle);
}
