/*
 * Builds the costume menu's tabs and leads from an item to the detail view. ListUpdate only
 * gathers the distinct dates and gives one to each new tab; the tab then finds its own costumes in
 * the table. ShowCostume is called by a pressed item and swaps the menu for the detail view.
 */
#include "game/screens/CostumeMenuPanel.h"

#include <string_view>
#include <unordered_set>
#include <vector>

#include "game/screens/CostumeItem.h"
#include "game/screens/CostumeItemTab.h"
#include "game/screens/CostumePanel.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/World.h"
#include "platform/scenario/params/ParamTable.h"

namespace Scripts::UI {

void CostumeMenuPanel::RegisterType(engine::ComponentRegistry& registry) {
    registry.Register<CostumeMenuPanel>("CostumeMenuPanel")
        .Base<CollectionMenu>()
        .Field("_itemTabPrefab", &CostumeMenuPanel::_itemTabPrefab)
        .Field("_costumePanel", &CostumeMenuPanel::_costumePanel);
}

void CostumeMenuPanel::ListUpdate() {
    if (!ClearContents()) return;
    const scenario::ParamTable* table = FindTable(CostumeItem::TableNameWithBraces);
    if (!table || !_itemTabPrefab) return;
    std::vector<std::string_view> dates;
    // The set spots repeats while the vector keeps the order: rows dated 4月, 5月, 4月 give the tabs
    // 4月 and 5月. Both hold views, not copies, so the table must not change until the tabs are
    // made.
    std::unordered_set<std::string_view> seen;
    for (const auto& [key, row] : table->Rows()) {
        const scenario::ParamValue* date = row.Find("Date");
        if (!date || !date->Is(scenario::ParamType::String)) continue;
        if (seen.insert(date->AsString()).second) dates.push_back(date->AsString());
    }
    for (std::string_view date : dates) {
        engine::SceneObject& copy = _itemTabPrefab->Instantiate(GetWorld(), _contentsParent.Get());
        copy.SetLocalScale({1, 1});
        if (auto* tab = copy.GetComponent<CostumeItemTab>())
            tab->DateProperty.SetValueAndForceNotify(std::string(date));
    }
}

void CostumeMenuPanel::ShowCostume(const std::string& index, const scenario::ParamRow* table) {
    CostumePanel* panel = FindScreen(*this, _costumePanel);
    // Checked before Close, so that without a detail view or a row the menu stays open.
    if (!panel || !table) return;
    Close();
    // The key is set before the row, and both before opening, so the view is given its costume
    // before it is asked to appear.
    panel->TableName.SetValueAndForceNotify(index);
    panel->Table.SetValueAndForceNotify(table);
    panel->Open(CellText(*table, "Date"));
}

}  // namespace Scripts::UI
