#pragma once
// Puts the chat log into the in-game menu: a button of the menu that opens the log's own
// screen over it, drawn over the menu and under whatever opens over the menu later (a dialog,
// the calendar).
//
//   { "name": "ChatLog", "components": [{ "type": "SampleChatLog", ... },
//       { "type": "ChatLogPanel", "fields": { "panel": "LogScreen", "button": "BtnChatLog" } }] }
//
// The log itself (SampleChatLog) stays on an object that is always active, so it sees every
// page even while the menu has never been opened; only `panel` (the screen, left as it is:
// closed until the button opens it) and `button` (shown once it is in the menu) move, when
// this component starts, keeping their placement relative to the menu's centre. `menu` unset:
// the MenuPanel in the loaded scenes. Without a menu both stay hidden.
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

namespace engine {
class ComponentRegistry;
class SceneObject;
}  // namespace engine

namespace scenario {
class ScreenView;
}

class ChatLogPanel : public engine::Component {
public:
    static void RegisterType(engine::ComponentRegistry& registry);

    engine::Handle<engine::SceneObject> panel;
    engine::Handle<engine::SceneObject> button;
    engine::Handle<scenario::ScreenView> menu;

protected:
    void Start() override;
};
