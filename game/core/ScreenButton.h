#pragma once
// A button that opens a screen over the screen it sits in, or closes the screen it sits in,
// for panels that need no code of their own (a list to look at, a debug panel).
//
//   { "name": "BtnLog", "components": [{ "type": "Button" },
//       { "type": "ScreenButton", "fields": { "screen": "LogScreen" } }] }       opens
//   { "name": "BtnClose", "components": [{ "type": "Button" }, { "type": "ScreenButton" }] }
//
// With `screen` set, a press opens it with the screen around the button as its opener (so
// its Back returns there); without, a press closes the screen around the button, leaving the
// one under it as it is. The Button is the one on the same object. A button outside any
// screen only opens.
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/scenario/screens/ScreenView.h"

namespace engine {
class ComponentRegistry;
}

class ScreenButton : public engine::Component {
public:
    void OnClick();

    static void RegisterType(engine::ComponentRegistry& registry);

    engine::Handle<scenario::ScreenView> screen;

protected:
    void Start() override;
};
