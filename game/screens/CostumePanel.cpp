/*
 * Shows one costume and lets the player step through the unlocked ones of its date. `Table` drives
 * the view: the menu and Step only set the key and the row, and the subscription made in Bind
 * calls Show. Show fills the labels, starts the picture load and rebuilds `_dateList`, which
 * decides the visibility of the previous and next buttons and is what Step walks. Rows are
 * compared by address throughout, so they must be the parameter table's own and not copies.
 */
#include "game/screens/CostumePanel.h"

#include <memory>

#include "game/screens/CollectionItem.h"
#include "game/screens/CollectionMenu.h"
#include "game/screens/CollectionPicture.h"
#include "game/screens/CostumeItem.h"
#include "game/screens/CostumeMenuPanel.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/World.h"
#include "platform/rx/Rx.h"
#include "platform/scenario/params/ParamTable.h"
#include "platform/scenario/params/ScenarioParams.h"
#include "platform/scenario/runtime/ScenarioEngine.h"

namespace Scripts::UI {

namespace {

constexpr auto Cell = &CollectionMenu::CellText;

void SetText(const engine::Handle<engine::TextLabel>& label, const std::string& text) {
    if (engine::TextLabel* l = label.Get()) l->SetText(text);
}

void ShowButton(const engine::Handle<engine::Button>& button, bool shown) {
    if (engine::Button* b = button.Get())
        if (b->Owner().ActiveSelf() != shown) b->Owner().SetActive(shown);
}

}  // namespace

void CostumePanel::RegisterType(engine::ComponentRegistry& registry) {
    registry.Register<CostumePanel>("CostumePanel")
        .Base<scenario::ScreenView>()
        .Field("engine", &CostumePanel::engine)
        .Field("_imgCloth", &CostumePanel::_imgCloth)
        .Field("_btnBack", &CostumePanel::_btnBack)
        .Field("_btnPrev", &CostumePanel::_btnPrev)
        .Field("_btnNext", &CostumePanel::_btnNext)
        .Field("_textTitle", &CostumePanel::_textTitle)
        .Field("_textDaily", &CostumePanel::_textDaily)
        .Field("_textType", &CostumePanel::_textType)
        .Field("_textDiscription", &CostumePanel::_textDiscription)
        .Field("CostumeMenuPanel", &CostumePanel::CostumeMenuPanel);
}

scenario::ScenarioEngine* CostumePanel::Engine() {
    if (!engine) engine = GetWorld().FindObjectOfType<scenario::ScenarioEngine>(true);
    return engine.Get();
}

Scripts::UI::CostumeMenuPanel* CostumePanel::Menu() {
    return CollectionMenu::FindScreen(*this, CostumeMenuPanel);
}

void CostumePanel::Open(const std::string& daily) {
    ScreenView::Open(Menu());
    // Written after opening, so that `daily` has the last word if opening the view also fills the
    // date label.
    SetText(_textDaily, daily);
}

void CostumePanel::Bind() {
    // Start and OnOpenScreen both call this; a second round of subscriptions would make one press
    // of next step twice.
    if (bound_) return;
    bound_ = true;
    if (engine::Button* back = _btnBack.Get())
        back->OnClick()
            .Subscribe([this](rx::Unit) {
                Close();
                // Reopen passes the menu its own earlier opener, so this view does not become the
                // one the menu goes back to.
                if (Scripts::UI::CostumeMenuPanel* menu = Menu()) menu->Reopen();
            })
            .AddTo(*this);
    if (engine::Button* prev = _btnPrev.Get())
        prev->OnClick().Subscribe([this](rx::Unit) { Step(-1); }).AddTo(*this);
    if (engine::Button* next = _btnNext.Get())
        next->OnClick().Subscribe([this](rx::Unit) { Step(1); }).AddTo(*this);
    Table.AsObservable()
        .Subscribe([this](const scenario::ParamRow* row) {
            // `Table` starts out null, and a null row leaves the view as it is.
            if (row) Show(*row);
        })
        .AddTo(*this);
}

void CostumePanel::Show(const scenario::ParamRow& row) {
    SetText(_textTitle, Cell(row, "Title"));
    SetText(_textType, Cell(row, "Type"));
    SetText(_textDiscription, Cell(row, "Description"));
    const std::string date = Cell(row, "Date");
    SetText(_textDaily, date);

    // The picture is hidden until the new one arrives, so the previous costume never stands beside
    // the new title. If the load brings no texture, it stays hidden.
    if (engine::Image* cloth = _imgCloth.Get()) cloth->SetEnabled(false);
    CollectionPicture::Load(
        *this, {"Texture", "CharaAvater", "Cloth", Cell(row, "Path")},
        [image = _imgCloth](const std::shared_ptr<const engine::Texture>& texture) {
            engine::Image* cloth = image.Get();
            if (!cloth) return;
            cloth->SetEnabled(true);
            cloth->SetSprite(
                engine::Sprite::Create(texture, {0, 0, ClothWidth, ClothHeight}, {0, 0}));
        });

    // Rebuilt on every Show, so costumes unlocked since the last one are included. With A, B and C
    // on one date and B locked, the list is A, C, and next leads from A straight to C.
    _dateList.clear();
    scenario::ScenarioEngine* e = Engine();
    if (const scenario::ParamTable* table =
            e ? e->Params().FindTable(CostumeItem::TableNameWithBraces) : nullptr)
        for (const auto& [key, candidate] : table->Rows())
            if (Cell(candidate, "Date") == date && CollectionItem::IsReleased(candidate))
                _dateList.emplace_back(key, &candidate);
    // A button is hidden when the shown row is at its end of the list; a single unlocked costume
    // hides both, and so does an empty list.
    ShowButton(_btnPrev, !_dateList.empty() && _dateList.front().second != &row);
    ShowButton(_btnNext, !_dateList.empty() && _dateList.back().second != &row);
}

void CostumePanel::Step(int step) {
    const scenario::ParamRow* shown = Table.Value();
    for (size_t i = 0; i < _dateList.size(); ++i) {
        if (_dateList[i].second != shown) continue;
        // Signed arithmetic, so that stepping back from index 0 gives -1 and is refused instead of
        // wrapping to a huge index. With three entries, stepping on from index 2 gives 3 and is
        // refused too.
        const auto to = static_cast<std::ptrdiff_t>(i) + step;
        if (to < 0 || to >= static_cast<std::ptrdiff_t>(_dateList.size())) return;
        // This has to be a copy: setting `Table` below runs Show, which clears and refills
        // `_dateList`, and a reference into it would dangle.
        const DateEntry entry = _dateList[static_cast<size_t>(to)];
        TableName.SetValueAndForceNotify(entry.first);
        Table.SetValueAndForceNotify(entry.second);
        // The list has just been rebuilt under the loop, so the search must not go on.
        return;
    }
}

}  // namespace Scripts::UI
