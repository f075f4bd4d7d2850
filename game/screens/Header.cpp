/*
 * Keeps the bar's labels and pictures in step with GameManager's properties and handles its two
 * buttons. Awake follows the header switch, which can hide the object; Start places the bar among
 * its siblings and subscribes to money, stamina, weekday and timer, each with its own Show method.
 * Those subscriptions go on while the bar is hidden, and OnEnable shows the money again
 * afterwards. ShowStamina and ShowTimer write the same label, so whichever ran last decides its
 * text.
 */
#include "game/screens/Header.h"

#include "game/core/GameManager.h"
#include "game/core/NumberFormats.h"
#include "game/dialogs/Dialog.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/TextFormat.h"
#include "platform/engine/World.h"
#include "platform/rx/Rx.h"
#include "platform/scenario/runtime/ScenarioEngine.h"
#include "platform/scenario/screens/MainGameScreen.h"
#include "platform/scenario/screens/QuickMenu.h"
#include "platform/scenario/screens/ScenarioUi.h"

namespace {

constexpr std::string_view kMoney = "Money";
constexpr std::string_view kDay = "Day";

}  // namespace

void Header::RegisterType(engine::ComponentRegistry& registry) {
    registry.Register<Header>("Header")
        .Field("engine", &Header::engine)
        .Field("_textMoney", &Header::_textMoney)
        .Field("_textStaminaTime", &Header::_textStaminaTime)
        .Field("_imagesStaminaIcon", &Header::_imagesStaminaIcon)
        .Field("_spriteWeeks", &Header::_spriteWeeks)
        .Field("_imageWeekly", &Header::_imageWeekly)
        .Field("_textDay", &Header::_textDay)
        .Field("_buttonRecovery", &Header::_buttonRecovery)
        .Field("_buttonMenu", &Header::_buttonMenu)
        .Field("_drawnAbove", &Header::_drawnAbove);
}

scenario::ScenarioEngine* Header::Engine() {
    if (scenario::ScenarioEngine* cached = engine.Get()) return cached;
    engine = GetWorld().FindObjectOfType<scenario::ScenarioEngine>(true);
    return engine.Get();
}

std::shared_ptr<const engine::Sprite> Header::SpriteWeek(std::string_view week) const {
    // A picture list shorter than the seven weekdays gives null, not a read past its end: "TUE" is
    // index 4, so it needs at least five pictures.
    for (size_t i = 0; i < StringWeeks.size(); ++i)
        if (StringWeeks[i] == week) return i < _spriteWeeks.size() ? _spriteWeeks[i] : nullptr;
    return nullptr;
}

void Header::Awake() {
    // Subscribed here rather than at Start: the switch may hide the bar before its first frame,
    // and it must still hear the switch turn it on again.
    if (scenario::ScenarioUi* ui = scenario::ScenarioUi::Find(GetWorld()))
        ui->HeaderSwitch()
            .Subscribe([this](bool shown) {
                // Compared with the object's real state, since the object can also be switched
                // without going through this subscription.
                if (Owner().ActiveSelf() != shown) Owner().SetActive(shown);
            })
            .AddTo(*this);
}

// The first call comes before Start and does nothing. Only the money is repeated, since ShowMoney
// is the one that does less while the bar is hidden: it then skips writing the cap back.
void Header::OnEnable() {
    // What was published while the bar was hidden, the cap included.
    if (!started_) return;
    if (const auto* money = Others::GameManager::MoneyProperty()) ShowMoney(money->Value());
}

void Header::Start() {
    started_ = true;
    PlaceAbove();
    if (engine::Button* button = _buttonRecovery.Get())
        button->OnClick().Subscribe([this](rx::Unit) { OfferRecovery(); }).AddTo(*this);
    if (engine::Button* button = _buttonMenu.Get())
        button->OnClick().Subscribe([this](rx::Unit) { OpenMenu(); }).AddTo(*this);
    using Others::GameManager;
    if (const auto* money = GameManager::MoneyProperty())
        money->Subscribe([this](int32_t m) { ShowMoney(m); }).AddTo(*this);
    if (const auto* stamina = GameManager::StaminaProperty())
        stamina->Subscribe([this](int32_t s) { ShowStamina(s); }).AddTo(*this);
    if (const auto* weekly = GameManager::WeeklyProperty())
        weekly->Subscribe([this](const std::string& w) { ShowWeekly(w); }).AddTo(*this);
    if (const auto* timer = GameManager::StaminaTimerProperty())
        timer->Subscribe([this](const std::string& t) { ShowTimer(t); }).AddTo(*this);
}

void Header::PlaceAbove() {
    engine::SceneObject* parent = Owner().Parent();
    // With no name to look for, or no parent, the bar stays where the scene put it.
    if (_drawnAbove.empty() || !parent) return;
    const auto& siblings = parent->Children();
    for (size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i]->Name() != _drawnAbove) continue;
        const size_t mine = Owner().SiblingIndex();
        // Taking the bar out from before the target moves the target down one place. Bar at 0,
        // target at 2: the target falls to 1 and the bar goes to 2. Bar at 4, target at 1: the
        // target stays and the bar goes to 2. A bar already at i + 1 is not moved.
        if (mine != i + 1) Owner().SetSiblingIndex(mine < i ? i : i + 1);
        return;
    }
}

void Header::ShowMoney(int32_t money) {
    if (money < 0) return;  // the manager's value before its first poll
    if (money > Others::GameManager::MaxMoney) {
        // The label gets the capped amount even when the bar is hidden and the parameter is left
        // alone.
        money = Others::GameManager::MaxMoney;
        if (Owner().ActiveInHierarchy())
            if (scenario::ScenarioEngine* e = Engine()) e->Params().SetInt(kMoney, money);
    }
    if (engine::TextLabel* label = _textMoney.Get())
        label->SetText(engine::TextFormat::Format(Scripts::NumberFormats::Coins, {money}));
}

void Header::ShowStamina(int32_t stamina) {
    if (stamina < 0) return;
    using Others::GameManager;
    if (engine::TextLabel* label = _textStaminaTime.Get()) {
        if (stamina == GameManager::MaxStamina)
            label->SetText(GameManager::FullTimerText);
        else if (const auto* timer = GameManager::StaminaTimerProperty())
            // The clock restarting from full may publish nothing new for its first second
            // (its last text is the one it starts with): "MAX" must not stay up meanwhile.
            label->SetText(timer->Value());
    }
    // With stamina 3, icons 0 to 2 get IconOn and the rest IconOff. A value above the number of
    // icons lights them all.
    for (size_t i = 0; i < _imagesStaminaIcon.size(); ++i)
        if (engine::Image* icon = _imagesStaminaIcon[i].Get())
            icon->SetColor(static_cast<int32_t>(i) < stamina ? IconOn : IconOff);
}

void Header::ShowWeekly(const std::string& week) {
    // An unknown or empty text leaves both the day and the picture as they were.
    bool known = false;
    for (std::string_view w : StringWeeks) known = known || w == week;
    if (!known) return;
    // The day has no subscription of its own: it is read when a weekday is published, and a
    // missing value leaves the label alone.
    if (engine::TextLabel* label = _textDay.Get())
        if (scenario::ScenarioEngine* e = Engine())
            if (std::optional<int32_t> day = e->Params().GetInt(kDay))
                label->SetText(engine::TextFormat::Format("{0}", {*day}));
    if (engine::Image* image = _imageWeekly.Get()) image->SetSprite(SpriteWeek(week));
}

void Header::ShowTimer(const std::string& text) {
    if (engine::TextLabel* label = _textStaminaTime.Get()) label->SetText(text);
}

void Header::OfferRecovery() {
    // offerPending_ covers the time until the dialog arrives, offer_ the time until its object is
    // gone.
    if (offerPending_ || offer_) return;
    using Others::GameManager;
    const auto* stamina = GameManager::StaminaProperty();
    // Over the top counts as full: a video would give nothing.
    const bool full = stamina && stamina->Value() >= GameManager::MaxStamina;
    const bool today = GameManager::RecoveryVideoWatchedToday();
    // Full is tested first, so a full bar gets StaminaMax whether or not today's video was
    // watched.
    const Dialog::Setting::Type type = full    ? Dialog::Setting::Type::StaminaMax
                                       : today ? Dialog::Setting::Type::StaminaRecovered
                                               : Dialog::Setting::Type::StaminaRecover;
    scenario::ScenarioUi* ui = scenario::ScenarioUi::Find(GetWorld());
    // Set before the call: if the dialog came at once, setting it afterwards would leave it true
    // with nothing to clear it.
    offerPending_ = true;
    Dialog::ShowAsObservable(ui ? ui->Transform() : Owner(), type)
        .Subscribe(
            [this, offersVideo = !full](Dialog* dialog) {
                offerPending_ = false;
                offer_ = engine::Handle<engine::Object>(&dialog->Owner());
                // Only StaminaRecover has a Yes button; the video refills on its own.
                if (offersVideo)
                    dialog->OnClickYesAsObservable()
                        .Subscribe([](rx::Unit) { Others::GameManager::ShowRecoveryVideo(); })
                        .AddTo(*dialog);
            },
            // A dialog that cannot be built must not leave the button pressed for good.
            [this](std::exception_ptr) { offerPending_ = false; },
            [this] { offerPending_ = false; })
        .AddTo(*this);
}

void Header::OpenMenu() {
    // The first quick menu with an open, uncovered game takes the press; the rest are not asked.
    for (scenario::QuickMenu* quick : GetWorld().FindObjectsOfType<scenario::QuickMenu>()) {
        scenario::MainGameScreen* game = quick->MainGame();
        if (!game || !game->IsOpen() || quick->Over()) continue;
        quick->OpenMenu();
        return;
    }
}
