#pragma once
// The database detail view: the entry's still, shown whole as it was downloaded, and its
// description.
//
//   panel.Table.SetValueAndForceNotify(row);   // shows it; the menu then opens the view
//
// The still downloads behind the busy indicator (see CollectionPicture). Back closes the view
// and opens the database menu with the opener it had, as it was (not rebuilt). Unset,
// `_databaseMenuPanel` is the first database menu among the UI's screens.
#include "platform/engine/Button.h"
#include "platform/engine/Handle.h"
#include "platform/engine/RawImage.h"
#include "platform/engine/TextLabel.h"
#include "platform/rx/ReactiveProperty.h"
#include "platform/scenario/screens/ScreenView.h"

namespace engine {
class ComponentRegistry;
}

namespace scenario {
class ParamRow;
}

namespace Scripts::UI {

class DatabaseMenuPanel;

class DatabasePanel : public scenario::ScreenView {
public:
    // "DatabasePanel": ScreenView's fields and the ones below.
    static void RegisterType(engine::ComponentRegistry& registry);

    engine::Handle<engine::RawImage> _imgStill;
    engine::Handle<engine::Button> _btnBack;
    engine::Handle<engine::TextLabel> _textDiscription;
    rx::ReactiveProperty<const scenario::ParamRow*> Table{nullptr};
    engine::Handle<DatabaseMenuPanel> _databaseMenuPanel;

protected:
    void Start() override { Bind(); }
    void OnOpenScreen() override { Bind(); }

private:
    void Bind();
    DatabaseMenuPanel* Menu();
    void Show(const scenario::ParamRow& row);

    bool bound_ = false;
};

}  // namespace Scripts::UI
