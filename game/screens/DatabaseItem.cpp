/*
 * Passes a database entry's two events on to the database menu, which each method looks up in the
 * world when it runs.
 */
#include "game/screens/DatabaseItem.h"

#include "game/screens/DatabaseMenuPanel.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/World.h"

namespace Scripts::UI {

void DatabaseItem::RegisterType(engine::ComponentRegistry& registry) {
    registry.Register<DatabaseItem>("DatabaseItem").Base<CollectionItem>();
}

void DatabaseItem::ShowDetail() {
    if (auto* menu = GetWorld().FindObjectOfType<DatabaseMenuPanel>(true))
        menu->ShowDatabase(Table.Value());
}

void DatabaseItem::Refresh(const scenario::ParamRow&) {
    // The row is not needed: ListUpdate works from the whole table.
    if (auto* menu = GetWorld().FindObjectOfType<DatabaseMenuPanel>(true)) menu->ListUpdate();
}

}  // namespace Scripts::UI
