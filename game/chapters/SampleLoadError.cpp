#include "game/chapters/SampleLoadError.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/rx/Sources.h"
#include "platform/scenario/assets/AssetFile.h"
#include "platform/scenario/runtime/ScenarioEngine.h"
#include "platform/scenario/screens/ScenarioUi.h"

double SampleLoadError::UnattendedDelay(int failuresInARow) {
    const int doublings = std::clamp(failuresInARow - 1, 0, 16);
    return std::min(FirstUnattendedDelay * std::pow(2.0, doublings), MaxUnattendedDelay);
}

void SampleLoadError::RegisterType(engine::ComponentRegistry& registry) {
    registry.Register<SampleLoadError>("SampleLoadError").Field("engine", &SampleLoadError::engine);
}

void SampleLoadError::Awake() {
    Install();
}

void SampleLoadError::Start() {
    // A scene that lists the engine after this object: it is there by now.
    Install();
}

void SampleLoadError::Install() {
    if (installed_) return;
    if (!engine) engine = GetWorld().FindObjectOfType<scenario::ScenarioEngine>(true);
    scenario::ScenarioEngine* e = engine.Get();
    if (!e) return;
    installed_ = true;
    e->SetAssetLoadErrorHandler([self = engine::Handle<SampleLoadError>(this)](
                                    scenario::AssetFile& file, std::function<void()> retry) {
        if (SampleLoadError* handler = self.Get())
            handler->CustomCallbackFileLoadError(file, std::move(retry));
    });
}

void SampleLoadError::OnDestroy() {
    // A handler that outlived us would drop every failure: the engine's own handling is
    // better than none.
    if (scenario::ScenarioEngine* e = engine.Get(); e && installed_)
        e->SetAssetLoadErrorHandler(nullptr);
    // Nobody is left to ask: the files that waited for an answer are tried once more now.
    std::deque<std::function<void()>> left = std::move(releasing_);
    for (auto& retry : waiting_) left.push_back(std::move(retry));
    waiting_.clear();
    for (const auto& retry : left) retry();
}

void SampleLoadError::CustomCallbackFileLoadError(scenario::AssetFile& file,
                                                  std::function<void()> retry) {
    engine::Log::Info("Load Error: " + file.Error());
    scenario::ScenarioUi* ui = scenario::ScenarioUi::Find(GetWorld());
    if (!ui) {
        rx::Timer(UnattendedDelay(file.FailureStreak()))
            .Subscribe([retry = std::move(retry)](int64_t) { retry(); })
            .AddTo(*this);
        return;
    }
    if (isWaitingRetry) {
        waiting_.push_back(std::move(retry));
        return;
    }
    isWaitingRetry = true;
    ui->OpenDialog1Button(Message, ui->Texts().Get(RetryTextId),
                          [self = engine::Handle<SampleLoadError>(this), retry] {
                              if (SampleLoadError* handler = self.Get())
                                  handler->OnRetry(retry);
                              else
                                  retry();
                          });
}

void SampleLoadError::OnRetry(const std::function<void()>& retry) {
    isWaitingRetry = false;
    for (auto& waiting : waiting_) releasing_.push_back(std::move(waiting));
    waiting_.clear();
    retry();
    if (!releasing_.empty() && !releasingRuns_) StartRoutine(ReleaseWaiting());
}

engine::Routine SampleLoadError::ReleaseWaiting() {
    releasingRuns_ = true;
    co_await engine::WaitForNextFrame{};
    // Each waiting file has been checking once a frame for the dialog to go: all of them see
    // it gone in the frame after the press. Taken first, as a retry may fail at once and add.
    std::deque<std::function<void()>> due = std::move(releasing_);
    releasing_.clear();
    releasingRuns_ = false;
    for (const auto& retry : due) retry();
}
