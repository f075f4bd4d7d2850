/*
 * Keeps what the collection menus have in common, whatever table they list. Setup runs once, from
 * Start or OnOpenScreen, whichever comes first: it hooks up the back button and then calls the
 * derived menu's ListUpdate. That override uses ClearContents and FindTable from here before it
 * fills the container.
 */
#include "game/screens/CollectionMenu.h"

#include "game/screens/CollectionExit.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/World.h"
#include "platform/rx/Rx.h"
#include "platform/scenario/params/ParamRow.h"
#include "platform/scenario/params/ParamTable.h"
#include "platform/scenario/params/ScenarioParams.h"
#include "platform/scenario/runtime/ScenarioEngine.h"

namespace Scripts::UI {

void CollectionMenu::RegisterType(engine::ComponentRegistry& registry) {
    registry.Register<CollectionMenu>("CollectionMenu")
        .Base<scenario::ScreenView>()
        .Field("engine", &CollectionMenu::engine)
        .Field("_contentsParent", &CollectionMenu::_contentsParent)
        .Field("_btnBack", &CollectionMenu::_btnBack)
        .Field("_startSelectPanel", &CollectionMenu::_startSelectPanel);
}

scenario::ScenarioEngine* CollectionMenu::Engine() {
    if (!engine) engine = GetWorld().FindObjectOfType<scenario::ScenarioEngine>(true);
    return engine.Get();
}

std::string CollectionMenu::CellText(const scenario::ParamRow& row, std::string_view column) {
    const scenario::ParamValue* v = row.Find(column);
    // A missing column and an empty cell both come back as "", so a caller cannot tell them apart.
    return v ? v->ToString() : std::string();
}

void CollectionMenu::Bind() {
    // Both Start and OnOpenScreen land here; without the flag the second call would subscribe the
    // back button again and rebuild a list that is meant to be kept.
    if (bound_) return;
    bound_ = true;
    if (engine::Button* back = _btnBack.Get())
        back->OnClick()
            .Subscribe([this](rx::Unit) {
                CollectionExit::ToStartSelection(*this, _startSelectPanel.Get());
            })
            .AddTo(*this);
    ListUpdate();
}

const scenario::ParamTable* CollectionMenu::FindTable(std::string_view name) {
    scenario::ScenarioEngine* e = Engine();
    // No engine and no such table both give null.
    return e ? e->Params().FindTable(name) : nullptr;
}

bool CollectionMenu::ClearContents() {
    engine::SceneObject* parent = _contentsParent.Get();
    if (!parent) return false;
    GetWorld().DestroyChildren(*parent);
    return true;
}

}  // namespace Scripts::UI
