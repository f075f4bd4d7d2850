#pragma once
// Puts the chat log's panel into the in-game menu, so that it shows while the menu is open,
// under whatever opens over the menu (a dialog, the calendar).
//
//   { "name": "ChatLog", "components": [{ "type": "SampleChatLog", ... },
//       { "type": "ChatLogPanel", "fields": { "panel": "LogPanel" } }] }
//
// The log itself (SampleChatLog) stays on an object that is always active, so it sees every
// page even while the menu has never been opened; only `panel` moves, when this component
// starts, keeping its placement relative to the menu's centre. `menu` unset: the MenuPanel
// in the loaded scenes. Without a menu the panel stays hidden.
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
    engine::Handle<scenario::ScreenView> menu;

protected:
    void Start() override;
};
