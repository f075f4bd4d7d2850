#pragma once
// What the two collection menus share: their table in the parameter store, the list they
// rebuild under `_contentsParent`, and the back button that always leads to the start
// selection (see CollectionExit). CostumeMenuPanel and DatabaseMenuPanel are this with their
// own list and detail view.
//
//   menu.Reopen();             // a detail view's back: the menu with the opener it had
//
// The list is built when the menu first opens (a screen laid out inactive starts late) and
// kept: reopening the menu shows it as it was.
#include <string>
#include <string_view>

#include "platform/engine/Button.h"
#include "platform/engine/Handle.h"
#include "platform/engine/SceneObject.h"
#include "platform/scenario/screens/ScreenManager.h"
#include "platform/scenario/screens/ScreenView.h"

namespace engine {
class ComponentRegistry;
}

namespace scenario {
class ParamRow;
class ParamTable;
class ScenarioEngine;
}  // namespace scenario

namespace Scripts::UI {

class CollectionMenu : public scenario::ScreenView {
public:
    scenario::ScenarioEngine* Engine();
    virtual void ListUpdate() = 0;
    void Reopen() { Open(PrevView()); }

    // A cell as text ("" when the row has no such column).
    static std::string CellText(const scenario::ParamRow& row, std::string_view column);
    // `screen` when set, else the first T among the screens above `view`, kept in `screen`.
    template <class T>
    static T* FindScreen(const engine::Component& view, engine::Handle<T>& screen) {
        if (!screen)
            if (const auto* screens = view.Owner().GetComponentInParent<scenario::ScreenManager>())
                screen = screens->First<T>();
        return screen.Get();
    }

    // The shared fields, for the menus built on this one (register it as their Base).
    static void RegisterType(engine::ComponentRegistry& registry);

    engine::Handle<scenario::ScenarioEngine> engine;
    engine::Handle<engine::SceneObject> _contentsParent;
    engine::Handle<engine::Button> _btnBack;
    engine::Handle<scenario::ScreenView> _startSelectPanel;

protected:
    void Start() override { Bind(); }
    void OnOpenScreen() override { Bind(); }

    // The menu's table ("CostumeTbl{}"), or null.
    const scenario::ParamTable* FindTable(std::string_view name);
    // Every child of `_contentsParent` goes (at the end of the frame; they take no room now).
    // False when there is no container.
    bool ClearContents();

private:
    void Bind();

    bool bound_ = false;
};

}  // namespace Scripts::UI
