#pragma once
// The costume detail view: the costume picture (cut to 1010 × 2048, pivot at its bottom-left)
// with its title, date, type and description, and previous / next over the unlocked costumes
// of the same date in table order.
//
//   panel.TableName.SetValueAndForceNotify("Dress01");
//   panel.Table.SetValueAndForceNotify(row);   // shows it; the menu then opens the view
//   panel.Open("4月");
//
// Rows are told apart by identity (the parameter store's own rows), so two costumes with
// equal cells are still two. The picture downloads behind the busy indicator (see
// CollectionPicture); each Show starts its own load and the last to arrive stays. Back closes
// the view and opens the costume menu with the opener it had. Unset, `CostumeMenuPanel` is the
// first costume menu among the UI's screens.
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Button.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Image.h"
#include "platform/engine/TextLabel.h"
#include "platform/rx/ReactiveProperty.h"
#include "platform/scenario/screens/ScreenView.h"

namespace engine {
class ComponentRegistry;
}

namespace scenario {
class ParamRow;
class ScenarioEngine;
}  // namespace scenario

namespace Scripts::UI {

class CostumeMenuPanel;

class CostumePanel : public scenario::ScreenView {
public:
    static constexpr float ClothWidth = 1010.0f;
    static constexpr float ClothHeight = 2048.0f;

    using DateEntry = std::pair<std::string, const scenario::ParamRow*>;

    scenario::ScenarioEngine* Engine();

    using ScreenView::Open;
    // Opens the view over the costume menu with `daily` as the date text.
    void Open(const std::string& daily);

    const std::vector<DateEntry>& DateList() const { return _dateList; }

    // "CostumePanel": ScreenView's fields and the ones below.
    static void RegisterType(engine::ComponentRegistry& registry);

    engine::Handle<scenario::ScenarioEngine> engine;
    engine::Handle<engine::Image> _imgCloth;
    engine::Handle<engine::Button> _btnBack;
    engine::Handle<engine::Button> _btnPrev;
    engine::Handle<engine::Button> _btnNext;
    engine::Handle<engine::TextLabel> _textTitle;
    engine::Handle<engine::TextLabel> _textDaily;
    engine::Handle<engine::TextLabel> _textType;
    engine::Handle<engine::TextLabel> _textDiscription;
    engine::Handle<Scripts::UI::CostumeMenuPanel> CostumeMenuPanel;
    rx::ReactiveProperty<std::string> TableName{std::string()};
    rx::ReactiveProperty<const scenario::ParamRow*> Table{nullptr};

protected:
    void Start() override { Bind(); }
    void OnOpenScreen() override { Bind(); }

private:
    void Bind();
    Scripts::UI::CostumeMenuPanel* Menu();
    void Show(const scenario::ParamRow& row);
    // The neighbour `step` places from the shown row in `_dateList`, when there is one.
    void Step(int step);

    std::vector<DateEntry> _dateList;
    bool bound_ = false;
};

}  // namespace Scripts::UI
