/*
 * Shows one collection entry and sells its unlock for money. Start subscribes Fill to Table, so a
 * new row redraws the entry. A press shows the detail of a released entry or asks for
 * confirmation, and a yes goes through Release to Pay. Pay alone changes the parameters; Release
 * turns its result into dialogs and a Refresh. Table and TableName must describe the same row,
 * since the price comes from one and the flag's path from the other.
 */
#include "game/screens/CollectionItem.h"

#include <string>

#include "game/dialogs/Dialog.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/TextFormat.h"
#include "platform/engine/World.h"
#include "platform/rx/Rx.h"
#include "platform/scenario/params/ParamRow.h"
#include "platform/scenario/params/ScenarioParams.h"
#include "platform/scenario/runtime/ScenarioEngine.h"
#include "platform/scenario/screens/ScenarioUi.h"

namespace Scripts::UI {

namespace {

constexpr std::string_view kMoney = "Money";

}  // namespace

bool CollectionItem::IsReleased(const scenario::ParamRow& row) {
    const scenario::ParamValue* v = row.Find("IsReleased");
    // A missing or non-Bool cell counts as locked.
    return v && v->Is(scenario::ParamType::Bool) && v->AsBool();
}

std::optional<int32_t> CollectionItem::Price(const scenario::ParamRow& row) {
    const scenario::ParamValue* coin = row.Find("Coin");
    // Zero and negative prices count as none; subtracting a negative price in Pay would add money.
    if (!coin || !coin->Is(scenario::ParamType::Int) || coin->AsInt() <= 0) return std::nullopt;
    return coin->AsInt();
}

// Writes nothing until every check has passed. With Money 500, a Coin of 300 leaves 200 and sets
// the flag, while a Coin of 600 gives CoinEmpty and leaves the 500 alone.
CollectionItem::Payment CollectionItem::Pay(scenario::ScenarioParams& params,
                                            std::string_view tableBase, std::string_view key,
                                            const scenario::ParamRow& row) {
    // Checked on the row, not on the item's cached _isReleased, so an entry whose row already has
    // the flag is not charged again.
    if (IsReleased(row)) return Payment::AlreadyReleased;
    const std::optional<int32_t> price = Price(row);
    if (!price) return Payment::NoPrice;
    const int32_t money = params.GetInt(kMoney).value_or(0);
    // Exactly the price is enough, and the balance cannot drop below 0. A missing Money reads as
    // 0, which is less than any valid price.
    if (money < *price) return Payment::CoinEmpty;
    // Base "T{}" and key "a" give "T{}[a].IsReleased".
    const std::string cell = std::string(tableBase) + "[" + std::string(key) + "].IsReleased";
    // A cell the store would refuse (a table renamed under the item) must cost nothing.
    if (params.TypeOf(cell) != scenario::ParamType::Bool) {
        engine::Log::Error("CollectionItem: '" + cell + "' is not a flag; nothing paid");
        return Payment::NoPrice;
    }
    params.SetInt(kMoney, money - *price);
    params.SetBool(cell, true);
    return Payment::Released;
}

void CollectionItem::RegisterType(engine::ComponentRegistry& registry) {
    registry.Register<CollectionItem>("CollectionItem")
        .Field("engine", &CollectionItem::engine)
        .Field("_imageFrame", &CollectionItem::_imageFrame)
        .Field("_textTitle", &CollectionItem::_textTitle)
        .Field("_buttonGet", &CollectionItem::_buttonGet)
        .Field("_textCoin", &CollectionItem::_textCoin)
        .Field("_isReleased", &CollectionItem::_isReleased)
        .Field("_spriteReleased", &CollectionItem::_spriteReleased);
}

scenario::ScenarioEngine* CollectionItem::Engine() {
    if (!engine) engine = GetWorld().FindObjectOfType<scenario::ScenarioEngine>(true);
    return engine.Get();
}

void CollectionItem::Start() {
    if (engine::Button* button = _buttonGet.Get())
        button->OnClick().Subscribe([this](rx::Unit) { OnPress(); }).AddTo(*this);
    Table.AsObservable()
        .Subscribe([this](const scenario::ParamRow* row) {
            if (row) Fill(*row);
        })
        .AddTo(*this);
}

void CollectionItem::Fill(const scenario::ParamRow& row) {
    if (engine::TextLabel* title = _textTitle.Get())
        if (const scenario::ParamValue* v = row.Find("Title")) title->SetText(v->ToString());
    // Cached here for OnPress, which uses it to choose between the detail and the purchase.
    _isReleased = IsReleased(row);
    if (!_isReleased) {
        const std::optional<int32_t> price = Price(row);
        if (engine::TextLabel* coin = _textCoin.Get())
            coin->SetText(price ? engine::TextFormat::Format(CoinFormat, {*price}) : "");
        return;
    }
    if (engine::Image* frame = _imageFrame.Get()) frame->SetSprite(_spriteReleased);
    if (engine::TextLabel* title = _textTitle.Get()) title->SetColor(ReleasedTitleColor);
    // The badge is the label's parent, so hiding it hides the coin text as well.
    if (engine::TextLabel* coin = _textCoin.Get())
        if (engine::SceneObject* badge = coin->Owner().Parent()) badge->SetActive(false);
}

void CollectionItem::OnPress() {
    const scenario::ParamRow* row = Table.Value();
    if (!row) return;
    if (_isReleased) {
        ShowDetail();
        return;
    }
    // Checked before the dialog, so the player is not asked to confirm a purchase that Pay would
    // turn down.
    if (!Price(*row)) {
        engine::Log::Error(std::string(TableBase()) + "[" + TableName.Value() +
                           "].Coin is not a price above 0; the entry stays locked");
        return;
    }
    scenario::ScenarioUi* ui = scenario::ScenarioUi::Find(GetWorld());
    if (!ui) return;
    Dialog::Setting setting;
    setting.Title = "解禁";
    // Taken from the label, so the question shows the amount in the same form as the entry;
    // without a label it is empty.
    const std::string coinText = _textCoin ? _textCoin->Text() : std::string();
    setting.Message = engine::TextFormat::Format(ConfirmFormat, {coinText});
    setting.YesButtonTitle = "OK";
    setting.YesButtonSubTitle = "解禁する";
    setting.NoButtonTitle = "Close";
    setting.NoButtonSubTitle = "閉じる";
    // The item may be gone when yes is pressed, so the handler holds a handle and looks it up
    // again. That inner subscription belongs to the dialog and ends with it.
    Dialog::ShowAsObservable(ui->Transform(), setting)
        .Subscribe([self = engine::Handle<CollectionItem>(*this)](Dialog* dialog) {
            dialog->OnClickYesAsObservable()
                .Subscribe([self](rx::Unit) {
                    if (CollectionItem* item = self.Get()) item->Release();
                })
                .AddTo(*dialog);
        })
        .AddTo(*this);
}

void CollectionItem::Release() {
    // Row and engine are read anew because time has passed since the press. Pay repeats the checks
    // for the same reason, as the money may have changed while the dialog was open.
    const scenario::ParamRow* row = Table.Value();
    scenario::ScenarioEngine* e = Engine();
    scenario::ScenarioUi* ui = scenario::ScenarioUi::Find(GetWorld());
    if (!row || !e) return;
    switch (Pay(e->Params(), TableBase(), TableName.Value(), *row)) {
        case Payment::NoPrice:
            return;
        case Payment::CoinEmpty:
            // A missing UI root drops only the dialogs; the outcome of Pay stands either way.
            if (ui)
                Dialog::ShowAsObservable(ui->Transform(), Dialog::Setting::Type::CoinEmpty)
                    .Subscribe([](Dialog*) {})
                    .AddTo(*ui);
            return;
        case Payment::AlreadyReleased:
            // Nothing was paid here; the refresh brings an outdated entry in line with its row.
            Refresh(*row);
            return;
        case Payment::Released:
            break;
    }
    if (ui) {
        Dialog::Setting done;
        done.Title = "解禁";
        // Read before Refresh, while the label still belongs to this entry.
        const std::string title = _textTitle ? _textTitle->Text() : std::string();
        done.Message = engine::TextFormat::Format(ReleasedFormat, {title});
        done.YesButtonTitle = "Ok";
        done.YesButtonSubTitle = "はい";
        // The item is rebuilt right after: the dialog's stream lives with the UI root.
        Dialog::ShowAsObservable(ui->Transform(), done).Subscribe([](Dialog*) {}).AddTo(*ui);
    }
    Refresh(*row);
}

}  // namespace Scripts::UI
