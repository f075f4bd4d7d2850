/*
 * Registers a component type that has no serialized fields.
 */
#include "game/chapters/StartChapterView.h"

#include "platform/engine/ComponentRegistry.h"

void StartChapterView::RegisterType(engine::ComponentRegistry& registry) {
    registry.Register<StartChapterView>("StartChapterView");
}
