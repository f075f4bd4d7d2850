// When a modal panel counts as up: only while a live, enabled panel sits in an active
// hierarchy, so a dialog that is hidden, switched off or on its way out frees the taps at once.
#include "platform/engine/ModalPanel.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/engine/VirtualHost.h"

using namespace engine;

TEST(ModalPanel, BlocksTapsOnlyWhileALivePanelIsUp) {
    struct Case {
        const char* name;
        std::function<void(World&, SceneObject& parent, SceneObject& panel, ModalPanel&)> change;
        bool blocks;
    };
    const Case cases[] = {
        {"up", [](World&, SceneObject&, SceneObject&, ModalPanel&) {}, true},
        {"its object hidden",
         [](World&, SceneObject&, SceneObject& panel, ModalPanel&) { panel.SetActive(false); },
         false},
        {"a parent hidden",
         [](World&, SceneObject& parent, SceneObject&, ModalPanel&) { parent.SetActive(false); },
         false},
        {"switched off",
         [](World&, SceneObject&, SceneObject&, ModalPanel& m) { m.SetEnabled(false); }, false},
        {"its object destroyed",
         [](World& w, SceneObject&, SceneObject& panel, ModalPanel&) { w.Destroy(panel); }, false},
        {"the component destroyed",
         [](World& w, SceneObject&, SceneObject&, ModalPanel& m) { w.Destroy(m); }, false},
        {"closing later",
         [](World& w, SceneObject&, SceneObject& panel, ModalPanel&) { w.Destroy(panel, 0.5); },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VirtualHost host;
        World& world = host.GetWorld();
        SceneObject& parent = world.CreateObject("Popups");
        SceneObject& panel = parent.CreateChild("Dialog");
        ModalPanel& modal = ModalPanel::On(panel);
        EXPECT_EQ(&ModalPanel::On(panel), &modal) << "one panel, one ModalPanel";
        c.change(world, parent, panel, modal);
        EXPECT_EQ(ModalPanel::BlocksTaps(world), c.blocks);
    }
}
