#pragma once
// One of a dialog's two buttons: the button widget with a title and a smaller sub-title.
//
//   dialog._btnYes->TitleString("OK");
//   dialog._btnYes->SubTitleString("全回復する");
//   dialog._btnYes->Button()->OnClick().Subscribe(...);
//
// The three references are set in the template. A missing label ignores its text.
#include <string_view>

#include "platform/engine/Button.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/TextLabel.h"

namespace engine {
class ComponentRegistry;
}

class DialogButton : public engine::Component {
public:
    engine::Button* Button() const { return _button.Get(); }
    void TitleString(std::string_view text);
    void SubTitleString(std::string_view text);

    // "DialogButton" with _button, _txtTitle, _txtSubTitle.
    static void RegisterType(engine::ComponentRegistry& registry);

    engine::Handle<engine::Button> _button;
    engine::Handle<engine::TextLabel> _txtTitle;
    engine::Handle<engine::TextLabel> _txtSubTitle;
};
