#pragma once
// One entry of a coin-unlocked collection (a costume, a database still): the fill from its
// table row, the press, the unlock dialog and the payment. CostumeItem and DatabaseItem are
// this with their table and what an unlocked entry opens.
//
//   item.TableName.SetValueAndForceNotify("Dress01");   // the row key, then the row itself
//   item.Table.SetValueAndForceNotify(table.Find("Dress01"));
//
// Locked: the badge reads "{0}コイン" and a press asks "{0}で解禁しますか？"; Yes pays when the
// balance reaches the price (equal is enough and leaves 0), writes "<Tbl>[key].IsReleased"
// and tells "{0}を解禁しました。"; a balance one short shows CoinEmpty and writes nothing.
// Unlocked: the released frame sprite, the blue title, no badge; a press opens the detail.
// A price that is not a whole number above 0 (the table loader reads a cell that is not a
// number as 0; `novel lint` names it) leaves the entry locked with an empty badge, and a press
// only logs why: an authoring slip must never give a costume away.
// The row is the parameter store's own: the detail views compare rows by identity.
// Not supported: prices above what "Money" holds as an int.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/Button.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Image.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/TextLabel.h"
#include "platform/rx/ReactiveProperty.h"

namespace engine {
class ComponentRegistry;
}

namespace scenario {
class ParamRow;
class ScenarioEngine;
class ScenarioParams;
}  // namespace scenario

namespace Scripts::UI {

class CollectionItem : public engine::Component {
public:
    static constexpr std::string_view CoinFormat = "{0}コイン";
    static constexpr std::string_view ConfirmFormat = "{0}で解禁しますか？";
    static constexpr std::string_view ReleasedFormat = "{0}を解禁しました。";
    static constexpr engine::Color ReleasedTitleColor{0.0f, 0.66015625f, 0.96875f, 1.0f};

    enum class Payment { Released, CoinEmpty, NoPrice, AlreadyReleased };

    // The row's "IsReleased" (false when missing or not a flag).
    static bool IsReleased(const scenario::ParamRow& row);
    // The row's "Coin" when it is a whole number above 0.
    static std::optional<int32_t> Price(const scenario::ParamRow& row);
    // Pays the row's price from "Money" and writes "<tableBase>[key].IsReleased" = true, or
    // writes nothing (CoinEmpty when the balance is short, NoPrice without a price,
    // AlreadyReleased for a row unlocked meanwhile while the item still showed it locked).
    static Payment Pay(scenario::ScenarioParams& params, std::string_view tableBase,
                       std::string_view key, const scenario::ParamRow& row);

    // The engine in the loaded scenes, found on first use when `engine` is unset.
    scenario::ScenarioEngine* Engine();
    bool IsReleased() const { return _isReleased; }

    // The shared fields, for the types built on this one (register it as their Base).
    static void RegisterType(engine::ComponentRegistry& registry);

    engine::Handle<scenario::ScenarioEngine> engine;
    engine::Handle<engine::Image> _imageFrame;
    engine::Handle<engine::TextLabel> _textTitle;
    engine::Handle<engine::Button> _buttonGet;
    engine::Handle<engine::TextLabel> _textCoin;
    bool _isReleased = false;
    std::shared_ptr<const engine::Sprite> _spriteReleased;
    rx::ReactiveProperty<std::string> TableName{std::string()};
    rx::ReactiveProperty<const scenario::ParamRow*> Table{nullptr};

protected:
    void Start() override;

    // "CostumeTbl": the table's name without braces, as cell addresses use it.
    virtual std::string_view TableBase() const = 0;
    // An unlocked entry was pressed.
    virtual void ShowDetail() = 0;
    // The entry was just paid for: rebuild what shows it.
    virtual void Refresh(const scenario::ParamRow& row) = 0;

private:
    void Fill(const scenario::ParamRow& row);
    void OnPress();
    void Release();
};

}  // namespace Scripts::UI
