/*
 * Registers the view's serialized fields, one of them inherited from ScreenView, and finds its
 * scenario engine through CachedEngine, starting from the `engine` handle.
 */
#include "game/chapters/CatalogueView.h"

#include "game/chapters/EngineLookup.h"
#include "platform/engine/ComponentRegistry.h"

void CatalogueView::RegisterType(engine::ComponentRegistry& registry) {
    registry.Register<CatalogueView>("CatalogueView")
        .Field("engine", &CatalogueView::engine)
        .Field("_isTitle", &CatalogueView::_isTitle);
}

scenario::ScenarioEngine* CatalogueView::Engine() {
    return Scripts::CachedEngine(GetWorld(), engine);
}
