#pragma once
// One show request of a rewarded video or an interstitial. The ad clients feed it the
// network's raw callbacks as they come, in any order and from any thread, and hand out its
// Result(), which settles exactly once as the AdClient contract promises.
//
//   auto request = services::AdRequest::Create(services::AdKind::Rewarded);
//   network.OnReward([request] { request->OnRewardGranted(); });   // any thread
//   network.OnClosed([request] { request->OnClosed(); });
//   return request->Result();            // the caller adds ObserveOnMainThread
//
// Rewarded: the reward settles with one value and completion, and the close that follows
// is ignored; a close before the reward settles with "NotProvideReward_EarlyClose", and a
// reward after it is ignored, so a video never pays twice. A load failure settles with
// "FailedToReceiveAd". Interstitial: the close settles with one value and completion (a
// reward callback means nothing there). Fail(text) is for the client's own refusals
// ("IsNotLoadedRewardMovie", "NetworkNotReachable", ...). Whatever comes after the
// settling callback is ignored; each callback says whether it settled the request.
//
// Result() replays: a subscriber who comes after the request settled gets the result at
// once, each subscriber once. Delivery runs on the thread of the settling callback (or of
// the late subscriber), outside the lock, so a subscriber may dispose or subscribe from
// inside its handler; whoever needs the main thread adds ObserveOnMainThread.
// Threads: one small mutex guards the decision and the subscriber list, so two callbacks
// racing on two threads still settle once. A subscription disposed on the main thread while
// another thread is settling may still see that one result; ObserveOnMainThread drops it.
// Not supported: time-outs (a request nobody answers never settles), cancelling the advert.
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

#include "platform/rx/Observable.h"
#include "platform/rx/Unit.h"
#include "platform/services/ScriptedAdOutcomes.h"

namespace services {

class AdRequest : public std::enable_shared_from_this<AdRequest> {
    struct Key {};

public:
    static std::shared_ptr<AdRequest> Create(AdKind kind);
    AdRequest(Key, AdKind kind) : kind_(kind) {}
    AdRequest(const AdRequest&) = delete;
    AdRequest& operator=(const AdRequest&) = delete;

    AdKind Kind() const { return kind_; }
    rx::Observable<rx::Unit> Result();

    bool OnRewardGranted();
    bool OnClosed();
    bool OnFailedToLoad();
    bool Fail(std::string_view text);

    bool Settled() const;
    // The settling error, or null while pending and after a reward or a shown interstitial.
    std::exception_ptr Error() const;

private:
    struct Waiting {
        uint64_t id;
        std::shared_ptr<rx::Observer<rx::Unit>> observer;
    };

    // `error` null: one value and completion.
    bool Settle(std::exception_ptr error);
    static void Deliver(rx::Observer<rx::Unit>& observer, const std::exception_ptr& error);
    void Forget(uint64_t id);

    const AdKind kind_;
    mutable std::mutex mutex_;
    bool settled_ = false;
    std::exception_ptr error_;
    std::vector<Waiting> waiting_;
    uint64_t nextId_ = 1;
};

}  // namespace services
