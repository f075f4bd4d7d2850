/*
 * Shows the start choices and, on each Open, works out a login bonus from the time stamp kept in
 * the engine's parameters. OnOpenScreen brings the buttons, locks and drawing order up to date,
 * while Open adds LoginBonus, which picks FirstLogin, Bonus or nothing. Both dialogs end in Pay,
 * directly or through ShowRewardAd, and Pay writes the new stamp that the next opening measures
 * from. A failed video skips Pay, so the old stamp stays and reopening the panel repeats the
 * offer. Continue and start close the panel first and open it again if the game refuses.
 */
#include "game/screens/StartSelectPanel.h"

#include <algorithm>
#include <cmath>

#include "game/core/GameManager.h"
#include "game/core/MyExtentions.h"
#include "game/core/RewardVideoFlow.h"
#include "game/dialogs/Dialog.h"
#include "game/dialogs/LoginDialog.h"
#include "game/screens/CostumeMenuPanel.h"
#include "game/screens/DatabaseMenuPanel.h"
#include "game/screens/TitleView.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Log.h"
#include "platform/engine/TextFormat.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"
#include "platform/rx/Rx.h"
#include "platform/rx/Sources.h"
#include "platform/scenario/runtime/MessageWindowManager.h"
#include "platform/scenario/runtime/ScenarioEngine.h"
#include "platform/scenario/saves/ScenarioSaves.h"
#include "platform/scenario/screens/MainGameScreen.h"
#include "platform/scenario/screens/ScenarioUi.h"
#include "platform/scenario/screens/ScreenManager.h"
#include "platform/scenario/stage/SoundManager.h"

using Scripts::UI::LoginDialog;

namespace {

constexpr std::string_view kMoneyParam = "Money";
constexpr std::string_view kLoginBonusDateTime = "LoginBonusDateTime";
constexpr std::string_view kClearFlag = "CLEAR_flag2";
constexpr double kMinutesToFill = Others::GameManager::LoginBonusHours * 60.0;

// The button texts shared by both login dialogs. Bonus adds its own Message; FirstLogin passes the
// setting on as it is.
Dialog::Setting LoginSetting() {
    Dialog::Setting setting;
    setting.YesButtonTitle = "Ok";
    setting.YesButtonSubTitle = "はい";
    setting.NoButtonTitle = "Close";
    setting.NoButtonSubTitle = "いいえ";
    return setting;
}

}  // namespace

int32_t StartSelectPanel::LoginBounsMoney(engine::DateTime date) {
    return LoginBounsMoney(date, engine::Time::Now());
}

// Half the time, 270 minutes, gives 1250 coins, and anything from 540 minutes on gives 2500. Only
// the upper end is capped: a `date` later than `now` gives a negative amount, which LoginBonus
// turns away with its minimum check.
int32_t StartSelectPanel::LoginBounsMoney(engine::DateTime date, engine::DateTime now) {
    const double share = std::min((now - date).TotalMinutes() / kMinutesToFill, 1.0);
    return static_cast<int32_t>(std::trunc(share * LoginBonusMax));
}

scenario::ScenarioEngine* StartSelectPanel::Engine() {
    if (!engine) engine = GetWorld().FindObjectOfType<scenario::ScenarioEngine>(true);
    return engine.Get();
}

// Runs from Start and from every showing, whichever comes first; bound_ keeps a tap from being
// subscribed twice and so handled twice.
void StartSelectPanel::Bind() {
    if (bound_) return;
    bound_ = true;
    // Handles already set are kept; only empty ones are filled from the ScreenManager above this
    // object. The collection handles are looked up before collections_.Bind is given their
    // addresses.
    if (const auto* screens = Owner().GetComponentInParent<scenario::ScreenManager>()) {
        if (!mainGame) mainGame = screens->First<scenario::MainGameScreen>();
        if (!title) title = screens->First<TitleView>();
        if (!DatabaseMenuPanel)
            DatabaseMenuPanel = screens->First<Scripts::UI::DatabaseMenuPanel>();
        if (!CostumeMenuPanel) CostumeMenuPanel = screens->First<Scripts::UI::CostumeMenuPanel>();
    }
    auto bind = [this](const engine::Handle<engine::Button>& button,
                       void (StartSelectPanel::*tap)()) {
        if (auto* b = button.Get())
            b->OnClick().Subscribe([this, tap](rx::Unit) { (this->*tap)(); }).AddTo(*this);
    };
    bind(_btnContinue, &StartSelectPanel::OnContinue);
    bind(_btnStart, &StartSelectPanel::OnStart);
    bind(_btnBack, &StartSelectPanel::OnBack);
    collections_.Bind(*this, {_btnGallery, _imgGallery, _imgGalleryLock, &DatabaseMenuPanel},
                      {_btnCatalog, _imgCatalog, _imgCatalogLock, &CostumeMenuPanel});
}

bool StartSelectPanel::HasAutoSave() {
    scenario::ScenarioEngine* e = Engine();
    scenario::ScenarioSaves* saves = e ? e->Saves() : nullptr;
    return saves && saves->HasAutoSave();
}

// A missing engine or an unset parameter reads as false.
bool StartSelectPanel::Flag(std::string_view name) {
    scenario::ScenarioEngine* e = Engine();
    return e && e->Params().GetBool(name).value_or(false);
}

// The bonus hangs on Open and not on OnOpenScreen, so a showing that does not pass through Open
// refreshes the buttons without making an offer.
void StartSelectPanel::Open(scenario::ScreenView* opener) {
    ScreenView::Open(opener);
    LoginBonus();
}

void StartSelectPanel::OnOpenScreen() {
    // A panel laid out inactive has not started when it is first shown.
    Bind();
    if (auto* ui = scenario::ScenarioUi::Find(GetWorld())) ui->SetHeaderVisible(true);
    DrawUnderTheHeader();
    if (auto* b = _btnContinue.Get()) {
        b->SetInteractable(true);
        // The clear flag blocks Continue even when an auto-save exists.
        if (!HasAutoSave() || Flag(kClearFlag)) b->SetInteractable(false);
    }
    scenario::ScenarioEngine* e = Engine();
    collections_.Refresh(e ? &e->Params() : nullptr);
}

void StartSelectPanel::DrawUnderTheHeader() {
    // The header bar is drawn just above the story's screen and under the screens opened over
    // it; this panel comes before the story and shows the coins the bonus pays, so it goes
    // just under the story's screen, and so under the bar.
    engine::SceneObject* parent = Owner().Parent();
    if (!parent) return;
    const auto& siblings = parent->Children();
    for (size_t i = 0; i < siblings.size(); ++i) {
        if (!siblings[i]->GetComponent<scenario::MainGameScreen>()) continue;
        // Moves the panel only when it is drawn above the story: with the story at 2 and the panel
        // at 5, the panel takes 2. A panel already below stays, since taking the story's index
        // from there could lift it over the story. The loop ends here because the move changes the
        // list being walked.
        if (Owner().SiblingIndex() > i) Owner().SetSiblingIndex(i);
        return;
    }
}

void StartSelectPanel::LoginBonus() {
    scenario::ScenarioEngine* e = Engine();
    if (!e) return;
    engine::DateTime last;
    try {
        last =
            Scripts::MyExtentions::ToDate(e->Params().GetString(kLoginBonusDateTime).value_or(""));
    } catch (const std::exception& error) {
        // An unreadable stamp offers nothing rather than a first-login bonus every time.
        engine::Log::Error(error.what());
        return;
    }
    // A stamp that reads as the minimum date means no bonus has been stamped yet.
    if (last.IsMin()) {
        engine::Log::Info("First Login Bonus!!");
        FirstLogin();
        return;
    }
    engine::Log::Info("Login Bonus!");
    const int32_t coin = LoginBounsMoney(last);
    // Returns without a new stamp, so the minutes go on adding up towards the next opening: 43
    // minutes give 199 coins and no offer, 44 give 203 and the dialog.
    if (coin < LoginBonusMin) return;
    Bonus(coin);
}

// Holds the dialog by handle, because it may be closed before the timer fires. The timer belongs
// to the panel, while the callers tie their button subscriptions to the dialog itself.
void StartSelectPanel::TakeButtonsLater(LoginDialog& dialog,
                                        std::function<void(LoginDialog&)> take) {
    rx::Timer(DialogButtonDelaySeconds)
        .Subscribe([shown = engine::Handle<LoginDialog>(dialog), take](int64_t) {
            // Pressed within the second: the dialog closed without paying.
            if (LoginDialog* d = shown.Get()) take(*d);
        })
        .AddTo(*this);
}

// Yes pays only after the video completes. No calls Pay(0), which still writes the stamp, so later
// openings take the timed bonus instead of this dialog.
void StartSelectPanel::FirstLogin() {
    scenario::ScenarioUi* ui = scenario::ScenarioUi::Find(GetWorld());
    if (!ui) return;
    LoginDialog::ShowAsObservable(ui->Transform(), LoginSetting(), true)
        .Subscribe([this](LoginDialog* dialog) {
            TakeButtonsLater(*dialog, [this](LoginDialog& d) {
                d.OnClickYesAsObservable()
                    .Subscribe([this](rx::Unit) {
                        ShowRewardAd(
                            "FirstLoginBonus", [this] { Pay(FirstLoginBonus); },
                            [this] { Open(PrevView()); });
                    })
                    .AddTo(d);
                d.OnClickNoAsObservable().Subscribe([this](rx::Unit) { Pay(0); }).AddTo(d);
            });
        })
        .AddTo(*this);
    // Called once the dialog is requested, whatever the answer; Bonus calls it only when a bonus
    // is about to be paid.
    Others::GameManager::LoginBonusNotification();
}

// The amount is fixed when the panel opens and captured by value, so time spent in the dialog or
// the video adds nothing. For 1250 coins, No pays 1250 and a completed video 3750.
void StartSelectPanel::Bonus(int32_t coin) {
    scenario::ScenarioUi* ui = scenario::ScenarioUi::Find(GetWorld());
    if (!ui) return;
    Dialog::Setting setting = LoginSetting();
    setting.Message = engine::TextFormat::Format(BonusMessage, {coin});
    LoginDialog::ShowAsObservable(ui->Transform(), setting, false)
        .Subscribe([this, coin](LoginDialog* dialog) {
            TakeButtonsLater(*dialog, [this, coin](LoginDialog& d) {
                d.OnClickYesAsObservable()
                    .Subscribe([this, coin](rx::Unit) {
                        ShowRewardAd(
                            "SimpleGame",
                            [this, coin] {
                                Others::GameManager::LoginBonusNotification();
                                Pay(coin * 3);
                            },
                            [this] { Open(PrevView()); });
                    })
                    .AddTo(d);
                d.OnClickNoAsObservable()
                    .Subscribe([this, coin](rx::Unit) {
                        Others::GameManager::LoginBonusNotification();
                        Pay(coin);
                    })
                    .AddTo(d);
            });
        })
        .AddTo(*this);
}

// Without an engine nothing is paid or stamped. Zero coins leave the money alone and play no
// sound, but still restart the bonus clock.
void StartSelectPanel::Pay(int32_t coins) {
    scenario::ScenarioEngine* e = Engine();
    if (!e) return;
    scenario::ScenarioParams& params = e->Params();
    if (coins > 0) params.SetInt(kMoneyParam, params.GetInt(kMoneyParam).value_or(0) + coins);
    // LoginBonus reads this text back through ToDate, so the two formats must stay in step; a
    // stamp that fails to parse stops the offers.
    params.SetString(kLoginBonusDateTime, engine::Time::Now().ToString());
    if (coins <= 0) return;
    if (scenario::SoundManager* sound = e->Sound(); sound && !_audioCoinGet.empty())
        sound->PlaySe(_audioCoinGet);
}

// The running flow is tied to the panel's lifetime, as the callbacks passed in capture `this`.
void StartSelectPanel::ShowRewardAd(const std::string& tag, std::function<void()> onComplete,
                                    std::function<void()> onError) {
    Scripts::RewardVideoFlow::Request request;
    request.tag = tag;
    request.dialogParent = engine::Handle<engine::SceneObject>(Owner());
    request.onSuccess = std::move(onComplete);
    request.onError = std::move(onError);
    request.errorStep = Scripts::RewardVideoFlow::ErrorStep::WhenDialogOpens;
    Scripts::RewardVideoFlow::Show(std::move(request)).AddTo(*this);
}

void StartSelectPanel::OnContinue() {
    scenario::MainGameScreen* game = mainGame.Get();
    // Checked before Close, so a tap that cannot continue leaves the panel open.
    if (!game || !HasAutoSave()) return;
    Close();
    // A record the saves refuse has told the player why; the panel comes back under it.
    if (!game->ContinueFromAutoSave()) {
        Open(PrevView());
        return;
    }
    // Reached only after the save was accepted; a refused one leaves the current message window as
    // it was.
    if (scenario::ScenarioEngine* e = Engine())
        e->MessageWindows().ChangeCurrent(scenario::MessageWindowManager::kDefaultName);
}

void StartSelectPanel::OnStart() {
    scenario::MainGameScreen* game = mainGame.Get();
    if (!game) return;
    Close();
    // A refused start reopens the panel through Open, so the login bonus is looked at again too.
    if (!game->StartNewGame({})) Open(PrevView());
}

void StartSelectPanel::OnBack() {
    Close();
    if (TitleView* t = title.Get()) t->Open();
}

// Base takes on the fields of ScreenView, which RegisterScreenComponents registers beforehand;
// keep that order. The strings name the serialized fields, so renaming a member does not call for
// changing its string.
void StartSelectPanel::RegisterType(engine::ComponentRegistry& registry) {
    registry.Register<StartSelectPanel>("StartSelectPanel")
        .Base<scenario::ScreenView>()
        .Field("engine", &StartSelectPanel::engine)
        .Field("_btnContinue", &StartSelectPanel::_btnContinue)
        .Field("_btnStart", &StartSelectPanel::_btnStart)
        .Field("_btnGallery", &StartSelectPanel::_btnGallery)
        .Field("_btnCatalog", &StartSelectPanel::_btnCatalog)
        .Field("_btnBack", &StartSelectPanel::_btnBack)
        .Field("_audioCoinGet", &StartSelectPanel::_audioCoinGet)
        .Field("_imgGallery", &StartSelectPanel::_imgGallery)
        .Field("_imgGalleryLock", &StartSelectPanel::_imgGalleryLock)
        .Field("_imgCatalog", &StartSelectPanel::_imgCatalog)
        .Field("_imgCatalogLock", &StartSelectPanel::_imgCatalogLock)
        .Field("mainGame", &StartSelectPanel::mainGame)
        .Field("title", &StartSelectPanel::title)
        .Field("DatabaseMenuPanel", &StartSelectPanel::DatabaseMenuPanel)
        .Field("CostumeMenuPanel", &StartSelectPanel::CostumeMenuPanel);
}
