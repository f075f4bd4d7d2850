/*
 * Builds the list of database entries and switches from it to the detail view. ListUpdate makes
 * one item per table row and gives it the row's address; ShowDatabase takes such an address and
 * passes it on to the panel. Nothing here copies a row, so the table must outlive its users.
 */
#include "game/screens/DatabaseMenuPanel.h"

#include "game/screens/DatabaseItem.h"
#include "game/screens/DatabasePanel.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/World.h"
#include "platform/scenario/params/ParamTable.h"

namespace Scripts::UI {

void DatabaseMenuPanel::RegisterType(engine::ComponentRegistry& registry) {
    registry.Register<DatabaseMenuPanel>("DatabaseMenuPanel")
        .Base<CollectionMenu>()
        .Field("_itemPrefab", &DatabaseMenuPanel::_itemPrefab)
        .Field("_databasePanel", &DatabaseMenuPanel::_databasePanel);
}

void DatabaseMenuPanel::ListUpdate() {
    if (!ClearContents()) return;
    const scenario::ParamTable* table = FindTable(DatabaseItem::TableNameWithBraces);
    // The old items are cleared by now, so a missing table or template leaves the list empty.
    if (!table || !_itemPrefab) return;
    for (const auto& [key, row] : table->Rows()) {
        engine::SceneObject& copy = _itemPrefab->Instantiate(GetWorld(), _contentsParent.Get());
        copy.SetLocalScale({1, 1});
        if (auto* item = copy.GetComponent<DatabaseItem>()) {
            item->TableName.SetValueAndForceNotify(key);
            item->Table.SetValueAndForceNotify(&row);
        }
    }
}

void DatabaseMenuPanel::ShowDatabase(const scenario::ParamRow* table) {
    DatabasePanel* panel = FindScreen(*this, _databasePanel);
    // Checked before Close, so the menu stays open when there is nothing to show.
    if (!panel || !table) return;
    Close();
    panel->Table.SetValueAndForceNotify(table);
    panel->Open(this);
}

}  // namespace Scripts::UI
