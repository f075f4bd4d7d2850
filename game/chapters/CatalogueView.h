#pragma once
// A screen with no behaviour of its own beyond opening and closing (ScreenView), for panels
// that only show what they hold.
//
//   { "type": "CatalogueView" }         catalogueView.Open(&menu); catalogueView.Back();
#include "platform/engine/Handle.h"
#include "platform/scenario/screens/ScreenView.h"

namespace engine {
class ComponentRegistry;
}

namespace scenario {
class ScenarioEngine;
}

class CatalogueView : public scenario::ScreenView {
public:
    scenario::ScenarioEngine* Engine();

    // "CatalogueView" with `engine` and ScreenView's `_isTitle`.
    static void RegisterType(engine::ComponentRegistry& registry);

    engine::Handle<scenario::ScenarioEngine> engine;
};
