#include "game/core/GameManager.h"

#include <algorithm>
#include <utility>

#include "game/core/MyExtentions.h"
#include "game/core/RewardVideoFlow.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Log.h"
#include "platform/engine/TextFormat.h"
#include "platform/engine/Time.h"
#include "platform/rx/Sources.h"
#include "platform/scenario/params/ScenarioParams.h"
#include "platform/scenario/runtime/ScenarioEngine.h"
#include "platform/scenario/screens/ScenarioUi.h"
#include "platform/services/Services.h"

namespace Others {

namespace {

constexpr std::string_view kMoney = "Money";
constexpr std::string_view kStamina = "Stamina";
constexpr std::string_view kWeekly = "Weekly";
constexpr std::string_view kStaminaTime = "StaminaTime";
constexpr std::string_view kRecoverVideoTime = "StaminaRecoverVideoTime";
constexpr std::string_view kRemainingPattern = "あと{0:00}:{1:00}";

}  // namespace

GameManager::GameManager() = default;
GameManager::~GameManager() = default;

scenario::ScenarioEngine* GameManager::Engine() {
    if (scenario::ScenarioEngine* cached = _engine.Get()) return cached;
    _engine = GetWorld().FindObjectOfType<scenario::ScenarioEngine>();
    return _engine.Get();
}

const rx::ReadOnlyReactiveProperty<int32_t>* GameManager::MoneyProperty() {
    GameManager* gm = Instance();
    return gm ? &gm->_moneyProperty : nullptr;
}

const rx::ReadOnlyReactiveProperty<int32_t>* GameManager::StaminaProperty() {
    GameManager* gm = Instance();
    return gm ? &gm->_staminaProperty : nullptr;
}

const rx::ReadOnlyReactiveProperty<std::string>* GameManager::WeeklyProperty() {
    GameManager* gm = Instance();
    return gm ? &gm->_weeklyProperty : nullptr;
}

const rx::ReadOnlyReactiveProperty<std::string>* GameManager::StaminaTimerProperty() {
    GameManager* gm = Instance();
    return gm ? &gm->_staminaTimerProperty : nullptr;
}

void GameManager::NotificationRegister(double minutes) {
    auto& notifications = services::Services::Notifications();
    notifications.Cancel(NotificationId);
    notifications.Schedule(NotificationId, StaminaNotificationTitle, StaminaNotificationText,
                           minutes * 60.0);
}

void GameManager::LoginBonusNotification() {
    auto& notifications = services::Services::Notifications();
    notifications.Cancel(NotificationId2);
    notifications.Schedule(NotificationId2, LoginBonusNotificationTitle, LoginBonusNotificationText,
                           LoginBonusHours * 3600.0);
}

void GameManager::ShowRecoveryVideo(std::function<void()> onComplete, std::function<void()> onError,
                                    std::function<void()> onEarlyClose) {
    GameManager* gm = Instance();  // logs when there is none
    if (!gm) {
        // No video without the manager; the caller's error way keeps it from waiting.
        if (onError) onError();
        return;
    }
    // Error dialogs go where the scenario's own dialogs go; without a ScenarioUi that is
    // the engine's object (or ours), never nowhere.
    scenario::ScenarioUi* ui = scenario::ScenarioUi::Find(gm->GetWorld());
    scenario::ScenarioEngine* engine = gm->Engine();
    engine::SceneObject& parent = ui ? ui->Transform() : engine ? engine->Owner() : gm->Owner();
    engine::Handle<GameManager> self(gm);
    Scripts::RewardVideoFlow::Request request;
    request.tag = std::string(RecoveryVideoTag);
    request.dialogParent = engine::Handle<engine::SceneObject>(&parent);
    request.onSuccess = [self, onComplete = std::move(onComplete), onError] {
        GameManager* manager = self.Get();
        scenario::ScenarioEngine* engine = manager ? manager->Engine() : nullptr;
        if (!engine) {
            // Nowhere to put the points: not a completion, or the story would go on short.
            engine::Log::Error(
                "GameManager: the recovery video was rewarded with no scenario "
                "engine to refill; nothing was written");
            if (onError) onError();
            return;
        }
        scenario::ScenarioParams& params = engine->Params();
        const int32_t stamina = params.GetInt(kStamina).value_or(0);
        params.SetInt(kStamina, std::min(stamina + RecoverStamina, MaxStamina));
        params.SetString(kRecoverVideoTime, engine::Time::Now().ToString());
        if (onComplete) onComplete();
    };
    request.onError = std::move(onError);
    if (onEarlyClose)
        request.onOtherFailure = [onEarlyClose = std::move(onEarlyClose)](const std::string&) {
            onEarlyClose();
        };
    Scripts::RewardVideoFlow::Show(std::move(request)).AddTo(*gm);
}

bool GameManager::RecoveryVideoWatchedToday() {
    GameManager* gm = Instance();
    scenario::ScenarioEngine* engine = gm ? gm->Engine() : nullptr;
    if (!engine) return false;
    const std::optional<std::string> text = engine->Params().GetString(kRecoverVideoTime);
    const std::optional<engine::DateTime> stamp =
        text ? engine::DateTime::TryParse(*text) : std::nullopt;
    return stamp && Scripts::MyExtentions::IsToday(*stamp);
}

void GameManager::RegisterType(engine::ComponentRegistry& registry) {
    registry.Register<GameManager>("GameManager").Field("_engine", &GameManager::_engine);
}

void GameManager::Start() {
    rx::EveryUpdate()
        .Subscribe([this](int64_t) {
            scenario::ScenarioEngine* engine = Engine();
            if (engine && engine->IsAutoMode() && GetWorld().GetInput().PointerHeld())
                engine->SetAutoMode(false);
        })
        .AddTo(*this);
    // One clock for the four polls keeps their order within a tick.
    rx::Interval(PollSeconds).Subscribe([this](int64_t) { Tick(); }).AddTo(*this);
}

void GameManager::Tick() {
    scenario::ScenarioEngine* engine = Engine();
    if (!engine || engine->IsBootLoading()) return;
    scenario::ScenarioParams& params = engine->Params();
    PollMoney(params);
    PollStamina(params);
    PollWeekly(params);
    PollTimer(params);
}

void GameManager::PollMoney(const scenario::ScenarioParams& params) {
    std::optional<int32_t> money = params.GetInt(kMoney);
    if (!money || money == lastMoney_) return;
    lastMoney_ = money;
    money_.SetValue(*money);
}

void GameManager::PollStamina(scenario::ScenarioParams& params) {
    std::optional<int32_t> stamina = params.GetInt(kStamina);
    if (!stamina || stamina == lastStamina_) return;
    if (*stamina < 0) {
        // A spend past what there was (a row that spends without a check before it) is no
        // debt for the clock to pay off first.
        params.SetInt(kStamina, 0);
        stamina = 0;
    }
    lastStamina_ = stamina;
    StaminaSideEffect(params, *stamina);
    stamina_.SetValue(*stamina);
}

void GameManager::StaminaSideEffect(scenario::ScenarioParams& params, int32_t stamina) {
    if (stamina >= MaxStamina) {
        params.SetInt(kStamina, MaxStamina);
        params.SetString(kStaminaTime, engine::DateTime::MinValue().ToString());
        services::Services::Notifications().Cancel(NotificationId);
    } else {
        // Below the bar with no clock running (a spend saved before the poll saw it, or one
        // right after a correction from above 6) starts it too, or it would never refill.
        const std::optional<engine::DateTime> clock = StaminaClock(params);
        if (previousStamina_ == MaxStamina || (clock && clock->IsMin()))
            params.SetString(kStaminaTime, engine::Time::Now().ToString());
        // From the change, not from the running interval's start: the notification may come
        // up to one interval late, never early.
        NotificationRegister((MaxStamina - stamina) * RecoveryTime.TotalMinutes());
    }
    previousStamina_ = stamina;
}

void GameManager::PollWeekly(const scenario::ScenarioParams& params) {
    const scenario::ParamValue* weekly = params.Find(kWeekly);
    if (!weekly || !weekly->Is(scenario::ParamType::String)) return;
    const std::string& text = weekly->AsString();
    if (lastWeekly_ && *lastWeekly_ == text) return;
    lastWeekly_ = text;
    if (std::find(StringWeeks.begin(), StringWeeks.end(), text) != StringWeeks.end())
        weekly_.SetValue(text);
}

std::optional<engine::DateTime> GameManager::StaminaClock(scenario::ScenarioParams& params) {
    const scenario::ParamValue* stamp = params.Find(kStaminaTime);
    if (!stamp || !stamp->Is(scenario::ParamType::String)) return std::nullopt;
    const std::string& text = stamp->AsString();
    if (hasParsedStamp_ && text == parsedStampText_) return parsedStamp_;
    std::optional<engine::DateTime> parsed = engine::DateTime::TryParse(text);
    if (!parsed) {
        // A hand-edited save must not stop the clock for good: start it again from now (or
        // stop it when the bar is full) and go on with the stamp we wrote.
        parsed =
            previousStamina_ >= MaxStamina ? engine::DateTime::MinValue() : engine::Time::Now();
        engine::Log::Error("GameManager: StaminaTime '" + text +
                           "' is not a date-time; the recovery clock restarts from " +
                           parsed->ToString());
        std::string repaired = parsed->ToString();
        if (!params.SetString(kStaminaTime, repaired)) return std::nullopt;
        parsedStampText_ = std::move(repaired);
        parsedStamp_ = *parsed;
        hasParsedStamp_ = true;
        return parsed;
    }
    parsedStampText_ = text;
    parsedStamp_ = *parsed;
    hasParsedStamp_ = true;
    return parsed;
}

void GameManager::PollTimer(scenario::ScenarioParams& params) {
    std::optional<engine::DateTime> start = StaminaClock(params);
    if (!start || start->IsMin()) return;
    const engine::DateTime now = engine::Time::Now();
    const engine::DateTime next = *start + RecoveryTime;
    if (next > now) {
        PublishRemaining(next - now);
        return;
    }
    const auto intervals =
        static_cast<int64_t>((now - *start).TotalMinutes() / RecoveryTime.TotalMinutes());
    const int64_t refilled = intervals + previousStamina_;
    if (refilled > MaxStamina) {
        params.SetString(kStaminaTime, engine::DateTime::MinValue().ToString());
        params.SetInt(kStamina, MaxStamina);
        lastRemainingKey_ = -1;
        staminaTimer_.SetValue(std::string(FullTimerText));
        return;
    }
    if (refilled != previousStamina_) {
        // The part of the absence beyond whole intervals is lost: the next one starts now.
        params.SetString(kStaminaTime, now.ToString());
        params.SetInt(kStamina, static_cast<int32_t>(refilled));
    }
    PublishRemaining(RecoveryTime);
}

void GameManager::PublishRemaining(engine::TimeSpan remaining) {
    const int minutes = remaining.Minutes();
    const int seconds = remaining.Seconds();
    const int key = minutes * 60 + seconds;
    // The text changes once a second; the poll runs ten times as often.
    if (key == lastRemainingKey_) return;
    lastRemainingKey_ = key;
    staminaTimer_.SetValue(engine::TextFormat::Format(kRemainingPattern, {minutes, seconds}));
}

}  // namespace Others
