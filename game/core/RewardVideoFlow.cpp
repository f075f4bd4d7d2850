/*
 * Runs a rewarded video as a shared Flow. Show subscribes to the client's stream: completion leads
 * to Succeed, an error to Fail, which either ends the flow or opens a dialog that leads to
 * RunErrorStep. The flags in Flow let one outcome and one error step through. Callbacks stored in
 * the flow's bag hold weak pointers, because a strong one would make the flow own itself and never
 * be freed.
 */
#include "game/core/RewardVideoFlow.h"

#include <map>
#include <memory>
#include <utility>

#include "game/core/AdManager.h"
#include "game/dialogs/Dialog.h"
#include "platform/engine/Log.h"
#include "platform/rx/CompositeDisposable.h"
#include "platform/services/AdClient.h"
#include "platform/services/Services.h"

namespace Scripts {

namespace {

// settled and done differ while an error dialog is open: the outcome is fixed, but the bag still
// holds the subscription to the dialog's press, so the owner must not let go yet.
struct Flow {
    RewardVideoFlow::Request request;
    rx::CompositeDisposable bag;
    bool settled = false;
    bool errorStepRan = false;
    // Nothing more can happen: the owner's bag may let go of the flow.
    bool done = false;
};

// Steps are moved out before they run: a step may end the flow (its owner destroyed) or
// start the next one.
void RunErrorStep(const std::shared_ptr<Flow>& flow) {
    if (flow->errorStepRan) return;
    flow->errorStepRan = true;
    // Set before the step runs, so the flow already reads as finished if the step looks at its
    // subscription or starts another request.
    flow->done = true;
    if (std::function<void()> step = std::move(flow->request.onError)) step();
}

void Succeed(const std::shared_ptr<Flow>& flow) {
    if (flow->settled) return;
    flow->settled = true;
    flow->done = true;
    RewardVideoFlow::LogAdEvent(flow->request.tag);
    if (std::function<void()> step = std::move(flow->request.onSuccess)) step();
}

void Fail(const std::shared_ptr<Flow>& flow, const std::string& text) {
    if (flow->settled) return;
    flow->settled = true;
    const RewardVideoFlow::Request& request = flow->request;
    const bool atOnce = request.errorStep == RewardVideoFlow::ErrorStep::WhenDialogOpens;
    const std::optional<DialogSetting::Type> type = RewardVideoFlow::ErrorDialogFor(text);
    if (!type) {
        flow->done = true;
        // With WhenDialogOpens a text that has no dialog still runs onError, and onOtherFailure is
        // not used; with AfterDialogClosed it is the other way round.
        if (atOnce) {
            RunErrorStep(flow);
        } else if (auto step = std::move(flow->request.onOtherFailure)) {
            step(text);
        }
        return;
    }
    engine::SceneObject* parent = request.dialogParent.Get();
    if (!parent) {
        // Nothing to show the failure on; going on as after the dialog keeps the caller from
        // waiting for a press that can never come.
        engine::Log::Error("Ad " + request.tag + ": " + text + ", and no parent for its dialog");
        RunErrorStep(flow);
        return;
    }
    // From here done stays false until RunErrorStep, which keeps the subscription alive while the
    // player looks at the dialog.
    std::weak_ptr<Flow> weak = flow;
    // Shared by the two lambdas below. The stream can also complete after handing over its dialog,
    // and without this flag that completion would run onError before the No press.
    auto delivered = std::make_shared<bool>(false);
    flow->bag.Add(Dialog::ShowAsObservable(*parent, *type)
                      .Subscribe(
                          [weak, delivered, atOnce](Dialog* dialog) {
                              *delivered = true;
                              std::shared_ptr<Flow> f = weak.lock();
                              if (!f) return;
                              if (atOnce) {
                                  RunErrorStep(f);
                                  return;
                              }
                              // Added to the flow's bag, so disposing the request also cancels the
                              // wait for this press.
                              f->bag.Add(dialog->OnClickNoAsObservable().Subscribe([weak] {
                                  if (std::shared_ptr<Flow> f = weak.lock()) RunErrorStep(f);
                              }));
                          },
                          nullptr,
                          [weak, delivered] {
                              // No dialog came (its template is missing): go on as after it.
                              if (*delivered) return;
                              if (std::shared_ptr<Flow> f = weak.lock()) RunErrorStep(f);
                          }));
}

}  // namespace

void RewardVideoFlow::LogAdEvent(const std::string& tag) {
    services::Services::Events().LogEvent(
        EventName, std::map<std::string, std::string>{{std::string(ParameterName), tag}});
}

std::optional<DialogSetting::Type> RewardVideoFlow::ErrorDialogFor(std::string_view text) {
    if (text == services::AdFailure::FailedToReceiveAd ||
        text == services::AdFailure::IsNotLoadedRewardMovie)
        return DialogSetting::Type::ErrorFaildLoadingAd;
    if (text == services::AdFailure::NetworkNotReachable)
        return DialogSetting::Type::ErrorNotNetworkConnected;
    return std::nullopt;
}

rx::Subscription RewardVideoFlow::Show(Request request) {
    AdManager* manager = AdManager::Instance();
    // A missing manager is passed on as a null client, so both cases end in the same failure path
    // of the other overload.
    return Show(manager ? manager->Client() : nullptr, std::move(request));
}

rx::Subscription RewardVideoFlow::Show(services::AdClient* client, Request request) {
    auto flow = std::make_shared<Flow>();
    flow->request = std::move(request);
    if (!client) {
        engine::Log::Error("Ad " + flow->request.tag + ": no ad client");
        // Fail runs inside this call, so onError can run before the caller has received the
        // subscription, for example when dialogParent is empty.
        Fail(flow, std::string(services::AdFailure::FailedToReceiveAd));
    } else {
        std::weak_ptr<Flow> weak = flow;
        // Success is taken from the stream's completion; the value callback is deliberately empty.
        flow->bag.Add(client->ShowRewardedVideo().ObserveOnMainThread().Subscribe(
            [](rx::Unit) {},
            [weak](std::exception_ptr error) {
                if (std::shared_ptr<Flow> f = weak.lock())
                    Fail(f, services::AdError::TextOf(error));
            },
            [weak] {
                if (std::shared_ptr<Flow> f = weak.lock()) Succeed(f);
            }));
    }
    // The subscription keeps the flow alive; the flow's own callbacks only look it up.
    return rx::Subscription([flow] { flow->bag.Dispose(); }, [flow] { return flow->done; });
}

}  // namespace Scripts
