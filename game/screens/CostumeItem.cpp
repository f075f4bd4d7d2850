/*
 * Connects a costume entry with the two places that display it. A press on an unlocked entry hands
 * its key and row to the costume menu, and a purchase makes the tab with the entry's date list its
 * rows again.
 */
#include "game/screens/CostumeItem.h"

#include <string>

#include "game/screens/CostumeItemTab.h"
#include "game/screens/CostumeMenuPanel.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/World.h"
#include "platform/scenario/params/ParamRow.h"

namespace Scripts::UI {

void CostumeItem::RegisterType(engine::ComponentRegistry& registry) {
    registry.Register<CostumeItem>("CostumeItem").Base<CollectionItem>();
}

void CostumeItem::ShowDetail() {
    if (auto* menu = GetWorld().FindObjectOfType<CostumeMenuPanel>(true))
        menu->ShowCostume(TableName.Value(), Table.Value());
}

void CostumeItem::Refresh(const scenario::ParamRow& row) {
    const scenario::ParamValue* date = row.Find("Date");
    const std::string text = date ? date->ToString() : std::string();
    for (CostumeItemTab* tab : GetWorld().FindObjectsOfType<CostumeItemTab>(true)) {
        // Destroyed tabs stay findable until the end of the frame, so they are passed over;
        // otherwise a dying tab could be rebuilt in place of the live one.
        if (tab->IsDestroying() || tab->DateProperty.Value() != text) continue;
        tab->ListUpdate();
        return;
    }
}

}  // namespace Scripts::UI
