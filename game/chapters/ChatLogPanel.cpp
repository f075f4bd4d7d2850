/*
 * Moves two configured objects under the menu's screen object when the component starts, using the
 * configured menu or else the one found in the loaded scenes. The sibling order set here decides
 * what draws over the button.
 */
#include "game/chapters/ChatLogPanel.h"

#include "game/screens/MenuPanel.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "platform/scenario/screens/ScreenView.h"

void ChatLogPanel::RegisterType(engine::ComponentRegistry& registry) {
    registry.Register<ChatLogPanel>("ChatLogPanel")
        .Field("panel", &ChatLogPanel::panel)
        .Field("button", &ChatLogPanel::button)
        .Field("menu", &ChatLogPanel::menu);
}

void ChatLogPanel::Start() {
    if (!menu) menu = GetWorld().FindObjectOfType<MenuPanel>(true);
    scenario::ScreenView* view = menu.Get();
    if (!view) return;
    if (engine::SceneObject* p = panel.Get()) p->SetParent(&view->Owner());
    if (engine::SceneObject* b = button.Get()) {
        // SetParent comes first because the index search below runs over the menu's own children,
        // the button included. With children heading, screen, button, the loop stops at 1 and the
        // button lands just before the screen.
        b->SetParent(&view->Owner());
        // Before the first screen the menu holds, so a panel opened over the menu covers it.
        const auto& children = view->Owner().Children();
        for (size_t i = 0; i < children.size(); ++i)
            if (!children[i]->GetComponentsInChildren<scenario::ScreenView>(true).empty()) {
                b->SetSiblingIndex(i);
                break;
            }
        b->SetActive(true);
    }
}
