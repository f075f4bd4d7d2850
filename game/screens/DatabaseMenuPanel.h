#pragma once
// The database collection: every entry of "DatabaseTbl{}" in one flat list, in table order.
//
//   startSelect.DatabaseMenuPanel->Open(&startSelect);
//   menu.ShowDatabase(row);                  // the detail view on that entry
//
// The list is built when the menu first opens and again after every unlock, never on a mere
// reopening (the detail view's back finds it as it was). Back always opens the start
// selection (see CollectionMenu). Unset, the start selection and the detail view are the
// first of their kind among the UI's screens.
#include <memory>

#include "game/screens/CollectionMenu.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Template.h"

namespace engine {
class ComponentRegistry;
}

namespace Scripts::UI {

class DatabasePanel;

class DatabaseMenuPanel : public CollectionMenu {
public:
    void ListUpdate() override;
    // Closes the menu and opens the detail view on `table`.
    void ShowDatabase(const scenario::ParamRow* table);

    // "DatabaseMenuPanel": CollectionMenu's fields and the ones below.
    static void RegisterType(engine::ComponentRegistry& registry);

    std::shared_ptr<const engine::Template> _itemPrefab;
    engine::Handle<DatabasePanel> _databasePanel;
};

}  // namespace Scripts::UI
