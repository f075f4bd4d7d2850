#include "game/chapters/ChatLogPanel.h"

#include "game/screens/MenuPanel.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "platform/scenario/screens/ScreenView.h"

void ChatLogPanel::RegisterType(engine::ComponentRegistry& registry) {
    registry.Register<ChatLogPanel>("ChatLogPanel")
        .Field("panel", &ChatLogPanel::panel)
        .Field("menu", &ChatLogPanel::menu);
}

void ChatLogPanel::Start() {
    if (!menu) menu = GetWorld().FindObjectOfType<MenuPanel>(true);
    engine::SceneObject* p = panel.Get();
    scenario::ScreenView* view = menu.Get();
    if (!p || !view) return;
    p->SetParent(&view->Owner());
    p->SetActive(true);
}
