/*
 * Runs one foldable tab, from its date to the items under it. A new date makes ListUpdate collect
 * the matching rows and mark them stale; BuildItems turns them into items at once if the tab is
 * open, otherwise on the header press that opens it. The fold state lives in the animator's flag
 * and is mirrored in `opened_`, which Update writes back whenever the two differ. `rows_` points
 * at the parameter table's own rows, so these must outlive the list.
 */
#include "game/screens/CostumeItemTab.h"

#include "game/screens/CostumeItem.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/World.h"
#include "platform/rx/Rx.h"
#include "platform/scenario/params/ParamTable.h"
#include "platform/scenario/params/ScenarioParams.h"
#include "platform/scenario/runtime/ScenarioEngine.h"

namespace Scripts::UI {

namespace {

constexpr std::string_view kIsOpened = "IsOpened";

}  // namespace

void CostumeItemTab::RegisterType(engine::ComponentRegistry& registry) {
    registry.Register<CostumeItemTab>("CostumeItemTab")
        .Field("engine", &CostumeItemTab::engine)
        .Field("_button", &CostumeItemTab::_button)
        .Field("_contentsParent", &CostumeItemTab::_contentsParent)
        .Field("_itemPrefab", &CostumeItemTab::_itemPrefab)
        .Field("_animator", &CostumeItemTab::_animator)
        .Field("_textDate", &CostumeItemTab::_textDate);
}

scenario::ScenarioEngine* CostumeItemTab::Engine() {
    if (!engine) engine = GetWorld().FindObjectOfType<scenario::ScenarioEngine>(true);
    return engine.Get();
}

void CostumeItemTab::Start() {
    // The animator's default is read before `started_` lets Update run; otherwise Update would
    // force the initial false onto a tab laid out open.
    opened_ = IsOpened();
    started_ = true;
    if (engine::Button* button = _button.Get())
        button->OnClick()
            .ThrottleFirst(HeaderThrottleSeconds)
            .Subscribe([this](rx::Unit) { OnHeader(); })
            .AddTo(*this);
    DateProperty.AsObservable()
        .Subscribe([this](const std::string&) { ListUpdate(); })
        .AddTo(*this);
}

bool CostumeItemTab::IsOpened() const {
    const engine::Animator* animator = _animator.Get();
    return animator && animator->HasController() && animator->GetBool(kIsOpened);
}

void CostumeItemTab::Update() {
    if (!started_) return;
    // An animator that started over from its defaults gets the player's last choice back here.
    if (engine::Animator* animator = _animator.Get(); animator && animator->HasController())
        if (animator->GetBool(kIsOpened) != opened_) animator->SetBool(kIsOpened, opened_);
    // Folded all the way, the items are switched off: nothing to hit, draw or read out.
    if (engine::SceneObject* body = _contentsParent.Get()) {
        // While the tab folds, `opened_` is already false but the body stays on as long as it has
        // height: at scale 0.4 it is still shown, at 0 it is switched off.
        const bool shown = opened_ || body->LocalScale().y > 0.0f;
        if (body->ActiveSelf() != shown) body->SetActive(shown);
    }
}

void CostumeItemTab::OnHeader() {
    if (engine::Animator* animator = _animator.Get()) {
        animator->SetTrigger("Pressed");
        animator->SetBool(kIsOpened, !animator->GetBool(kIsOpened));
        // `opened_` must follow the turned flag, or the next Update would take the difference for
        // a reset and undo the press.
        opened_ = animator->GetBool(kIsOpened);
    }
    // Items are made on the first opening after a ListUpdate; later openings reuse them.
    if (stale_ && IsOpened()) BuildItems();
}

void CostumeItemTab::ListUpdate() {
    const std::string& date = DateProperty.Value();
    if (engine::TextLabel* text = _textDate.Get()) text->SetText(date);
    if (engine::SceneObject* parent = _contentsParent.Get()) GetWorld().DestroyChildren(*parent);
    // The count restarts now, although the old items only disappear at the end of the frame.
    built_ = 0;
    rows_.clear();
    scenario::ScenarioEngine* e = Engine();
    const scenario::ParamTable* table =
        e ? e->Params().FindTable(CostumeItem::TableNameWithBraces) : nullptr;
    if (table)
        for (const auto& [key, row] : table->Rows()) {
            const scenario::ParamValue* d = row.Find("Date");
            // Only text cells with exactly this date count, the same test by which
            // CostumeMenuPanel picks its dates, so each tab finds the rows it was made for.
            if (d && d->Is(scenario::ParamType::String) && d->AsString() == date)
                rows_.emplace_back(key, &row);
        }
    if (engine::Animator* animator = _animator.Get(); animator && animator->HasController())
        animator->SetInteger("Value", static_cast<int>(rows_.size()));
    stale_ = true;
    if (IsOpened()) BuildItems();
}

void CostumeItemTab::BuildItems() {
    // Cleared before the checks, so a tab without container or template does not try again until
    // the next ListUpdate.
    stale_ = false;
    engine::SceneObject* parent = _contentsParent.Get();
    if (!parent || !_itemPrefab) return;
    for (const auto& [key, row] : rows_) {
        engine::SceneObject& copy = _itemPrefab->Instantiate(GetWorld(), parent);
        copy.SetLocalScale({1, 1});
        ++built_;
        if (auto* item = copy.GetComponent<CostumeItem>()) {
            // The key goes first, so whatever reacts to the row already finds the matching key.
            item->TableName.SetValueAndForceNotify(key);
            item->Table.SetValueAndForceNotify(row);
        }
    }
}

}  // namespace Scripts::UI
