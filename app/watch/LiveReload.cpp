/*
 * Ties a running session to the error overlay and, with watching on, to a watcher of the data
 * folder. The constructor makes the overlay and starts the poll timer. OnFirstBoot shows the
 * errors met so far and sets booted_, without which PollNow does nothing; after that, a change the
 * watcher reports goes through ReloadNow to the reloader, and the result goes to the overlay.
 */
#include "app/watch/LiveReload.h"

#include <cstdint>
#include <utility>

#include "app/GameSession.h"
#include "app/watch/ReloadOverlay.h"
#include "app/watch/ScenarioReloader.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "platform/rx/Sources.h"
#include "platform/scenario/runtime/ScenarioEngine.h"

namespace app {

LiveReload::LiveReload(GameSession& session, Options options,
                       std::vector<std::string> startProblems)
    : session_(session), options_(options), startProblems_(std::move(startProblems)) {
    ReloadOverlay& overlay = ReloadOverlay::Create(session_.GetWorld());
    overlay.SetWatching(options_.watch);
    overlay_ = engine::Handle<ReloadOverlay>(&overlay);
    if (options_.watch) {
        // The files as the first boot reads them: only later writes are changes.
        watcher_.emplace(session_.Options().dataFolder);
        poll_ = rx::Interval(kPollSeconds).Subscribe([this](int64_t) { PollNow(); });
    }
    // Without an engine neither branch runs, so booted_ stays false and the polls have no effect.
    if (scenario::ScenarioEngine* engine = session_.Engine()) {
        if (!engine->IsBootLoading())
            OnFirstBoot();
        else
            boot_ = engine->OnBoot().Subscribe([this](rx::Unit) { OnFirstBoot(); });
    }
}

LiveReload::~LiveReload() {
    // Both callbacks capture `this`, so they are ended before anything they use is taken down.
    poll_.Dispose();
    boot_.Dispose();
    if (ReloadOverlay* overlay = overlay_.Get())
        session_.GetWorld().DestroyImmediate(overlay->Owner());
}

void LiveReload::OnFirstBoot() {
    if (booted_) return;
    booted_ = true;
    boot_.Dispose();  // later boots are the reloader's own
    std::vector<std::string> errors = startProblems_;
    if (scenario::ScenarioEngine* engine = session_.Engine())
        errors.insert(errors.end(), engine->BootErrors().begin(), engine->BootErrors().end());
    if (ReloadOverlay* overlay = overlay_.Get()) overlay->Show(std::move(errors));
}

void LiveReload::PollNow() {
    if (!watcher_ || !booted_) return;
    if (auto changed = watcher_->Poll(session_.GetWorld().Clock().seconds)) ReloadNow(*changed);
}

void LiveReload::ReloadNow(const std::vector<std::filesystem::path>& changed) {
    ScenarioReloader::Result result = ScenarioReloader::Reload(session_, changed);
    if (result.applied) ++reloads_;
    // There are three outcomes. An applied reload has no errors, so Show gets an empty list and
    // hides the overlay; a failed one shows its errors; one that did neither leaves the overlay as
    // it is.
    if (!result.applied && result.errors.empty()) return;  // not booted yet
    if (ReloadOverlay* overlay = overlay_.Get()) overlay->Show(std::move(result.errors));
}

std::vector<std::string> LiveReload::Errors() const {
    ReloadOverlay* overlay = overlay_.Get();
    return overlay ? overlay->Errors() : std::vector<std::string>{};
}

ReloadOverlay* LiveReload::Overlay() const {
    return overlay_.Get();
}

}  // namespace app
