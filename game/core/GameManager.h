#pragma once
// The World's keeper of the economy: polls "Money", "Stamina", "Weekly" and
// "StaminaTime" in the scenario engine's parameters every 0.1 seconds and publishes the
// changes through four read-only properties the screens watch; runs the stamina clock (one
// point back every 30 minutes, up to 6, also across the time the app was closed) with the
// stamina-full notification in step and a stamina spent below 0 put back to 0; and turns
// auto mode off while the player touches.
//
//   if (auto* money = Others::GameManager::MoneyProperty())
//       money->Subscribe([this](int32_t coins) { Show(coins); }).AddTo(*this);
//   engine.Params().SetInt("Stamina", 4);     // any writer; visible at the next tick
//   Others::GameManager::LoginBonusNotification();
//
// The parameters are the only record: the game writes them directly and the polls find the
// change. Before the engine has booted the properties hold -1, -1, "" and "MAX".
// The daily recovery video (ShowRecoveryVideo) goes through RewardVideoFlow; its callers
// pick their dialog with RecoveryVideoWatchedToday.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "game/core/SingletonComponent.h"
#include "platform/engine/DateTime.h"
#include "platform/engine/Handle.h"
#include "platform/rx/ReactiveProperty.h"
#include "platform/rx/ReadOnlyReactiveProperty.h"

namespace engine {
class ComponentRegistry;
}

namespace scenario {
class ScenarioEngine;
class ScenarioParams;
}  // namespace scenario

namespace Others {

class GameManager : public Scripts::SingletonComponent<GameManager> {
public:
    static constexpr int32_t MaxStamina = 6;
    static constexpr int32_t RecoverStamina = 4;
    static constexpr int32_t MaxMoney = 999999;
    static constexpr int LoginBonusHours = 9;
    static constexpr int NotificationId = 100;
    static constexpr int NotificationId2 = 101;
    static constexpr engine::TimeSpan RecoveryTime = engine::TimeSpan::FromMinutes(30);
    // The header picks its weekday picture by the position in this list: keep the order.
    static constexpr std::array<std::string_view, 7> StringWeeks = {"SUN", "MON", "THU", "WED",
                                                                    "TUE", "FRI", "SAT"};

    static constexpr std::string_view StaminaNotificationTitle = "スタミナ回復";
    static constexpr std::string_view StaminaNotificationText = "スタミナが全回復しました！";
    static constexpr std::string_view LoginBonusNotificationTitle = "ボーナスコイン";
    static constexpr std::string_view LoginBonusNotificationText =
        "ボーナスコインが限界値まで貯まりました！受け取りに行きましょう。";
    static constexpr std::string_view FullTimerText = "MAX";
    static constexpr double PollSeconds = 0.1;

    GameManager();
    ~GameManager() override;

    // The engine in the loaded scenes, found on first use and again once it is gone.
    scenario::ScenarioEngine* Engine();

    // The instance's properties; null (and the missing-instance error line) without one.
    static const rx::ReadOnlyReactiveProperty<int32_t>* MoneyProperty();
    static const rx::ReadOnlyReactiveProperty<int32_t>* StaminaProperty();
    static const rx::ReadOnlyReactiveProperty<std::string>* WeeklyProperty();
    static const rx::ReadOnlyReactiveProperty<std::string>* StaminaTimerProperty();

    // Replaces the pending stamina-full notification with one due `minutes` from now.
    void NotificationRegister(double minutes);
    // Replaces the pending login-bonus notification with one due in LoginBonusHours.
    static void LoginBonusNotification();

    // The rewarded video that gives RecoverStamina points back (up to MaxStamina) and stamps
    // "StaminaRecoverVideoTime"; onComplete after the refill, onError after an advert error
    // dialog was closed, onEarlyClose for a video closed before its reward (the scenario
    // command uses it not to leave the story waiting). Returns at once. Without an instance,
    // or with a reward and no engine to refill, onError runs instead (an error line each);
    // without a ScenarioUi the error dialogs open on the engine's object.
    static void ShowRecoveryVideo(std::function<void()> onComplete = nullptr,
                                  std::function<void()> onError = nullptr,
                                  std::function<void()> onEarlyClose = nullptr);
    // The once-a-day rule: true when a recovery video was rewarded on today's calendar day.
    // A stamp that does not read as a date-time counts as none.
    static bool RecoveryVideoWatchedToday();
    static constexpr std::string_view RecoveryVideoTag = "StaminaRecovery";

    // "GameManager" with its field _engine.
    static void RegisterType(engine::ComponentRegistry& registry);

    engine::Handle<scenario::ScenarioEngine> _engine;

protected:
    void Start() override;

private:
    void Tick();
    void PollMoney(const scenario::ScenarioParams& params);
    void PollStamina(scenario::ScenarioParams& params);
    void PollWeekly(const scenario::ScenarioParams& params);
    void PollTimer(scenario::ScenarioParams& params);
    void StaminaSideEffect(scenario::ScenarioParams& params, int32_t stamina);
    // The running interval's start; nullopt when "StaminaTime" is missing or not a text.
    std::optional<engine::DateTime> StaminaClock(scenario::ScenarioParams& params);
    void PublishRemaining(engine::TimeSpan remaining);

    rx::ReactiveProperty<int32_t> money_{-1};
    rx::ReactiveProperty<int32_t> stamina_{-1};
    rx::ReactiveProperty<std::string> staminaTimer_{std::string(FullTimerText)};
    rx::ReactiveProperty<std::string> weekly_{std::string()};
    // Declared after their sources, which they follow.
    rx::ReadOnlyReactiveProperty<int32_t> _moneyProperty{money_};
    rx::ReadOnlyReactiveProperty<int32_t> _staminaProperty{stamina_};
    rx::ReadOnlyReactiveProperty<std::string> _staminaTimerProperty{staminaTimer_};
    rx::ReadOnlyReactiveProperty<std::string> _weeklyProperty{weekly_};

    // What each poll read last; nothing before its first read.
    std::optional<int32_t> lastMoney_;
    std::optional<int32_t> lastStamina_;
    std::optional<std::string> lastWeekly_;
    // The stamina the side effect saw last, which the timer refills from.
    int32_t previousStamina_ = -1;
    // The last stamp text parsed, so a running clock does not parse every tick.
    std::string parsedStampText_;
    engine::DateTime parsedStamp_;
    bool hasParsedStamp_ = false;
    // Minutes * 60 + seconds of the last remaining-time text built; -1 for none.
    int lastRemainingKey_ = -1;
};

}  // namespace Others
