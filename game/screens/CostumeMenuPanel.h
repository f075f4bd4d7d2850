#pragma once
// The costume collection: one foldable tab per date of "CostumeTbl{}", in the order the dates
// first occur in the table, each holding that date's costumes.
//
//   startSelect.CostumeMenuPanel->Open(&startSelect);   // opened by the start selection or menu
//   menu.ShowCostume("Dress01", row);                  // the detail view on that costume
//
// The tabs are built when the menu first opens and kept for the scene; opening it again does
// not rebuild them. Back always opens the start selection (see CollectionMenu). Unset, the
// start selection and the detail view are the first of their kind among the UI's screens.
#include <memory>
#include <string>

#include "game/screens/CollectionMenu.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Template.h"

namespace engine {
class ComponentRegistry;
}

namespace Scripts::UI {

class CostumePanel;

class CostumeMenuPanel : public CollectionMenu {
public:
    // Every tab again, one per distinct date (exact text), in the order of first occurrence.
    void ListUpdate() override;
    // Closes the menu and opens the detail view on the row `index` (the row `table`).
    void ShowCostume(const std::string& index, const scenario::ParamRow* table);

    // "CostumeMenuPanel": CollectionMenu's fields and the ones below.
    static void RegisterType(engine::ComponentRegistry& registry);

    std::shared_ptr<const engine::Template> _itemTabPrefab;
    engine::Handle<CostumePanel> _costumePanel;
};

}  // namespace Scripts::UI
